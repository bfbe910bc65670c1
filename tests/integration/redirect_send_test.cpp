// Redirecting a received message, checked at the real SMTP server of
// tests/peers: the envelope comes from the redirecting account, the
// recipients follow FullRedirect, the message keeps its first sender and
// gains the Resent-* fields, and no field the writer writes goes out twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/options.h"
#include "compose/composition_record.h"
#include "compose/redirect_message.h"
#include "integration/peer_environment.h"
#include "mime/text_helpers.h"
#include "support/smtp_spool.h"
#include "tasks/send_fixture.h"

namespace tw {
namespace {

using Keys = std::vector<std::string>;
using Recipients = std::vector<std::vector<std::string>>;

// Redirects a stored message and checks the result in the unsent record, the sent copy and the
// server's spool. tag_ ties these together: it is part of every address Address() makes and of the
// test's mailbox key, so it must be set before Received() is called and stay the same until the
// spool has been read.
class RedirectSendTest : public testing::SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    TW_REQUIRE_PEER(peer_);
    std::random_device random;
    tag_ = std::to_string(random()) + std::to_string(random());
    AddAccount("Spool", std::stoi(peer_.port));
    inbox_ = mail_root_ + kInboxMailbox;
  }

  // Stores Received() in the Inbox under `key`.
  void StoreReceived(const std::string& key) {
    TQDB* mailbox = nullptr;
    std::string used;
    ASSERT_TRUE(data_.OpenMailbox(inbox_, "test", mailbox));
    ASSERT_TRUE(data_.AddMessage(*mailbox, Received(), key, used));
    // The test looks the message up by this key later.
    ASSERT_EQ(used, key);
    ASSERT_TRUE(data_.ReleaseMailbox(mailbox));
  }

  std::string Address(const std::string& user) const { return user + "-" + tag_ + "@example.org"; }

  // A message as the get-mail task stores it: its whole header block kept.
  cTW3Message Received() const {
    cTW3Message message = Outgoing("Spool", "alice@Spool.example.org", "Quarterly figures");
    message.From = "Bob Original <" + Address("bob") + ">";
    message.CC = Address("carol");
    message.BCC = Address("dave");
    message.IsRead = false;
    // From must be set before this, since a line here quotes it. Carol and Dave appear in no
    // header line, only in the CC and BCC fields.
    message.Headers = {"Received: from origin.example.net",
                       "\tby mx.example.org; Mon, 7 Dec 2026 09:00:00 +0100",
                       "From: " + message.From,
                       "To: alice@Spool.example.org",
                       "Subject: Quarterly figures",
                       "Message-ID: <first-" + tag_ + "@origin.example.net>",
                       "Content-Type: multipart/alternative;",
                       "\tboundary=\"first-boundary\"",
                       "X-Original: kept"};
    return message;
  }

  // Uses EXPECT because gtest's ASSERT macros do not compile in a function that returns a value.
  cTW3Message Stored(const std::string& path, const std::string& key) {
    TQDB* mailbox = nullptr;
    cTW3Message message;
    EXPECT_TRUE(data_.OpenMailbox(path, "test", mailbox));
    EXPECT_TRUE(data_.FetchMessage(*mailbox, key, -1, true, message));
    data_.ReleaseMailbox(mailbox);
    return message;
  }

  // Matches at the start of a line, ignoring case: "From:" counts "From: Bob" but not
  // "Resent-From: Alice". Body lines are searched too.
  static size_t Count(const std::string& content, const std::string& field) {
    size_t count = 0;
    for (const std::string& line : SplitIntoLines(content))
      if (LowerCase(line).starts_with(LowerCase(field))) ++count;
    return count;
  }

  testing::SmtpPeer peer_;
  std::string tag_;
  std::string inbox_;
};

struct RedirectCase {
  bool full_redirect;
  RedirectAction action;
  // The recipients of each transaction, by the users' names.
  std::vector<std::vector<std::string>> transactions;
};

TEST_F(RedirectSendTest, ReachesTheServerFromTheRedirectingAccount) {
  // The new addresses share one transaction; with FullRedirect on, the first message's Cc and Bcc
  // get one each. Names within a transaction must be listed alphabetically, because the received
  // lists are sorted and these are not.
  const RedirectCase cases[] = {
      {true, RedirectAction::kSendNow, {{"erin", "frank"}, {"carol"}, {"dave"}}},
      {false, RedirectAction::kPutInUnsent, {{"erin", "frank"}}},
  };
  const std::string run_tag = tag_;
  for (const RedirectCase& each : cases) {
    SCOPED_TRACE(each.full_redirect ? "FullRedirect on" : "FullRedirect off");
    // Both cases share the mailboxes and the spool, so each gets its own tag, built from the run's
    // tag: 123 gives 123on, then 123off.
    tag_ = run_tag + (each.full_redirect ? "on" : "off");
    const std::string key = "TW35Msg_" + tag_;
    StoreReceived(key);
    // Must come before RedirectMessage, whose stored record already has its Cc filled or empty
    // accordingly.
    OptionsFile().WriteBool("Message", "FullRedirect", each.full_redirect);
    RedirectRequest request{inbox_, key, Address("erin") + ", " + Address("frank"), ""};
    RedirectResult result = RedirectMessage(data_, &Registry(), request, each.action);
    ASSERT_TRUE(result.stored);
    EXPECT_EQ(result.queued, each.action == RedirectAction::kSendNow);

    // Read before the tasks run, because after the send the unsent file is expected to be empty.
    cTW3Message waiting = Stored(unsent_, result.key);
    EXPECT_EQ(waiting.From, "Bob Original <" + Address("bob") + ">");
    EXPECT_EQ(waiting.SendTo, request.addresses);
    EXPECT_EQ(waiting.CC, each.full_redirect ? Address("carol") : "");
    // The second case starts with the first one's message already filed, so the new key is the one
    // missing from this list.
    Keys filed_before = KeysInFile(sent_items_);
    if (each.action == RedirectAction::kPutInUnsent) {
      EXPECT_FALSE(Registry().AnySending());
      SendAll();
    } else {
      RunTasks();
    }
    // front() is evaluated only if the expectation fails, so only when there is an element.
    EXPECT_TRUE(errors_.errors.empty()) << errors_.errors.front();
    EXPECT_EQ(KeysInFile(unsent_), Keys{});
    Keys filed = KeysInFile(sent_items_);
    ASSERT_EQ(filed.size(), filed_before.size() + 1);
    for (const std::string& filed_key : filed)
      if (std::find(filed_before.begin(), filed_before.end(), filed_key) == filed_before.end())
        EXPECT_EQ(Stored(sent_items_, filed_key).From, "Bob Original <" + Address("bob") + ">");
    EXPECT_EQ(Stored(inbox_, key).Headers, Received().Headers);

    std::vector<testing::Delivery> deliveries =
        testing::SpoolDeliveries(peer_.spool, tag_, each.transactions.size());
    Recipients got, expected;
    for (const testing::Delivery& delivery : deliveries) {
      got.push_back(delivery.rcpt_tos);
      std::sort(got.back().begin(), got.back().end());
      // The envelope sender is the account's address although From: stays Bob's, so bounces go to
      // the redirecting account.
      EXPECT_EQ(delivery.mail_from, "alice@Spool.example.org");
      const std::string& content = delivery.content;
      EXPECT_NE(content.find("From: Bob Original <" + Address("bob") + ">"), std::string::npos);
      EXPECT_NE(content.find("Resent-From: Alice Spool <alice@Spool.example.org>"), std::string::npos);
      EXPECT_NE(content.find("Resent-To: " + request.addresses), std::string::npos);
      EXPECT_NE(content.find("Resent-Message-ID: <"), std::string::npos);
      EXPECT_NE(content.find("X-Original: kept"), std::string::npos);
      EXPECT_EQ(Count(content, "Resent-Date: "), 1u);
      // The stored headers hold all of these except Date:, so copying them beside the writer's own
      // would give a count of 2.
      for (const char* once : {"From:", "To:", "Subject:", "Message-ID:", "Content-Type:", "Date:"})
        EXPECT_EQ(Count(content, once), 1u) << once;
      // The old boundary sits on a continuation line, which Count cannot match by field name; it
      // must go together with its Content-Type line.
      EXPECT_EQ(content.find("first-boundary"), std::string::npos);
    }
    for (const auto& users : each.transactions) {
      expected.emplace_back();
      for (const std::string& user : users) expected.back().push_back(LowerCase(Address(user)));
    }
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
}  // namespace tw
