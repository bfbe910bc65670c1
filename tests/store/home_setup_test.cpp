// Setting up a home's data folders: the folders and their keys, the special
// mailboxes made once and never replaced, only the folders given changing,
// and a folder that cannot be made leaving the options file as it was.
#include "store/home_setup.h"

#include <gtest/gtest.h>

#include "app/locations.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "qdb/qdb.h"
#include "store/special_mailboxes.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

using HomeSetupTest = testing::AppFixture;

TEST_F(HomeSetupTest, FoldersKeysAndEmptySpecialMailboxes) {
  std::string error;
  // "$APPDIR" goes in as plain text and is stored unexpanded in the options file, while
  // AppLocations() gives the real path under the test's home. That is why the two sets of
  // expectations below differ for the same folder.
  ASSERT_TRUE(SetUpDataFolders(DataFoldersUnder("$APPDIR"), error)) << error;
  IniFile options(AppLocations().options_file);
  EXPECT_EQ(options.ReadString("Locations", "Mail", ""), "$APPDIR/Mail/");
  EXPECT_EQ(options.ReadString("Locations", "Signatures", ""), "$APPDIR/Signatures/");
  EXPECT_EQ(AppLocations().mail_folder, home_.Path() + "/Mail/");
  for (const char* name : {"Mail", "Attachments", "Signatures", "Contacts"})
    EXPECT_TRUE(DirectoryExists(home_.Path() + "/" + name)) << name;
  for (SpecialMailbox mailbox : kSpecialMailboxes) {
    TQDB database;
    database.SetFileName(SpecialMailboxPath(AppLocations().mail_folder, mailbox));
    EXPECT_EQ(database.Count(), 0) << SpecialMailboxName(mailbox);
    // The empty name detaches the database from its file before the loop moves on to the next
    // mailbox.
    database.SetFileName("");
  }
}

TEST_F(HomeSetupTest, AnExistingMailboxIsKeptAndOnlyGivenFoldersChange) {
  std::string error;
  ASSERT_TRUE(SetUpDataFolders(DataFoldersUnder(home_.Path() + "/data"), error)) << error;
  std::string inbox = SpecialMailboxPath(AppLocations().mail_folder, SpecialMailbox::kInbox);
  // This text is no valid mailbox, so if the second setup made the Inbox again, or wrote to it,
  // the comparison below would fail.
  testing::WriteTestFile(inbox, "not to be replaced");

  // Only one member is filled in. The members left empty mean "leave this folder alone", so the
  // mail folder keeps its place under /data.
  DataFolders attachments_only;
  attachments_only.attachments = home_.Path() + "/elsewhere/";
  ASSERT_TRUE(SetUpDataFolders(attachments_only, error)) << error;
  EXPECT_EQ(testing::ReadTestFile(inbox), "not to be replaced");
  EXPECT_EQ(AppLocations().attachments_folder, home_.Path() + "/elsewhere/");
  EXPECT_EQ(AppLocations().mail_folder, home_.Path() + "/data/Mail/");
  EXPECT_TRUE(DirectoryExists(home_.Path() + "/elsewhere"));
}

TEST_F(HomeSetupTest, AFolderThatCannotBeMadeChangesNoKey) {
  testing::WriteTestFile(home_.File("plainfile"), "x");
  DataFolders folders = DataFoldersUnder(home_.Path() + "/data");
  // The parent of this path is an ordinary file, so the folder cannot be made whatever the user's
  // rights are. The other folders in the set could be made, which is what makes the missing
  // section below worth checking.
  folders.contacts = home_.File("plainfile") + "/Contacts/";
  std::string error;
  EXPECT_FALSE(SetUpDataFolders(folders, error));
  // rfind with position 0 only matches at the start, so this is a prefix test. The rest of the
  // message is left open.
  EXPECT_EQ(error.rfind("The folder '" + home_.File("plainfile") + "/Contacts/' could not be created", 0), 0u)
      << error;
  EXPECT_FALSE(IniFile(AppLocations().options_file).SectionExists("Locations"));
  EXPECT_TRUE(AppLocations().mail_folder.empty());
}

TEST_F(HomeSetupTest, TheFirstRunFolderGetsTheSpecialMailboxesToo) {
  std::string error;
  ASSERT_TRUE(SetUpFirstRunFolder(home_.Path() + "/first", error)) << error;
  EXPECT_TRUE(FileExists(home_.Path() + "/first/Mail/Sent Items.twm"));
  // An empty path is refused, and error is filled in even though the same string served the
  // successful call before.
  EXPECT_FALSE(SetUpFirstRunFolder("", error));
  EXPECT_EQ(error, "The path does not lead to a valid folder!");
}

}  // namespace
}  // namespace tw
