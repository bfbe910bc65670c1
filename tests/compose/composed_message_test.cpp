/*
 * Checks how the fields of a composition become a message, with the sender data taken from the
 * accounts file. Each case writes that file anew, picks an account by name and looks at the
 * outcome. Account selection is tested by itself first, then the headers and flags of the built
 * message, and last the quoting of sender names.
 */
#include "compose/composed_message.h"

#include <gtest/gtest.h>

#include "support/app_fixture.h"
#include "transport/account_store.h"

namespace tw {
namespace {

class ComposedMessageTest : public testing::AppFixture {
 protected:
  // Replaces the whole file, so accounts of an earlier case do not linger.
  void WriteAccounts(const std::string& text) { testing::WriteTestFile(AppLocations().accounts_file, text); }
};

TEST_F(ComposedMessageTest, AccountSelectionFallsBackToTheDefaultThenTheFirst) {
  WriteAccounts("[Home]\r\nEmail=h@example.org\r\n[Work]\r\nEmail=w@example.org\r\n");
  struct Selection {
    std::string asked, default_account, selected;
  } const cases[] = {
      {"work", "", "Work"},     // letter case ignored, file spelling returned
      {"Gone", "WORK", "Work"}, // the default account's row
      {"Gone", "Gone too", "Home"},
      {"", "", "Home"},
  };
  // Three steps are tried in turn: the asked name, the default account, the first in the file.
  // "Gone" with default "WORK" gives Work; with "Gone too" both miss and Home is left.
  for (const Selection& c : cases) {
    SetDefaultAccount(c.default_account);
    EXPECT_EQ(SelectAccountByName(c.asked), c.selected) << c.asked << " / " << c.default_account;
  }
  WriteAccounts("");
  // With no accounts there is no first one to fall back on, so the name is empty.
  EXPECT_EQ(SelectAccountByName("Work"), "");
}

TEST_F(ComposedMessageTest, SenderComesFromTheAccount) {
  WriteAccounts("[Bare]\r\nEmail=bare@example.org\r\n[Named]\r\nName=Ann Lee\r\nEmail=ann@example.org\r\n"
                "Organization=Corvane\r\nReplyAddress=r@example.org\r\n");
  ComposedFields fields;
  fields.to = "bob@example.org";
  fields.account = "Bare";
  cTW3Message bare = BuildComposedMessage(fields);
  EXPECT_EQ(bare.From, "bare@example.org");
  // An account without an organization adds no empty header for it.
  EXPECT_EQ(bare.Headers, std::vector<std::string>{kMailerVersionHeader});
  EXPECT_FALSE(bare.HasAttachments);
  EXPECT_EQ(bare.ContentType, "Text/Plain");

  fields.account = "Named";
  fields.attachments = {"/tmp/a.pdf"};
  cTW3Message named = BuildComposedMessage(fields);
  EXPECT_EQ(named.From, "Ann Lee <ann@example.org>");
  EXPECT_EQ(named.ReplyTo, "r@example.org");
  EXPECT_EQ(named.Headers, (std::vector<std::string>{kMailerVersionHeader, "Organization: Corvane"}));
  EXPECT_TRUE(named.HasAttachments);
  EXPECT_TRUE(named.IsRead);
}

TEST_F(ComposedMessageTest, SenderNamesWithSpecialsAreQuoted) {
  // Quotes are added just where the name needs them: a comma or a double quote does, a dot or an
  // accented letter does not. Double quotes inside the name get a backslash.
  struct Case {
    std::string name, from;
  } const cases[] = {
      {"José Müller", "José Müller <j@example.org>"},
      {"J. Smith", "J. Smith <j@example.org>"},
      {"Doe, John", "\"Doe, John\" <j@example.org>"},  // unquoted it would be two addresses
      {"Ann \"the boss\" Lee", "\"Ann \\\"the boss\\\" Lee\" <j@example.org>"},
  };
  for (const Case& c : cases) {
    WriteAccounts("[A]\r\nName=" + c.name + "\r\nEmail=j@example.org\r\n");
    ComposedFields fields;
    fields.account = "A";
    EXPECT_EQ(BuildComposedMessage(fields).From, c.from) << c.name;
  }
}

}  // namespace
}  // namespace tw
