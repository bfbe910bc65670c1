// tidewing-cli qdb, run as a process: items in and out, listing, deletion,
// passwords, checking damaged files, and one-line errors with exit codes.
#include <sys/wait.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "qdb/qdb.h"
#include "qdb/qdb_test_support.h"
#include "store/message_stored_form.h"

namespace tw {
namespace {

using testing::DatabaseBytes;
using testing::EntryBytes;
using testing::Int32Bytes;
using testing::ReadBytes;
using testing::WriteBytes;

struct CliRun {
  int exit_code;
  std::string out;
  std::string err;
};

class QdbCommandTest : public testing::TempFolderTest {
 protected:
  // Runs tidewing-cli with `arguments` (already quoted) and `input` on stdin.
  CliRun Cli(const std::string& arguments, const std::string& input = "") {
    WriteBytes(PathOf("stdin"), input);
    std::string command = std::string(TIDEWING_CLI) + " --home " + PathOf("home") + " " + arguments + " <" +
                          PathOf("stdin") + " >" + PathOf("stdout") + " 2>" + PathOf("stderr");
    int status = std::system(command.c_str());
    return CliRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(PathOf("stdout")), ReadBytes(PathOf("stderr"))};
  }
  std::string Box() { return PathOf("box.qdb"); }
};

TEST_F(QdbCommandTest, PutGetListDelete) {
  EXPECT_EQ(0, Cli("qdb put " + Box() + " b", "second body").exit_code);
  EXPECT_EQ(0, Cli("qdb put " + Box() + " a --compress", std::string(1000, 'z')).exit_code);
  EXPECT_EQ("a\nb\n", Cli("qdb list " + Box()).out);
  EXPECT_EQ(std::string(1000, 'z'), Cli("qdb get " + Box() + " a").out);
  EXPECT_EQ(0, Cli("qdb put " + Box() + " b", "changed").exit_code);
  EXPECT_EQ("changed", Cli("qdb get " + Box() + " B").out);
  nlohmann::json listed = nlohmann::json::parse(Cli("--json qdb list " + Box()).out);
  EXPECT_EQ(Box(), listed["file"]);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), listed["keys"].get<std::vector<std::string>>());
  EXPECT_EQ(0, Cli("qdb delete " + Box() + " a").exit_code);
  EXPECT_EQ(0, Cli("qdb pack " + Box()).exit_code);
  EXPECT_EQ(0, Cli("qdb compress " + Box()).exit_code);
  EXPECT_EQ("b\n", Cli("qdb list " + Box()).out);
  EXPECT_EQ(0, Cli("qdb check " + Box()).exit_code);
}

// Every damaged or hidden item is named, not just the first: an unreadable
// body, flags with undefined bits, and a key that the index order hides from
// lookups.
TEST_F(QdbCommandTest, CheckNamesEveryDamagedOrHiddenItem) {
  // Ordinary entries are stored in descending order; "a" out of place is
  // listed, but no lookup finds it.
  std::string index = Int32Bytes(4) + EntryBytes("z", 0, 1, 0) + EntryBytes("a", 3, 1, 0) +
                      EntryBytes("y", 1, 50, 0) + EntryBytes("x", 2, 1, 0x0100);
  WriteBytes(Box(), DatabaseBytes("zyxa", index));
  CliRun check = Cli("qdb check " + Box());
  EXPECT_EQ(1, check.exit_code);
  EXPECT_EQ("x: its flags 0x100 hold undefined bits; it is read as an ordinary item\n"
            "y: The file " + Box() + " is not a valid QDB file\n"
            "a: it cannot be found by its key: the index is out of order\n",
            check.out);
  EXPECT_EQ("tidewing-cli: 3 items are damaged or hidden: 'x', 'y', 'a'\n", check.err);
  nlohmann::json json = nlohmann::json::parse(Cli("--json qdb check " + Box()).out);
  EXPECT_EQ(4, json["items"]);
  ASSERT_EQ(3u, json["problems"].size());
  EXPECT_EQ("x", json["damaged"]["key"]);
  EXPECT_EQ("a", json["problems"][2]["key"]);
}

// In a mailbox every item is a stored message: an item whose bytes the
// engine reads but whose message cannot be read (64 bytes flipped at its
// start, where the summary's length lies) is damaged, as listing the
// mailbox finds too. The same bytes in a file that is no mailbox are fine.
TEST_F(QdbCommandTest, CheckReadsEveryItemOfAMailboxAsAMessage) {
  cTW3Message message;
  tw3m_Init(message);
  message.Subject = "intact";
  message.Body = {std::string(200, 'b')};
  std::string stored = tw3m_SaveToStream(message);
  std::string flipped = stored;
  for (size_t i = 0; i < 64; ++i) flipped[i] = static_cast<char>(~flipped[i]);
  for (const char* name : {"Work.twm", "plain.qdb"}) {
    TQDB db;
    db.SetFileName(PathOf(name));
    db.Add("TW35Msg_1", stored);
    db.Add("TW35Msg_2", flipped);
    db.SetFileName("");
  }
  CliRun mailbox = Cli("qdb check " + PathOf("Work.twm"));
  EXPECT_EQ(1, mailbox.exit_code);
  EXPECT_EQ("TW35Msg_2: it cannot be read as a message: The stored message is too short\n", mailbox.out);
  EXPECT_EQ("tidewing-cli: item 'TW35Msg_2' is damaged: it cannot be read as a message: The stored message is too "
            "short\n",
            mailbox.err);
  CliRun plain = Cli("qdb check " + PathOf("plain.qdb"));
  EXPECT_EQ(0, plain.exit_code) << plain.err;
  EXPECT_EQ(PathOf("plain.qdb") + ": 2 items, all readable\n", plain.out);
}

TEST_F(QdbCommandTest, PasswordsSetUsedAndRemoved) {
  Cli("qdb put " + Box() + " k", "secret mail");
  EXPECT_EQ(0, Cli("qdb set-password " + Box() + " pw").exit_code);
  CliRun refused = Cli("qdb get " + Box() + " k");
  EXPECT_EQ(1, refused.exit_code);
  EXPECT_EQ("tidewing-cli: The password you have provided is invalid\n", refused.err);
  EXPECT_EQ(1, Cli("qdb get " + Box() + " k --password wrong").exit_code);
  EXPECT_EQ("secret mail", Cli("qdb get " + Box() + " k --password pw").out);
  EXPECT_EQ(0, Cli("qdb remove-password " + Box() + " --password pw").exit_code);
  EXPECT_EQ("secret mail", Cli("qdb get " + Box() + " k").out);
}

TEST_F(QdbCommandTest, ErrorsAreOneLineWithANonZeroExit) {
  WriteBytes(Box(), DatabaseBytes("abc", Int32Bytes(2) + EntryBytes("z", 0, 3, 0) + EntryBytes("a", 1, 99, 0)));
  CliRun check = Cli("qdb check " + Box());
  EXPECT_EQ(1, check.exit_code);
  EXPECT_EQ("tidewing-cli: item 'a' is damaged: The file " + Box() + " is not a valid QDB file\n", check.err);
  WriteBytes(PathOf("junk.qdb"), "not a database");
  CliRun junk = Cli("qdb list " + PathOf("junk.qdb"));
  EXPECT_EQ(1, junk.exit_code);
  EXPECT_EQ("tidewing-cli: The file " + PathOf("junk.qdb") + " is not a valid QDB file\n", junk.err);
  EXPECT_EQ("not a database", ReadBytes(PathOf("junk.qdb")));
  EXPECT_EQ(1, Cli("qdb get " + Box() + " missing").exit_code);
  EXPECT_EQ(1, Cli("qdb list " + PathOf("absent.qdb")).exit_code);
  EXPECT_FALSE(FileExists(PathOf("absent.qdb")));
  EXPECT_EQ(2, Cli("qdb frobnicate " + Box()).exit_code);
  EXPECT_EQ(2, Cli("qdb get " + Box()).exit_code);
}

}  // namespace
}  // namespace tw
