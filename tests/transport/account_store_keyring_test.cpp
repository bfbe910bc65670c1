// The accounts' secrets in a real GNOME Keyring on a private bus
// (tests/peers/with-keyring): where each one goes, how a password kept in
// the file moves to the keyring (and that the file's copy goes only once the
// keyring holds it), a keyring that is gone later, and the items following
// an account that is renamed or deleted.
#include <gtest/gtest.h>

#include <chrono>

#include "app/locations.h"
#include "platform/file_system.h"
#include "platform/home_lock.h"
#include "platform/ini_file.h"
#include "platform/keyring/keyring_secret_store.h"
#include "platform/password_protection.h"
#include "platform/runtime_folder.h"
#include "support/app_fixture.h"
#include "support/test_keyring.h"
#include "transport/account_store.h"

namespace tw {
namespace {

using testing::SecretToolLookup;

constexpr SecretPurpose kPop3 = SecretPurpose::kPop3Password;
constexpr SecretPurpose kSmtp = SecretPurpose::kSmtpPassword;
constexpr SecretPurpose kToken = SecretPurpose::kOAuthRefreshToken;

class AccountStoreKeyringTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    TW_REQUIRE_KEYRING();
    testing::EnsureCoreApplication();
    AppFixture::SetUp();
    // Only the holder of the home's lock moves a password it reads.
    ASSERT_EQ(lock_.Take(home_.Path()), HomeLock::Outcome::kTaken);
    InstallSecretStore(&keyring_);
  }
  void TearDown() override {
    InstallSecretStore(nullptr);
    AppFixture::TearDown();
  }

  static SecretName Item(const std::string& account, SecretPurpose purpose) {
    return {CanonicalPath(AppLocations().home), account, purpose};
  }
  static std::string Key(const std::string& account, const std::string& key) {
    return IniFile(AppLocations().accounts_file).ReadString(account, key, "(missing)");
  }
  static std::string FileContents() {
    std::string contents;
    ReadWholeFile(AppLocations().accounts_file, contents);
    return contents;
  }
  static void CreateAccount(const std::string& name, const std::string& password) {
    NewAccountForm form;
    form.account_name = name;
    form.user_id = "alice";
    form.password = password;
    ASSERT_EQ(CreateAccountFromForm(form), CreateAccountOutcome::kCreated);
  }
  // The old file form: every secret protected (or scrambled) in the file.
  static void WriteFileSecrets(const std::string& name) {
    IniFile file(AppLocations().accounts_file);
    ASSERT_TRUE(file.WriteValues({{name, "UserID", "alice"},
                                  {name, "Password", *ProtectPassword("protected-pw")},
                                  {name, "SMTPPassword", ScramblePassword("scrambled-pw")},
                                  {name, "OAuthRefreshToken", *ProtectPassword("refresh-token")}}));
  }

  HomeLock lock_;
  KeyringSecretStore keyring_;
};

TEST_F(AccountStoreKeyringTest, EverySecretGoesToTheKeyringAndTheFileHoldsNone) {
  CreateAccount("Home", "Pa55-word!");
  AccountRecord account = ReadAccount("Home");
  account.SMTPAuth = "plain";
  account.SMTPPassword = "smtp-pw";
  ASSERT_TRUE(WriteAccountSecurity(account));
  account.Authentication = "oauth2";
  account.OAuthRefreshToken = "refresh-1";
  ASSERT_TRUE(WriteAccountSignIn(account));

  EXPECT_EQ(SecretToolLookup(Item("Home", kPop3)), "Pa55-word!");
  EXPECT_EQ(SecretToolLookup(Item("Home", kSmtp)), "smtp-pw");
  EXPECT_EQ(SecretToolLookup(Item("Home", kToken)), "refresh-1");
  // The form's keys stay where an older reader looks; it finds no password there.
  EXPECT_EQ(Key("Home", "Password"), "");
  EXPECT_EQ(Key("Home", "SMTPPassword"), "(missing)");
  EXPECT_EQ(Key("Home", "OAuthRefreshToken"), "(missing)");
  for (const char* where : {"PasswordStore", "SMTPPasswordStore", "OAuthRefreshTokenStore"})
    EXPECT_EQ(Key("Home", where), "keyring") << where;
  const std::string contents = FileContents();
  for (const char* secret : {"Pa55-word!", "smtp-pw", "refresh-1", kProtectedPrefix})
    EXPECT_EQ(contents.find(secret), std::string::npos) << secret;

  AccountRecord read = ReadAccount("Home");
  EXPECT_EQ(read.Password, "Pa55-word!");
  EXPECT_EQ(read.SMTPPassword, "smtp-pw");
  EXPECT_EQ(read.OAuthRefreshToken, "refresh-1");
  EXPECT_EQ(read.PasswordProblem + read.SMTPPasswordProblem + read.OAuthRefreshTokenProblem, "");
}

TEST_F(AccountStoreKeyringTest, SecretsInTheFileMoveToTheKeyringWhenReadUnderTheHomeLock) {
  WriteFileSecrets("Old");
  // Without the lock (the tool's reading commands) they are read and stay.
  lock_.Release();
  AccountRecord read = ReadAccount("Old");
  EXPECT_EQ(read.Password, "protected-pw");
  EXPECT_EQ(read.SMTPPassword, "scrambled-pw");
  EXPECT_EQ(read.OAuthRefreshToken, "refresh-token");
  EXPECT_EQ(Key("Old", "SMTPPassword"), ScramblePassword("scrambled-pw"));
  EXPECT_EQ(SecretToolLookup(Item("Old", kPop3)), std::nullopt);

  ASSERT_EQ(lock_.Take(home_.Path()), HomeLock::Outcome::kTaken);
  read = ReadAccount("Old");
  EXPECT_EQ(read.Password, "protected-pw");
  EXPECT_EQ(read.SMTPPassword, "scrambled-pw");
  EXPECT_EQ(read.OAuthRefreshToken, "refresh-token");
  EXPECT_EQ(SecretToolLookup(Item("Old", kPop3)), "protected-pw");
  EXPECT_EQ(SecretToolLookup(Item("Old", kSmtp)), "scrambled-pw");
  EXPECT_EQ(SecretToolLookup(Item("Old", kToken)), "refresh-token");
  for (const char* key : {"Password", "SMTPPassword", "OAuthRefreshToken"}) {
    EXPECT_EQ(Key("Old", key), "") << key;
    EXPECT_EQ(Key("Old", std::string(key) + "Store"), "keyring") << key;
  }
  EXPECT_EQ(ReadAccount("Old").Password, "protected-pw");
}

TEST_F(AccountStoreKeyringTest, AMoveTheKeyringDoesNotTakeKeepsTheFileCopy) {
  WriteFileSecrets("Old");
  const std::string protected_value = Key("Old", "Password");
  KeyringSecretStore silent_keyring(std::chrono::milliseconds(300));
  InstallSecretStore(&silent_keyring);
  {
    testing::StoppedKeyring stopped;
    ASSERT_TRUE(stopped.Stopped());
    EXPECT_EQ(ReadAccount("Old").Password, "protected-pw");
  }
  EXPECT_EQ(Key("Old", "Password"), protected_value);
  EXPECT_EQ(Key("Old", "PasswordStore"), "(missing)");
  // A keyring that answers again takes it.
  InstallSecretStore(&keyring_);
  EXPECT_EQ(ReadAccount("Old").Password, "protected-pw");
  EXPECT_EQ(Key("Old", "Password"), "");
  EXPECT_EQ(SecretToolLookup(Item("Old", kPop3)), "protected-pw");
}

TEST_F(AccountStoreKeyringTest, AKeyringGoneLaterAsksForThePasswordAndLosesNothing) {
  CreateAccount("Work", "kept-pw");
  InstallSecretStore(nullptr);
  AccountRecord shown = ReadAccount("Work");
  EXPECT_EQ(shown.Password, "");  // the user is asked for it
  EXPECT_EQ(shown.PasswordProblem, "");
  // Saving the properties window that showed it empty erases nothing.
  ASSERT_TRUE(WriteAccountProperties(shown));
  EXPECT_EQ(Key("Work", "PasswordStore"), "keyring");
  InstallSecretStore(&keyring_);
  EXPECT_EQ(ReadAccount("Work").Password, "kept-pw");

  // A password typed while no keyring answers goes to the file, and to the
  // keyring once one answers again.
  InstallSecretStore(nullptr);
  shown.Password = "typed-pw";
  ASSERT_TRUE(WriteAccountProperties(shown));
  EXPECT_EQ(Key("Work", "Password").rfind(kProtectedPrefix, 0), 0u);
  EXPECT_EQ(Key("Work", "PasswordStore"), "");
  EXPECT_EQ(ReadAccount("Work").Password, "typed-pw");
  InstallSecretStore(&keyring_);
  EXPECT_EQ(ReadAccount("Work").Password, "typed-pw");
  EXPECT_EQ(Key("Work", "Password"), "");
  EXPECT_EQ(SecretToolLookup(Item("Work", kPop3)), "typed-pw");
}

TEST_F(AccountStoreKeyringTest, AValueAnOlderWriterPutInTheFileWinsOverTheKeyring) {
  CreateAccount("Work", "keyring-pw");
  ASSERT_TRUE(IniFile(AppLocations().accounts_file).WriteString("Work", "Password", *ProtectPassword("newer-pw")));
  EXPECT_EQ(ReadAccount("Work").Password, "newer-pw");
  EXPECT_EQ(SecretToolLookup(Item("Work", kPop3)), "newer-pw");
}

TEST_F(AccountStoreKeyringTest, AClearedPasswordLeavesTheKeyring) {
  CreateAccount("Work", "old-pw");
  AccountRecord account = ReadAccount("Work");
  account.Password = "";
  ASSERT_TRUE(WriteAccountProperties(account));
  EXPECT_EQ(SecretToolLookup(Item("Work", kPop3)), std::nullopt);
  EXPECT_EQ(Key("Work", "PasswordStore"), "");
  EXPECT_EQ(ReadAccount("Work").Password, "");
}

TEST_F(AccountStoreKeyringTest, RenameAndDeleteTakeTheItemsAlong) {
  WriteFileSecrets("Work");
  ReadAccount("Work");  // moves all three
  CreateAccount("Home", "home-pw");
  ASSERT_EQ(RenameAccount("Work", "Job"), RenameAccountOutcome::kRenamed);
  for (SecretPurpose purpose : {kPop3, kSmtp, kToken}) {
    EXPECT_EQ(SecretToolLookup(Item("Work", purpose)), std::nullopt);
    EXPECT_NE(SecretToolLookup(Item("Job", purpose)), std::nullopt);
  }
  // Names match without case, as the file's sections do.
  EXPECT_EQ(ReadAccount("JOB").Password, "protected-pw");

  ASSERT_TRUE(DeleteAccount("job"));
  for (SecretPurpose purpose : {kPop3, kSmtp, kToken}) EXPECT_EQ(SecretToolLookup(Item("Job", purpose)), std::nullopt);
  EXPECT_EQ(SecretToolLookup(Item("Home", kPop3)), "home-pw");
}

}  // namespace
}  // namespace tw
