// The qdb writing commands, run as the real tidewing-cli without --home, on
// mailboxes of a home the test locks as a running Tidewing would, and on a
// folder no home names while the test holds one of its databases open.
#include "cli/home_lock_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/file_system.h"
#include "platform/home_lock.h"
#include "platform/ini_file.h"
#include "qdb/qdb.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using testing::ReadTestFile;
using testing::WriteTestFile;

struct CliRun {
  int exit_code;
  std::string err;
};

class MailboxHomeLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& folder : {inside_ + "/Mail", config_home_, data_mail_, loose_, elsewhere_})
      ASSERT_TRUE(CreateDirectories(folder));
    IniFile(inside_ + "/TW35_Options.ini").WriteString("Locations", "Mail", "$APPDIR/Mail/");
    IniFile(config_home_ + "/TW35_Options.ini").WriteString("Locations", "Mail", data_mail_ + "/");
  }

  // Runs the tool with no --home; TIDEWING_HOME names `default_home`.
  CliRun Cli(const std::string& default_home, const std::string& arguments, const std::string& input = "body") {
    WriteTestFile(folder_.File("stdin"), input);
    std::string command = "TIDEWING_HOME='" + default_home + "' " + TIDEWING_CLI + " " + arguments + " <" +
                          folder_.File("stdin") + " >/dev/null 2>" + folder_.File("stderr");
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadTestFile(folder_.File("stderr"))};
  }

  testing::TempFolder folder_;
  std::string inside_ = folder_.File("inside");          // keeps its mail in itself
  std::string config_home_ = folder_.File("config");     // keeps it in the data folder
  std::string data_mail_ = folder_.File("data/Mail");
  std::string loose_ = folder_.File("loose");            // named by no home
  std::string elsewhere_ = folder_.File("elsewhere");    // an unrelated default home
};

// The program runs on the home that owns the mailbox; the tool was started
// for another home (or for the right one): every writing command refuses,
// reading works, and once the program ends the write goes through.
TEST_F(MailboxHomeLockTest, WritesRefuseWhileTheOwningHomeIsLocked) {
  struct Case {
    std::string home;          // the running program's
    std::string mailbox;
    std::string default_home;  // the tool's
  } cases[] = {
      {inside_, inside_ + "/Mail/Work.twm", elsewhere_},
      {inside_, inside_ + "/Mail/Work.twm", config_home_},
      {config_home_, data_mail_ + "/Work.twm", config_home_},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Cli(c.default_home, "qdb put '" + c.mailbox + "' TW35Msg_1").exit_code, 0) << c.mailbox;
    const std::string before = ReadTestFile(c.mailbox);
    HomeLock program;
    ASSERT_EQ(program.Take(c.home), HomeLock::Outcome::kTaken);
    for (const std::string& command : {"qdb put '" + c.mailbox + "' TW35Msg_2", "qdb delete '" + c.mailbox + "' TW35Msg_1",
                                       "qdb pack '" + c.mailbox + "'"}) {
      CliRun run = Cli(c.default_home, command);
      EXPECT_EQ(run.exit_code, cli::kHomeInUseExitCode) << command << " (" << c.default_home << "): " << run.err;
      EXPECT_NE(run.err.find("is in use by a running Tidewing"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadTestFile(c.mailbox), before);
    EXPECT_EQ(Cli(c.default_home, "qdb list '" + c.mailbox + "'").exit_code, 0);
    program.Release();
    EXPECT_EQ(Cli(c.default_home, "qdb put '" + c.mailbox + "' TW35Msg_2").exit_code, 0);
    RemoveFile(c.mailbox);
  }
}

// A mailbox of no home: refused while a program has a database of its
// folder open (here this test), written once nothing is open.
TEST_F(MailboxHomeLockTest, AMailboxOfNoHomeIsRefusedWhileItsFolderIsInUse) {
  const std::string box = loose_ + "/box.twm";
  ASSERT_EQ(Cli(elsewhere_, "qdb put '" + box + "' TW35Msg_1").exit_code, 0);
  const std::string before = ReadTestFile(box);
  {
    TQDB open_elsewhere;
    open_elsewhere.SetFileName(loose_ + "/other.twm");
    CliRun run = Cli(elsewhere_, "qdb put '" + box + "' TW35Msg_2");
    EXPECT_EQ(run.exit_code, cli::kHomeInUseExitCode) << run.err;
    EXPECT_EQ(run.err, "tidewing-cli: no Tidewing home names " + loose_ +
                           " as its mail folder, and a program has a mailbox of it open: close the program, or name "
                           "its home with --home\n");
    EXPECT_EQ(ReadTestFile(box), before);
    EXPECT_EQ(Cli(elsewhere_, "qdb get '" + box + "' TW35Msg_1").exit_code, 0);
  }
  EXPECT_EQ(Cli(elsewhere_, "qdb put '" + box + "' TW35Msg_2").exit_code, 0);
}

}  // namespace
}  // namespace tw
