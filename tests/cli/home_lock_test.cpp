// The tool's writing commands against a home folder whose lock another
// process holds (this test), run as the real tidewing-cli binary.
#include "cli/home_lock_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/file_system.h"
#include "platform/home_lock.h"
#include "platform/ini_file.h"
#include "store/message_stored_form.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using testing::ReadTestFile;
using testing::WriteTestFile;

struct CliRun {
  int exit_code;
  std::string out, err;
};

// SetUp makes a home folder with one mailbox holding one message. The tests then take the lock in
// this process and run the tool as a second one.
class CliHomeLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = home_folder_.Path();
    mail_ = home_ + "/Mail/";
    ASSERT_TRUE(CreateDirectories(mail_));
    // The tool finds the mail folder through this entry, so commands that name a mailbox, such as
    // "empty Work", reach the same file as box_.
    IniFile(home_ + "/TW35_Options.ini").WriteString("Locations", "Mail", mail_);
    box_ = mail_ + "Work.twm";
    // A mailbox holds stored messages; checking it reads each one as such.
    cTW3Message message;
    tw3m_Init(message);
    message.Subject = "first";
    first_ = tw3m_SaveToStream(message);
    // Stores the message with the tool itself, before any test takes the lock. first_ keeps the
    // exact bytes for later comparison.
    ASSERT_EQ(Cli("qdb put " + box_ + " TW35Msg_1", first_).exit_code, 0);
  }

  // Runs the tool on the test's home folder, `input` on its standard input.
  CliRun Cli(const std::string& arguments, const std::string& input = "") {
    // Input and both outputs go through files in the home folder, so one shell command can
    // redirect all three. The paths are not quoted and must hold no spaces.
    WriteTestFile(home_folder_.File("stdin"), input);
    std::string command = std::string(TIDEWING_CLI) + " --home " + home_ + " " + arguments + " <" +
                          home_folder_.File("stdin") + " >" + home_folder_.File("stdout") + " 2>" +
                          home_folder_.File("stderr");
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadTestFile(home_folder_.File("stdout")),
            ReadTestFile(home_folder_.File("stderr"))};
  }

  testing::TempFolder home_folder_;
  std::string home_, mail_, box_, first_;
};

TEST_F(CliHomeLockTest, WritingCommandsRefuseWhileTheHomeIsLockedAndChangeNothing) {
  HomeLock program;
  ASSERT_EQ(program.Take(home_), HomeLock::Outcome::kTaken);
  // Kept to compare byte for byte after all the refused commands.
  const std::string box_before = ReadTestFile(box_);
  const std::string writing[] = {
      "qdb put " + box_ + " TW35Msg_2",
      "qdb delete " + box_ + " TW35Msg_1",
      "qdb pack " + box_,
      "qdb compress " + box_,
      "qdb set-password " + box_ + " secret",
      "qdb remove-password " + box_,
      "move Work Inbox TW35Msg_1",
      "copy Work Inbox TW35Msg_1",
      "empty Work",
      "accounts add Home --email a@example.org --pop3 pop.example.org --user a --smtp smtp.example.org",
  };
  for (const std::string& command : writing) {
    // Commands that read a body get one, so a missing body cannot be the reason for the refusal.
    CliRun run = Cli(command, "body");
    EXPECT_EQ(run.exit_code, cli::kHomeInUseExitCode) << command;
    EXPECT_NE(run.err.find("in use by a running Tidewing"), std::string::npos) << command << ": " << run.err;
    // One newline means that the refusal is a single line, with no second message after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << command << ": " << run.err;
  }
  EXPECT_EQ(ReadTestFile(box_), box_before);
  // Inbox does not exist at the start; a move or copy that got as far as opening its target could
  // have made it. The accounts file stands in the same way for "accounts add".
  EXPECT_FALSE(FileExists(mail_ + "Inbox.twm"));
  EXPECT_FALSE(FileExists(home_ + "/TW35_Accounts.ini"));

  program.Release();
  // The first refused command succeeds once the lock is free, so the lock was what stopped it.
  EXPECT_EQ(Cli("qdb put " + box_ + " TW35Msg_2", "second").exit_code, 0);
}

TEST_F(CliHomeLockTest, ReadingCommandsWorkWhileTheHomeIsLocked) {
  HomeLock program;
  ASSERT_EQ(program.Take(home_), HomeLock::Outcome::kTaken);
  const std::string reading[] = {"qdb list " + box_, "qdb get " + box_ + " TW35Msg_1", "qdb check " + box_,
                                 "folders",          "list Unsent",                     "accounts",
                                 "rules",            "--help"};
  for (const std::string& command : reading) {
    CliRun run = Cli(command);
    EXPECT_EQ(run.exit_code, 0) << command << ": " << run.err;
  }
  // Reading under the lock must also give the right content: the same bytes that SetUp stored.
  EXPECT_EQ(Cli("qdb get " + box_ + " TW35Msg_1").out, first_);
  EXPECT_NE(Cli("--help").out.find("75"), std::string::npos);
}

// True once some process holds a flock on the file with `inode`.
bool FlockHeldOn(ino_t inode) {
  // A line of /proc/locks looks like "1: FLOCK ADVISORY WRITE 1234 08:01:5678 0 EOF". The sixth
  // field ends in the inode, so the text after its last colon, 5678, is compared. A waiting entry
  // has "->" in second place and is not counted.
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, device;
    fields >> number >> kind >> mode >> access >> pid >> device;
    if (kind == "FLOCK" && device.substr(device.rfind(':') + 1) == std::to_string(inode)) return true;
  }
  return false;
}

TEST_F(CliHomeLockTest, AWritingCommandHoldsTheLockWhileItRuns) {
  std::string fifo = home_folder_.File("body");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct stat lock_file {};
  // Needs the lock file to be there already, after the put in SetUp.
  ASSERT_EQ(::stat(HomeLockPath(home_).c_str(), &lock_file), 0);
  // The command waits for its body on the pipe, holding the lock meanwhile.
  std::string command =
      std::string(TIDEWING_CLI) + " --home " + home_ + " qdb put " + box_ + " TW35Msg_2 <" + fifo;
  // std::system blocks until the tool ends, and the tool waits for the body written below, so it
  // has to run in a thread.
  std::thread tool([&] { EXPECT_EQ(std::system(command.c_str()), 0); });
  // Opening a pipe for writing blocks until a reader opens it, so from here on the command has
  // been started.
  std::ofstream writer(fifo);
  bool held = false;
  // The tool takes the lock some time after its start. This polls up to 500 times with 10 ms
  // between, about five seconds in all.
  for (int i = 0; i < 500 && !held; ++i) {
    held = FlockHeldOn(lock_file.st_ino);
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Must not be a fatal check: returning here would destroy a thread that has not been joined,
  // which ends the whole test program.
  EXPECT_TRUE(held);
  HomeLock program;
  EXPECT_EQ(program.Take(home_), HomeLock::Outcome::kHeldElsewhere);
  writer << "second";
  // Closing the pipe gives the tool the end of its input, so it can store the body and exit.
  writer.close();
  // The lock can be expected to be free only after the tool has ended, so the join comes before
  // the last Take.
  tool.join();
  EXPECT_EQ(program.Take(home_), HomeLock::Outcome::kTaken);
}

}  // namespace
}  // namespace tw
