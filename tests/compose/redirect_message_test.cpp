/*
 * Redirects a stored message into the Unsent mailbox and compares the copy with the original.
 * SetUp writes two accounts and puts one message, received by Work, into the inbox. Redirect then
 * runs RedirectMessage on a key, and Stored fetches the copy by the key in the result. The tests
 * cover which fields the copy keeps, which account signs the added Resent- lines, and the cases
 * where nothing may be stored.
 */
#include "compose/redirect_message.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/options.h"
#include "compose/composition_record.h"
#include "mime/text_helpers.h"
#include "rules/mailbox_paths.h"
#include "store/store_fixture.h"
#include "tasks/send_redirect_headers.h"

namespace tw {
namespace {

using Keys = std::vector<std::string>;

class RedirectMessageTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    IniFile accounts(AppLocations().accounts_file);
    accounts.WriteString("Home", "Name", "Alice Home");
    accounts.WriteString("Home", "Email", "alice@home.example.org");
    accounts.WriteString("Work", "Name", "Alice Work");
    accounts.WriteString("Work", "Email", "alice@work.example.org");
    inbox_ = mail_root_ + kInboxMailbox;
    unsent_ = mail_root_ + kUnsentMailbox;
    attachment_ = home_.File("figures.csv");
    testing::WriteTestFile(attachment_, "1,2\r\n");
    Store(inbox_, "TW35Msg_7", Received("Work"));
  }

  // Builds the same message on every call apart from the account, so a test can call it again to
  // get the expected values without reading the inbox.
  cTW3Message Received(const std::string& account) const {
    cTW3Message message = Message("Figures", false);
    message.From = "Bob <bob@example.net>";
    message.FromName = "Bob";
    message.FromAddress = "bob@example.net";
    message.SendTo = "alice@work.example.org";
    message.CC = "carol@example.org";
    message.BCC = "dave@example.org";
    message.ReplyTo = "bob-replies@example.net";
    message.MessageID = "<first@origin>";
    message.Account = account;
    message.DateTime = 46000.5;
    message.HasAttachments = true;
    message.Attachments = {attachment_};
    message.Headers = {"Received: from origin", "From: Bob <bob@example.net>", "Subject: Figures"};
    return message;
  }

  // The ASSERT macros leave only this helper, not the calling test. A failed store is recorded
  // here, and the test goes on to its own checks.
  void Store(const std::string& path, const std::string& key, const cTW3Message& message) {
    TQDB* mailbox = nullptr;
    std::string used;
    ASSERT_TRUE(data_.OpenMailbox(path, "test", mailbox));
    ASSERT_TRUE(data_.AddMessage(*mailbox, message, key, used));
    ASSERT_TRUE(data_.ReleaseMailbox(mailbox));
  }

  cTW3Message Stored(const std::string& path, const std::string& key) {
    TQDB* mailbox = nullptr;
    cTW3Message message;
    EXPECT_TRUE(data_.OpenMailbox(path, "test", mailbox));
    EXPECT_TRUE(data_.FetchMessage(*mailbox, key, -1, true, message));
    data_.ReleaseMailbox(mailbox);
    return message;
  }

  RedirectResult Redirect(const std::string& key, const std::string& account = "") {
    // An empty account leaves the choice to the redirect itself, which then goes by the message
    // and the default account.
    return RedirectMessage(data_, nullptr, RedirectRequest{inbox_, key, "erin@example.org,frank@example.org", account},
                           RedirectAction::kPutInUnsent);
  }

  std::string inbox_, unsent_, attachment_;
};

TEST_F(RedirectMessageTest, TheCopyInUnsentKeepsEverythingButItsRecipients) {
  for (bool full_redirect : {true, false}) {
    SCOPED_TRACE(full_redirect ? "FullRedirect on" : "FullRedirect off");
    // The option is written before the redirect because it decides whether CC and BCC are carried
    // over. To is replaced in either case.
    OptionsFile().WriteBool("Message", "FullRedirect", full_redirect);
    RedirectResult result = Redirect("TW35Msg_7");
    ASSERT_TRUE(result.stored);
    EXPECT_FALSE(result.queued);
    cTW3Message original = Received("Work");
    cTW3Message copy = Stored(unsent_, result.key);
    EXPECT_EQ(copy.SendTo, "erin@example.org,frank@example.org");
    EXPECT_EQ(copy.CC, full_redirect ? original.CC : "");
    EXPECT_EQ(copy.BCC, full_redirect ? original.BCC : "");
    // Pointers to members let one check cover the text fields that must come over unchanged.
    for (auto field : {&cTW3Message::From, &cTW3Message::FromName, &cTW3Message::FromAddress, &cTW3Message::Subject,
                       &cTW3Message::ReplyTo, &cTW3Message::MessageID, &cTW3Message::Account})
      EXPECT_EQ(copy.*field, original.*field);
    EXPECT_EQ(copy.Body, original.Body);
    EXPECT_EQ(copy.Attachments, original.Attachments);
    EXPECT_TRUE(copy.HasAttachments);
    EXPECT_FALSE(copy.IsRead);
    EXPECT_DOUBLE_EQ(copy.DateTime, original.DateTime);
    // The original lines follow the redirect block unchanged.
    ASSERT_EQ(copy.Headers.size(), original.Headers.size() + 4);
    // The redirect block takes the first four header lines, so the original ones start at index 4.
    EXPECT_EQ(Keys(copy.Headers.begin() + 4, copy.Headers.end()), original.Headers);
    // Name and address come from the Work section of the accounts file, since no account was
    // chosen and Work received the message.
    EXPECT_EQ(copy.Headers[1], "Resent-From: Alice Work <alice@work.example.org>");
    EXPECT_EQ(copy.Headers[2], "Resent-To: erin@example.org,frank@example.org");
    // Only the start and the domain of the ID are checked; the part between them is not fixed by
    // this test.
    EXPECT_EQ(copy.Headers[3].rfind("Resent-Message-ID: <", 0), 0u);
    EXPECT_NE(copy.Headers[3].find("@work.example.org>"), std::string::npos);
    EXPECT_EQ(RedirectingAddress(copy.Headers), "alice@work.example.org");
  }
  // Each pass of the loop stored a copy of its own under a new key, and the message in the inbox
  // still has its first recipient.
  EXPECT_EQ(KeysInFile(unsent_).size(), 2u);
  EXPECT_EQ(Stored(inbox_, "TW35Msg_7").SendTo, "alice@work.example.org");
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(RedirectMessageTest, TheRedirectingAccountFollowsTheMessageOrTheChoice) {
  // No section of the accounts file is called Gone, so this message names an account that no
  // longer exists.
  Store(inbox_, "TW35Msg_8", Received("Gone"));
  IniFile(AppLocations().options_file).WriteString("Accounts", "DefaultAccount", "Home");
  struct Case {
    const char* key;
    const char* chosen;
    const char* account;
  };
  const Case cases[] = {
      {"TW35Msg_7", "", "Work"},  // the account that received it
      {"TW35Msg_8", "", "Home"},  // that account is gone: the default one
      {"TW35Msg_7", "home", "Home"},
  };
  for (const Case& each : cases) {
    RedirectResult result = Redirect(each.key, each.chosen);
    ASSERT_TRUE(result.stored) << each.key;
    cTW3Message copy = Stored(unsent_, result.key);
    EXPECT_EQ(copy.Account, each.account) << each.key << " " << each.chosen;
    EXPECT_EQ(RedirectingAddress(copy.Headers), "alice@" + LowerCase(each.account) + ".example.org");
  }
}

TEST_F(RedirectMessageTest, NothingIsStoredWhenTheMessageOrAnAccountIsMissing) {
  // A key that is not in the mailbox fails without a message, whereas a missing account, tested
  // next, is reported.
  EXPECT_FALSE(Redirect("TW35Msg_404").stored);
  EXPECT_TRUE(errors_.errors.empty());

  // Without the accounts file neither the receiving account nor a default one can be found.
  std::remove(AppLocations().accounts_file.c_str());
  EXPECT_FALSE(Redirect("TW35Msg_7").stored);
  EXPECT_EQ(errors_.errors, Keys{kNoRedirectAccountText});
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
}

}  // namespace
}  // namespace tw
