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
  EXPECT_EQ(contents.find(ScramblePassword("Pa55-word!")), std::string::npos);
}

TEST_F(AccountStoreTest, NamesAreRefusedWhenTakenInAnyCaseOrUnusable) {
  ASSERT_EQ(CreateAccountFromForm(SampleForm("Home")), CreateAccountOutcome::kCreated);
  NewAccountForm second = SampleForm("HOME");
  second.email = "other@example.org";
  second.make_default = false;
  EXPECT_EQ(CreateAccountFromForm(second), CreateAccountOutcome::kDuplicateName);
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
    ASSERT_TRUE(RemoveFile(AppLocations().accounts_file) || !FileExists(AppLocations().accounts_file));
    NewAccountForm home = SampleForm("Home");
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
  EXPECT_EQ(GetDefaultAccount(), "Home");
}

TEST_F(AccountStoreTest, CheckMailBoxWritesMinusOneAndZero) {
  ASSERT_EQ(CreateAccountFromForm(SampleForm("Home")), CreateAccountOutcome::kCreated);
  IniFile file(AppLocations().accounts_file);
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
  EXPECT_EQ(file.ReadSection("Old"),
            (std::vector<std::string>{"Password", "Email", "Name", "ReplyAddress", "Organization", "POP3Server",
                                      "SMTPServer", "UserID", "POP3Port", "SMTPPort", "LeaveMailOnServer",
                                      "DoNotCheckMail", "SignatureToUse"}));
}

TEST_F(AccountStoreTest, UnreadablePasswordReadsAsEmpty) {
  IniFile file(AppLocations().accounts_file);
  file.WriteString("Copied", "Password", std::string(kProtectedPrefix) + "bm90IG91ciBrZXk=");
  EXPECT_EQ(ReadAccount("Copied").Password, "");
  EXPECT_EQ(AccountSignature("Copied"), "");
  file.WriteString("Copied", "SignatureToUse", "Formal");
  EXPECT_EQ(AccountSignature("Copied"), "Formal");
}

}  // namespace
}  // namespace tw
