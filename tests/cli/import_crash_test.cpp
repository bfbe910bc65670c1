// A tidewing-cli import killed half-way leaves nothing behind once the next
// writing command has run: the real tool imports a generated mbox (every
// other message with an attachment, all of the same name) and is killed with
// SIGKILL after it has written some attachment files and before it writes
// its mailbox. Then another import, or any other writing command, clears the
// engine's working files and the attachment files of the messages that were
// never stored; an import run to its end stores each message once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <thread>

#include "integration/peer_environment.h"
#include "mime/base64_streams.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "qdb/qdb.h"
#include "qdb/working_files.h"
#include "store/readable_messages.h"
#include "support/child_process.h"
#include "support/syscall_cuts.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using testing::SpawnQuietly;
using testing::WaitForChild;
using testing::WriteTestFile;

constexpr int kMessages = 1500;
constexpr size_t kFilesBeforeKill = 60;

std::string GeneratedMbox(int messages = kMessages) {
  std::string attachment_base64 = EncodeBase64(std::string(3000, 'z'));
  std::string mbox;
  for (int n = 0; n < messages; ++n) {
    std::string number = std::to_string(n);
    mbox += "From load@example.org Mon Jan  5 10:00:00 2015\nFrom: load@example.org\nSubject: Message " + number +
            "\nMessage-ID: <import-" + number + "@example.org>\nDate: Mon, 5 Jan 2015 10:00:00 +0000\n";
    if (n % 2 == 0) {
      mbox += "\nBody of message " + number + "\n\n";
      continue;
    }
    mbox += "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\n"
            "See the file.\n--b\nContent-Type: application/octet-stream; name=\"data.bin\"\n"
            "Content-Transfer-Encoding: base64\n\n" +
            attachment_base64 + "\n--b--\n\n";
  }
  return mbox;
}

class ImportCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = folder_.Path() + "/";
    mail_ = home_ + "Mail/";
    attachments_ = home_ + "Attachments/";
    ASSERT_TRUE(CreateDirectories(mail_));
    ASSERT_TRUE(CreateDirectories(attachments_));
    IniFile options(home_ + "TW35_Options.ini");
    options.WriteString("Locations", "Mail", mail_);
    options.WriteString("Locations", "Attachments", attachments_);
    WriteTestFile(mbox_, GeneratedMbox());
  }

  std::vector<std::string> Tool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {TIDEWING_CLI, "--home", home_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }
  std::vector<std::string> Import(const std::string& mbox) const { return Tool({"import", "mbox", mbox, "Imported"}); }
  std::vector<std::string> Import() const { return Import(mbox_); }

  std::vector<std::string> WorkingFiles() const {
    std::vector<std::string> names;
    for (const std::string& name : ListDirectory(mail_))
      if (IsWorkingFileName(name)) names.push_back(name);
    return names;
  }

  // Kills the import once it has written some attachment files, long before
  // it writes its mailbox at the end.
  void KillImportHalfWay() {
    pid_t pid = SpawnQuietly(Import());
    ASSERT_GT(pid, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    while (ListDirectory(attachments_).size() < kFilesBeforeKill) {
      ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the import ended before it could be killed";
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    ASSERT_EQ(WaitForChild(pid), -1);  // killed
    // What the kill left: the premise of the test.
    ASSERT_FALSE(WorkingFiles().empty());
    ASSERT_GE(ListDirectory(attachments_).size(), kFilesBeforeKill);
  }

  // Message-ID -> copies, and the attachment files the stored messages name.
  void ReadStored(std::map<std::string, int>& copies, std::set<std::string>& named) const {
    if (!FileExists(mail_ + "Imported.twm")) return;
    TQDB mailbox;
    mailbox.SetReadOnly(true);
    mailbox.SetFileName(mail_ + "Imported.twm");
    UnreadableMessages unreadable = ReadEveryMessage(mailbox, true, [&](const std::string&, const cTW3Message& m) {
      ++copies[m.MessageID];
      for (const std::string& path : m.Attachments) named.insert(FileNameOf(path));
    });
    EXPECT_TRUE(unreadable.keys.empty());
  }

  testing::TempFolder folder_;
  std::string home_, mail_, attachments_;
  std::string mbox_ = folder_.File("load.mbox");
};

TEST_F(ImportCrashTest, TheNextWritingCommandClearsWhatAKilledImportLeft) {
  struct Case {
    const char* name;
    std::vector<std::string> next_command;
    bool imports;
  };
  const std::vector<Case> cases = {
      {"the import run again", Import(), true},
      {"another writing command",
       Tool({"accounts", "add", "Home", "--email", "a@example.org", "--pop3", "pop.example.org", "--user", "a",
             "--smtp", "smtp.example.org"}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(mail_);
    RemoveTree(attachments_);
    ASSERT_TRUE(CreateDirectories(mail_) && CreateDirectories(attachments_));
    KillImportHalfWay();
    if (HasFatalFailure()) return;

    ASSERT_EQ(WaitForChild(SpawnQuietly(c.next_command)), 0);

    std::map<std::string, int> copies;
    std::set<std::string> named;
    ReadStored(copies, named);
    EXPECT_EQ(copies.size(), c.imports ? static_cast<size_t>(kMessages) : 0u);
    for (const auto& [id, count] : copies) EXPECT_EQ(count, 1) << id;
    EXPECT_EQ(named.size(), c.imports ? static_cast<size_t>(kMessages / 2) : 0u);
    // Only the files of stored messages: no orphan, no journal.
    std::vector<std::string> files = ListDirectory(attachments_);
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), named);
    EXPECT_EQ(WorkingFiles(), std::vector<std::string>{});
  }
}

// The same at every sync and rename of a small import, each kill placed
// there by strace and followed by the import run again.
TEST_F(ImportCrashTest, AKillAtEverySyncAndRenameImportsEachMessageOnceAfterTheNextRun) {
  if (!testing::StraceAvailable()) {
    if (testing::PeersRequired()) FAIL() << "strace is missing (scripts/setup installs it)";
    GTEST_SKIP() << "strace is missing";
  }
  constexpr int kSmall = 6;
  std::string small = folder_.File("small.mbox");
  WriteTestFile(small, GeneratedMbox(kSmall));
  auto start_afresh = [&] {
    RemoveTree(mail_);
    RemoveTree(attachments_);
    ASSERT_TRUE(CreateDirectories(mail_) && CreateDirectories(attachments_));
  };
  start_afresh();
  std::string trace = folder_.File("calls.trace");
  ASSERT_EQ(WaitForChild(SpawnQuietly(testing::Traced(Import(small), std::nullopt, trace))), 0);
  std::vector<testing::CutPoint> cuts = testing::CutPointsOf(trace);
  ASSERT_FALSE(cuts.empty());
  for (const testing::CutPoint& cut : cuts) {
    SCOPED_TRACE("killed at " + cut.Text());
    start_afresh();
    EXPECT_EQ(WaitForChild(SpawnQuietly(testing::Traced(Import(small), cut))), -1);
    ASSERT_EQ(WaitForChild(SpawnQuietly(Import(small))), 0);
    std::map<std::string, int> copies;
    std::set<std::string> named;
    ReadStored(copies, named);
    EXPECT_EQ(copies.size(), static_cast<size_t>(kSmall));
    for (const auto& [id, count] : copies) EXPECT_EQ(count, 1) << id;
    std::vector<std::string> files = ListDirectory(attachments_);
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), named);
    EXPECT_EQ(WorkingFiles(), std::vector<std::string>{});
  }
  std::cout << "[ kills    ] " << cuts.size() << " cut points\n";
}

}  // namespace
}  // namespace tw
