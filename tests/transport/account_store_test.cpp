// The accounts file: what each operation writes, what readers get back, and
// that the password never reaches the file in clear.
#include "transport/account_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/locations.h"
#include "app/options.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/password_protection.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

using AccountStoreTest = testing::AppFixture;

// Runs the account store against an accounts file in the fixture's home and looks at the result
// from two sides: the raw keys through IniFile, and the records that ReadAccount gives back. Many
// tests create an account from this form, change it through the store's functions, then compare
// both views. A few write keys straight into the file to set up contents of their own. The name of
// the default account is kept apart from the accounts' sections, so creating, renaming and
// deleting each have their own rule for it.
NewAccountForm SampleForm(const std::string& name) {
  NewAccountForm form;
  form.account_name = name;
  form.your_name = "Alice Example";
  form.email = "alice@example.org";
  form.user_id = "alice";
  form.password = "Pa55-word!";
  form.pop3_server = "pop.example.org";
  form.smtp_server = "smtp.example.org";
  return form;
}

TEST_F(AccountStoreTest, MissingFileGivesNoAccountsAndReaderDefaults) {
  EXPECT_TRUE(ListAccounts().empty());
  // Reading an account that does not exist is no error: it gives a record of defaults, so a caller
  // that must know whether the name exists has to look in ListAccounts.
  AccountRecord account = ReadAccount("Nothing");
  EXPECT_EQ(account.Pop3PortNumber(), 110);
  EXPECT_EQ(account.SmtpPortNumber(), 25);
  EXPECT_EQ(account.Password, "");
  EXPECT_FALSE(account.LeaveMailOnServer);
  EXPECT_FALSE(account.DoNotCheckMail);
  EXPECT_EQ(GetDefaultAccount(), "");
}

TEST_F(AccountStoreTest, CreateWritesTheFormKeysInOrderAndNoOthers) {
  ASSERT_EQ(CreateAccountFromForm(SampleForm("Home")), CreateAccountOutcome::kCreated);
  IniFile file(AppLocations().accounts_file);
  // The whole list is compared, so an added key or a changed order fails. DoNotCheckMail is not
  // among them, which is why the reader's default for it is checked below.
  EXPECT_EQ(file.ReadSection("Home"), (std::vector<std::string>{"Name", "Email", "UserID", "Password", "POP3Server",
                                                                 "POP3Port", "SMTPServer", "SMTPPort",
                                                                 "LeaveMailOnServer"}));
  EXPECT_EQ(file.ReadString("Home", "LeaveMailOnServer", "?"), "0");
  EXPECT_EQ(file.ReadString("Home", "POP3Port", "?"), "110");
  EXPECT_EQ(GetDefaultAccount(), "Home");
  AccountRecord account = ReadAccount("Home");
  EXPECT_EQ(account.Password, "Pa55-word!");
  EXPECT_EQ(account.ListedAddress(), "alice@example.org");
  EXPECT_FALSE(account.DoNotCheckMail);

  std::string contents;
  ASSERT_TRUE(ReadWholeFile(AppLocations().accounts_file, contents));
  EXPECT_EQ(contents.find("Pa55-word!"), std::string::npos);
  // The older scrambled form is still readable, but a new account must be stored protected, so
  // that form must be absent too.
  EXPECT_EQ(contents.find(ScramblePassword("Pa55-word!")), std::string::npos);
}

TEST_F(AccountStoreTest, NamesAreRefusedWhenTakenInAnyCaseOrUnusable) {
  ASSERT_EQ(CreateAccountFromForm(SampleForm("Home")), CreateAccountOutcome::kCreated);
  NewAccountForm second = SampleForm("HOME");
  // A different address, so that a refused creation that still overwrote the first account would
  // show when "Home" is read at the end.
  second.email = "other@example.org";
  second.make_default = false;
  EXPECT_EQ(CreateAccountFromForm(second), CreateAccountOutcome::kDuplicateName);
  // A closing bracket would end the section header early in the ini file, and a name of blanks
  // alone is no name.
  EXPECT_EQ(CreateAccountFromForm(SampleForm("a]b")), CreateAccountOutcome::kUnusableName);
  EXPECT_EQ(CreateAccountFromForm(SampleForm("  ")), CreateAccountOutcome::kUnusableName);
  EXPECT_EQ(ListAccounts(), std::vector<std::string>{"Home"});
  EXPECT_EQ(ReadAccount("Home").Email, "alice@example.org");
}

TEST_F(AccountStoreTest, UncheckedDefaultBoxLeavesTheDefaultAlone) {
  SetDefaultAccount("Work");
  NewAccountForm form = SampleForm("Home");
  form.make_default = false;
  ASSERT_EQ(CreateAccountFromForm(form), CreateAccountOutcome::kCreated);
  EXPECT_EQ(GetDefaultAccount(), "Work");
}

TEST_F(AccountStoreTest, RenameKeepsKeysOrderAndTheDefault) {
  ASSERT_EQ(CreateAccountFromForm(SampleForm("First")), CreateAccountOutcome::kCreated);
  NewAccountForm second = SampleForm("Second");
  // "First" stays the default, so the first rename has to carry the default along and the second
  // has to leave it alone.
  second.make_default = false;
  ASSERT_EQ(CreateAccountFromForm(second), CreateAccountOutcome::kCreated);
  IniFile file(AppLocations().accounts_file);
  std::vector<std::string> keys_before = file.ReadSection("First");

  ASSERT_EQ(RenameAccount("First", "Renamed"), RenameAccountOutcome::kRenamed);
  EXPECT_EQ(ListAccounts(), (std::vector<std::string>{"Renamed", "Second"}));
  EXPECT_EQ(file.ReadSection("Renamed"), keys_before);
  EXPECT_EQ(ReadAccount("Renamed").Password, "Pa55-word!");
  EXPECT_EQ(GetDefaultAccount(), "Renamed");

  ASSERT_EQ(RenameAccount("Second", "Other"), RenameAccountOutcome::kRenamed);
  EXPECT_EQ(GetDefaultAccount(), "Renamed");
  EXPECT_EQ(RenameAccount("Other", "bad]name"), RenameAccountOutcome::kUnusableName);
}

// Readers match section names without case, so a second section of a taken
// name would hide one of the two accounts for good.
TEST_F(AccountStoreTest, RenameRefusesANameAnotherAccountHolds) {
  struct Case {
    const char* old_name;
    const char* new_name;
    RenameAccountOutcome outcome;
    // In file order. The second entry is the account that began as "Work", under whatever name it
    // should have in the end.
    std::vector<std::string> accounts_after;
  };
  const Case cases[] = {
      {"Work", "home", RenameAccountOutcome::kNameTaken, {"Home", "Work"}},
      {"Work", "Home", RenameAccountOutcome::kNameTaken, {"Home", "Work"}},
      {"Work", "HOME", RenameAccountOutcome::kNameTaken, {"Home", "Work"}},
      {"Work", "WORK", RenameAccountOutcome::kRenamed, {"Home", "WORK"}},  // its own name in other letters
      {"Work", "Office", RenameAccountOutcome::kRenamed, {"Home", "Office"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.old_name) + " -> " + c.new_name);
    // Each case starts without accounts; the second half of the check covers the first case, where
    // there is no file to remove yet.
    ASSERT_TRUE(RemoveFile(AppLocations().accounts_file) || !FileExists(AppLocations().accounts_file));
    NewAccountForm home = SampleForm("Home");
    // Only "Work" becomes the default. Renaming it to "home" is refused and leaves the default at
    // "Work", while renaming it to "WORK" is done and the default takes the new letters.
    home.make_default = false;
    ASSERT_EQ(CreateAccountFromForm(home), CreateAccountOutcome::kCreated);
    ASSERT_EQ(CreateAccountFromForm(SampleForm("Work")), CreateAccountOutcome::kCreated);

    EXPECT_EQ(RenameAccount(c.old_name, c.new_name), c.outcome);
    EXPECT_EQ(ListAccounts(), c.accounts_after);
    EXPECT_EQ(GetDefaultAccount(), c.accounts_after[1]);  // the default follows only a done rename
    EXPECT_EQ(ReadAccount(c.accounts_after[1]).UserID, "alice");
  }
}

TEST_F(AccountStoreTest, DeleteErasesTheSectionButNotTheDefault) {
  ASSERT_EQ(CreateAccountFromForm(SampleForm("Home")), CreateAccountOutcome::kCreated);
  ASSERT_TRUE(DeleteAccount("Home"));
  EXPECT_TRUE(ListAccounts().empty());
  // The stored name is returned without a look at the accounts, so a caller can get the name of an
  // account that is gone.
  EXPECT_EQ(GetDefaultAccount(), "Home");
}

TEST_F(AccountStoreTest, CheckMailBoxWritesMinusOneAndZero) {
  ASSERT_EQ(CreateAccountFromForm(SampleForm("Home")), CreateAccountOutcome::kCreated);
  IniFile file(AppLocations().accounts_file);
  // The key holds the opposite of the argument: false stores -1, which reads as true, and true
  // stores 0.
  ASSERT_TRUE(SetCheckMail("Home", false));
  EXPECT_EQ(file.ReadString("Home", "DoNotCheckMail", ""), "-1");
  EXPECT_TRUE(ReadAccount("Home").DoNotCheckMail);
  ASSERT_TRUE(SetCheckMail("Home", true));
  EXPECT_EQ(file.ReadString("Home", "DoNotCheckMail", ""), "0");
  EXPECT_FALSE(ReadAccount("Home").DoNotCheckMail);
}

TEST_F(AccountStoreTest, PortsFallBackToTheirDefaults) {
  struct Case {
    const char* stored;
    int pop3;
    int smtp;
  };
  // One text is tried as both ports. Blanks around a number are dropped, so " 995 " gives 995,
  // while 70000 lies above the highest port, 65535, and falls back like a text that is no number.
  const Case cases[] = {{"abc", 110, 25}, {"", 110, 25}, {"2525", 2525, 2525}, {"70000", 110, 25}, {" 995 ", 995, 995}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    AccountRecord account;
    account.POP3Port = c.stored;
    account.SMTPPort = c.stored;
    EXPECT_EQ(account.Pop3PortNumber(), c.pop3);
    EXPECT_EQ(account.SmtpPortNumber(), c.smtp);
  }
}

TEST_F(AccountStoreTest, ScrambledPasswordIsReadAndSavedProtected) {
  IniFile file(AppLocations().accounts_file);
  file.WriteString("Old", "Password", ScramblePassword("legacy-pw"));
  file.WriteString("Old", "Email", "old@example.org");
  AccountRecord account = ReadAccount("Old");
  EXPECT_EQ(account.Password, "legacy-pw");
  ASSERT_TRUE(WriteAccountProperties(account));
  std::string stored = file.ReadString("Old", "Password", "");
  EXPECT_EQ(stored.rfind(kProtectedPrefix, 0), 0u);
  EXPECT_EQ(ReadAccount("Old").Password, "legacy-pw");
  // The two keys already in the file keep their places, and the save adds the other eleven behind
  // them. The security keys are missing because they still hold their defaults.
  EXPECT_EQ(file.ReadSection("Old"),
            (std::vector<std::string>{"Password", "Email", "Name", "ReplyAddress", "Organization", "POP3Server",
                                      "SMTPServer", "UserID", "POP3Port", "SMTPPort", "LeaveMailOnServer",
                                      "DoNotCheckMail", "SignatureToUse"}));
}

TEST_F(AccountStoreTest, UnreadablePasswordReadsAsEmpty) {
  IniFile file(AppLocations().accounts_file);
  // The value has the prefix of a protected password but cannot be read with this home's key; the
  // reader gives an empty password instead of the stored text.
  file.WriteString("Copied", "Password", std::string(kProtectedPrefix) + "bm78IB43kzNfEWx=");
  EXPECT_EQ(ReadAccount("Copied").Password, "");
  EXPECT_EQ(AccountSignature("Copied"), "");
  file.WriteString("Copied", "SignatureToUse", "Formal");
  EXPECT_EQ(AccountSignature("Copied"), "Formal");
}

// A damaged key file makes the stored passwords unreadable; it must not
// make them lost. Saving the account as the window shows it (the password
// fields empty, as they could not be read) keeps every stored byte.
TEST_F(AccountStoreTest, ADamagedKeyFileLosesNoStoredPassword) {
  ASSERT_EQ(CreateAccountFromForm(SampleForm("Work")), CreateAccountOutcome::kCreated);
  AccountRecord account = ReadAccount("Work");
  account.SMTPPassword = "Smtp-0nly-pw";
  ASSERT_TRUE(WriteAccountProperties(account));
  std::string good_key;
  ASSERT_TRUE(ReadWholeFile(SecretKeyPath(), good_key));
  IniFile file(AppLocations().accounts_file);
  const std::string stored = file.ReadString("Work", "Password", "");
  const std::string stored_smtp = file.ReadString("Work", "SMTPPassword", "");

  ASSERT_TRUE(WriteFileAtomically(SecretKeyPath(), "garbage"));
  AccountRecord read = ReadAccount("Work");
  const std::string problem = "the key file " + SecretKeyPath() + " is damaged (7 bytes instead of 32)";
  EXPECT_EQ(read.Password, "");
  EXPECT_EQ(read.PasswordProblem, problem);
  EXPECT_EQ(read.SMTPPasswordProblem, problem);
  // A change that has nothing to do with the passwords must still be saved. An empty password
  // together with a problem text means not readable, not cleared, so the stored value stays.
  read.Organization = "Example Ltd";
  ASSERT_TRUE(WriteAccountProperties(read));
  EXPECT_EQ(file.ReadString("Work", "Password", ""), stored);
  EXPECT_EQ(file.ReadString("Work", "SMTPPassword", ""), stored_smtp);
  EXPECT_EQ(file.ReadString("Work", "Organization", ""), "Example Ltd");

  // A new password cannot be stored with that key file: said, and nothing changes.
  read.Password = "new-pw";
  // The password is no longer empty, so it would have to be protected, which the damaged key file
  // prevents. The save returns false and leaves the stored value in place.
  EXPECT_FALSE(WriteAccountProperties(read));
  EXPECT_EQ(errors_.errors,
            (std::vector<std::string>{"The password of the account 'Work' cannot be stored: " + problem + "."}));
  EXPECT_EQ(file.ReadString("Work", "Password", ""), stored);
  std::string key_now;
  ASSERT_TRUE(ReadWholeFile(SecretKeyPath(), key_now));
  // The damaged file is left as it is: a new key in its place could not open the passwords already
  // stored.
  EXPECT_EQ(key_now, "garbage");

  ASSERT_TRUE(WriteFileAtomically(SecretKeyPath(), good_key));
  EXPECT_EQ(ReadAccount("Work").Password, "Pa55-word!");
  EXPECT_EQ(ReadAccount("Work").SMTPPassword, "Smtp-0nly-pw");
}

TEST_F(AccountStoreTest, AccountWithoutSecurityKeysStaysInClearTextWithThePop3Login) {
  ASSERT_EQ(CreateAccountFromForm(SampleForm("Plain")), CreateAccountOutcome::kCreated);
  AccountRecord account = ReadAccount("Plain");
  // The start values differ from the expected ones, so the test fails if a call returns true
  // without setting its result.
  ConnectionSecurity pop3 = ConnectionSecurity::kTls, smtp = ConnectionSecurity::kTls;
  AuthSetting auth = AuthSetting::kAuto;
  EXPECT_TRUE(account.Pop3SecurityMode(pop3));
  EXPECT_TRUE(account.SmtpSecurityMode(smtp));
  EXPECT_TRUE(account.SmtpAuthMode(auth));
  EXPECT_EQ(pop3, ConnectionSecurity::kNone);
  EXPECT_EQ(smtp, ConnectionSecurity::kNone);
  EXPECT_EQ(auth, AuthSetting::kNone);
  EXPECT_EQ(account.SmtpUserName(), "alice");
  EXPECT_EQ(account.SmtpPasswordToUse(), "Pa55-word!");
  EXPECT_FALSE(account.SMTPAuthOverPlain);
}

TEST_F(AccountStoreTest, SecurityKeysAreReadWrittenAndTheSmtpPasswordProtected) {
  ASSERT_EQ(CreateAccountFromForm(SampleForm("Secure")), CreateAccountOutcome::kCreated);
  AccountRecord account = ReadAccount("Secure");
  // The form stored port numbers, and a stored port wins over the mode's usual one. Emptying both
  // lets the security names decide: 995 for tls and 587 for starttls.
  account.POP3Port = "";
  account.SMTPPort = "";
  account.POP3Security = "tls";
  account.SMTPSecurity = "starttls";
  account.SMTPAuth = "scram-sha-256";
  account.SMTPUser = "alice@example.org";
  account.SMTPPassword = "Smtp-0nly-pw";
  ASSERT_TRUE(WriteAccountProperties(account));
  std::string contents = testing::ReadTestFile(AppLocations().accounts_file);
  EXPECT_EQ(contents.find("Smtp-0nly-pw"), std::string::npos);
  EXPECT_EQ(contents.find("SMTPAuthOverPlain"), std::string::npos);  // still its default

  AccountRecord read = ReadAccount("Secure");
  EXPECT_EQ(read.SmtpPasswordToUse(), "Smtp-0nly-pw");
  EXPECT_EQ(read.SmtpUserName(), "alice@example.org");
  EXPECT_EQ(read.Pop3PortNumber(), 995);  // no port stored: the mode's usual one
  EXPECT_EQ(read.SmtpPortNumber(), 587);
  AuthSetting auth = AuthSetting::kNone;
  EXPECT_TRUE(read.SmtpAuthMode(auth));
  EXPECT_EQ(auth, AuthSetting::kScramSha256);

  // Back to clear text: the keys now in the file say so.
  read.POP3Security = "none";
  read.SMTPSecurity = "none";
  read.SMTPAuth = "none";
  ASSERT_TRUE(WriteAccountProperties(read));
  IniFile file(AppLocations().accounts_file);
  // "none" is written out although a new account has no such key; "?" would come back if the key
  // had been left out or removed.
  EXPECT_EQ(file.ReadString("Secure", "POP3Security", "?"), "none");
  EXPECT_EQ(file.ReadString("Secure", "SMTPAuth", "?"), "none");
  EXPECT_EQ(ReadAccount("Secure").Pop3PortNumber(), 110);
}

TEST_F(AccountStoreTest, UnknownSecurityNamesAreNotTakenForClearText) {
  IniFile file(AppLocations().accounts_file);
  file.WriteString("Odd", "POP3Security", "ssl");
  file.WriteString("Odd", "SMTPSecurity", " STARTTLS ");
  file.WriteString("Odd", "SMTPAuth", "digest-md5");
  AccountRecord account = ReadAccount("Odd");
  ConnectionSecurity security = ConnectionSecurity::kTls;
  AuthSetting auth = AuthSetting::kPlain;
  // A false result is how an unknown name is told apart from "none", so callers have to check it
  // before they use the mode.
  EXPECT_FALSE(account.Pop3SecurityMode(security));
  EXPECT_TRUE(account.SmtpSecurityMode(security));
  EXPECT_EQ(security, ConnectionSecurity::kStartTls);
  EXPECT_FALSE(account.SmtpAuthMode(auth));
}

TEST_F(AccountStoreTest, ChoosingASecurityModeProposesItsUsualPort) {
  struct Case {
    std::string port;
    ConnectionSecurity security;
    std::string pop3, smtp, new_account_smtp;
  };
  const Case cases[] = {
      {"110", ConnectionSecurity::kTls, "995", "110", "110"},
      {"25", ConnectionSecurity::kTls, "25", "465", "465"},
      {"25", ConnectionSecurity::kStartTls, "25", "587", "587"},  // not a POP3 port: kept
      {"", ConnectionSecurity::kTls, "995", "465", "465"},
      {"995", ConnectionSecurity::kNone, "110", "995", "995"},
      {"465", ConnectionSecurity::kStartTls, "465", "587", "587"},
      // Without TLS a new account sends to the submission port, not to 25.
      {"465", ConnectionSecurity::kNone, "465", "25", "587"},
      {"", ConnectionSecurity::kNone, "110", "25", "587"},
      {"2525", ConnectionSecurity::kTls, "2525", "2525", "2525"},  // the user's own port stays
      {"abc", ConnectionSecurity::kTls, "abc", "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port + " " + SecurityName(c.security));
    // In these cases a port is replaced only when it is empty or a usual port of the same
    // protocol: 110 or 995 for POP3, 25 or 465 for SMTP. So for "25" with tls the POP3 field stays
    // 25 and the SMTP field becomes 465.
    EXPECT_EQ(Pop3PortForSecurity(c.port, c.security), c.pop3);
    EXPECT_EQ(SmtpPortForSecurity(c.port, c.security), c.smtp);
    EXPECT_EQ(NewAccountSmtpPortForSecurity(c.port, c.security), c.new_account_smtp);
  }
}

}  // namespace
}  // namespace tw
