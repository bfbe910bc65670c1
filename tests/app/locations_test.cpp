/*
 * Checks how the application's folders are worked out from stored options, from defaults and from
 * the folder typed at the first run, and how the start-up password is compared with its stored
 * form. The tests work through the options file in the fixture's home: they write a value or apply
 * a folder, then look at the resolved locations, the file or the folders on disk. A stored Mail
 * location is what tells a configured installation from a first run.
 */
#include "app/locations.h"

#include <gtest/gtest.h>

#include "app/startup_password.h"
#include "platform/file_system.h"
#include "platform/password_protection.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

using LocationsTest = testing::AppFixture;

TEST_F(LocationsTest, DefaultsAndAppDirReplacement) {
  IniFile options(AppLocations().options_file);
  options.WriteString("Locations", "Mail", "$APPDIR/Mail/");
  ReloadLocations();
  const Locations& where = AppLocations();
  // $APPDIR is replaced by the home folder and the stored trailing slash is kept, whereas the
  // default attachments folder below has none.
  EXPECT_EQ(where.mail_folder, home_.Path() + "/Mail/");
  EXPECT_EQ(where.attachments_folder, home_.Path() + "/Attachments");
  EXPECT_EQ(where.options_file, home_.Path() + "/TW35_Options.ini");
}

TEST_F(LocationsTest, EmptyMailRunsTheWizardAndCancelStops) {
  int wizard_runs = 0;
  // The comma expression counts the call and then returns false, as a cancelled wizard does. Once
  // Mail is stored the count stays at 1, so the second call resolves without asking.
  EXPECT_FALSE(ResolveLocations(home_.Path(), [&] { return ++wizard_runs, false; }));
  EXPECT_EQ(wizard_runs, 1);
  IniFile(AppLocations().options_file).WriteString("Locations", "Mail", home_.Path() + "/M/");
  EXPECT_TRUE(ResolveLocations(home_.Path(), [&] { return ++wizard_runs, false; }));
  EXPECT_EQ(wizard_runs, 1);
}

TEST_F(LocationsTest, FirstRunFolderWithAndWithoutSlashGiveTheSameLocations) {
  // Both spellings must be stored as "/data/Mail/", with the slash neither missing nor doubled.
  // The second round also shows that folders which already exist are accepted.
  for (std::string typed : {home_.Path() + "/data", home_.Path() + "/data/"}) {
    std::string error;
    ASSERT_TRUE(ApplyFirstRunFolder(typed, error)) << error;
    IniFile options(AppLocations().options_file);
    EXPECT_EQ(options.ReadString("Locations", "Mail", ""), home_.Path() + "/data/Mail/");
    EXPECT_EQ(options.ReadString("Locations", "Contacts", ""), home_.Path() + "/data/Contacts/");
    for (const char* name : {"Mail", "Attachments", "Signatures", "Contacts"})
      EXPECT_TRUE(DirectoryExists(home_.Path() + "/data/" + name)) << name;
  }
}

TEST_F(LocationsTest, FirstRunFolderGetsItsMissingParents) {
  std::string error;
  ASSERT_TRUE(ApplyFirstRunFolder(home_.Path() + "/new/parent/data", error)) << error;
  EXPECT_TRUE(DirectoryExists(home_.Path() + "/new/parent/data/Mail"));
}

TEST_F(LocationsTest, FirstRunFolderThatCannotExistIsRefused) {
  std::string error;
  testing::WriteTestFile(home_.File("plainfile"), "x");
  // A plain file stands where the folder should be, and in the second call where its parent should
  // be; neither can become a directory.
  EXPECT_FALSE(ApplyFirstRunFolder(home_.File("plainfile"), error));
  EXPECT_EQ(error, "The path does not lead to a valid folder!");
  EXPECT_FALSE(ApplyFirstRunFolder(home_.File("plainfile") + "/below", error));
  // A refused folder must leave no Mail value behind, because a stored one would keep the wizard
  // from running at the next start.
  EXPECT_FALSE(IniFile(AppLocations().options_file).ValueExists("Locations", "Mail"));
}

TEST_F(LocationsTest, StartupPassword) {
  IniFile options(AppLocations().options_file);
  EXPECT_FALSE(CheckStartupPassword("anything")) << "an empty stored password matches nothing";
  options.WriteString("Options", "StartupPwd", ProtectPassword("Open Sesame").value());
  EXPECT_TRUE(CheckStartupPassword("Open Sesame"));
  EXPECT_FALSE(CheckStartupPassword("open sesame"));
  // The check has to accept the stored form made by ScramblePassword as well as the one from
  // ProtectPassword.
  options.WriteString("Options", "StartupPwd", ScramblePassword("old"));
  EXPECT_TRUE(CheckStartupPassword("old"));
  // An older settings file holds the Windows-1252 bytes; the same letters typed
  // today arrive as UTF-8. Another letter or case is still wrong.
  options.WriteString("Options", "StartupPwd", ScramblePassword("K\xE4se"));
  // E4 in Windows-1252 and C3 A4 in UTF-8 are both ä, while C3 84 is Ä.
  EXPECT_TRUE(CheckStartupPassword("K\xC3\xA4se"));
  EXPECT_FALSE(CheckStartupPassword("Kase"));
  EXPECT_FALSE(CheckStartupPassword("K\xC3\x84se"));
  // One report for each of the four failed checks: the empty stored password, the wrong case,
  // "Kase" and the capital Ä. The three that succeed report nothing.
  EXPECT_EQ(errors_.errors, (std::vector<std::string>(4, kWrongStartupPasswordText)));
}

TEST_F(LocationsTest, StartupPasswordWithADamagedKeyFileIsNotCalledIncorrect) {
  IniFile options(AppLocations().options_file);
  const std::string stored = ProtectPassword("Open Sesame").value();
  options.WriteString("Options", "StartupPwd", stored);
  // The password is protected while the key is still intact, so the key file is the only thing
  // wrong. Its new content has seven letters, which gives the 7 bytes in the message.
  ASSERT_TRUE(WriteFileAtomically(SecretKeyPath(), "damaged"));
  EXPECT_FALSE(CheckStartupPassword("Open Sesame"));
  EXPECT_EQ(errors_.errors, (std::vector<std::string>{"The start-up password cannot be read: the key file " +
                                                      SecretKeyPath() +
                                                      " is damaged (7 bytes instead of 32). Tidewing will now quit."}));
  // Failing to read the password must not erase or rewrite it.
  EXPECT_EQ(options.ReadString("Options", "StartupPwd", ""), stored);
}

}  // namespace
}  // namespace tw
