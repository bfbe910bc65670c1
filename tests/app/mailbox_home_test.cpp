#include "app/mailbox_home.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/runtime_folder.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

// Homes laid out as users have them: mail inside the home (by "$APPDIR" or
// by its full path), mail in the data folder with the home elsewhere (found
// only as the default home), and folders no home names.
class MailboxHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeHome(inside_, "$APPDIR/Mail/");
    MakeHome(spelled_out_, spelled_out_ + "/Mail/");
    MakeHome(config_, data_ + "/Mail/");
    ASSERT_TRUE(CreateDirectories(data_ + "/Mail/Work.FLD"));
    ASSERT_TRUE(CreateDirectories(loose_));
    // A folder with an options file that names no mail folder is no home.
    ASSERT_TRUE(CreateDirectories(unset_ + "/Mail"));
    IniFile(unset_ + "/TW35_Options.ini").WriteString("Options", "StartInTray", "1");
    ASSERT_EQ(::symlink((inside_ + "/Mail").c_str(), folder_.File("linked-mail").c_str()), 0);
  }
  static void MakeHome(const std::string& home, const std::string& mail) {
    ASSERT_TRUE(CreateDirectories(home + "/Mail"));
    IniFile(home + "/TW35_Options.ini").WriteString("Locations", "Mail", mail);
  }

  testing::TempFolder folder_;
  std::string inside_ = folder_.File("inside");
  std::string spelled_out_ = folder_.File("spelled");
  std::string config_ = folder_.File("config/tidewing");
  std::string data_ = folder_.File("data");
  std::string loose_ = folder_.File("loose");
  std::string unset_ = folder_.File("unset");
};

TEST_F(MailboxHomeTest, TheHomeWhoseMailFolderHoldsTheFile) {
  struct Case {
    std::string mailbox;
    std::string default_home;
    std::string owner;
  } cases[] = {
      {inside_ + "/Mail/Inbox.twm", "", inside_},
      {inside_ + "/Mail/Work.FLD/Lists.twm", config_, inside_},
      {inside_ + "/Mail/../Mail/New.twm", "", inside_},
      {folder_.File("linked-mail/Inbox.twm"), "", inside_},
      {spelled_out_ + "/Mail/Inbox.twm", config_, spelled_out_},
      {data_ + "/Mail/Inbox.twm", config_, config_},
      {data_ + "/Mail/Work.FLD/Lists.twm", config_ + "/", config_},
      // Without the default home nothing leads from the data folder to it.
      {data_ + "/Mail/Inbox.twm", "", ""},
      // The home folder itself, and beside the mail folder, are not mail.
      {inside_ + "/Inbox.twm", config_, ""},
      {data_ + "/Mail2/Inbox.twm", config_, ""},
      {loose_ + "/box.twm", config_, ""},
      {unset_ + "/Mail/Inbox.twm", unset_, ""},
  };
  // Compared resolved: the temporary folder itself may lie behind a link.
  auto resolved = [](const std::string& path) { return path.empty() ? path : CanonicalPath(path); };
  for (const Case& c : cases)
    EXPECT_EQ(resolved(HomeOwningMailbox(c.mailbox, c.default_home)), resolved(c.owner)) << c.mailbox;
}

TEST_F(MailboxHomeTest, ARelativePathIsTakenFromTheCurrentFolder) {
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir((inside_ + "/Mail").c_str()), 0);
  std::string owner = HomeOwningMailbox("Inbox.twm", "");
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(owner, CanonicalPath(inside_));
}

}  // namespace
}  // namespace tw
