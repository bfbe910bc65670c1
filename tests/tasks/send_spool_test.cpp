// The send task against the real SMTP server of tests/peers (aiosmtpd), whose
// spool keeps each transaction's envelope and data: every recipient list
// reaches the envelope, the Bcc header never travels, dot lines and
// attachments arrive intact, and the message is filed once, where the
// outgoing rules say.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "integration/peer_environment.h"
#include "mime/pim_msg.h"
#include "mime/raw_mail.h"
#include "mime/text_helpers.h"
#include "rules/outgoing_rule.h"
#include "rules/outgoing_rules.h"
#include "support/smtp_spool.h"
#include "tasks/send_fixture.h"

namespace tw {
namespace {

using Keys = std::vector<std::string>;

using testing::Delivery;

class SendSpoolTest : public testing::SendFixture {
 protected:
  // The peer has to be filled in before its port is read, because std::stoi throws on an empty
  // string.
  void SetUp() override {
    SendFixture::SetUp();
    TW_REQUIRE_PEER(peer_);
    std::random_device random;
    // The spool is shared, so the random tag goes into this test's addresses and later picks out
    // its own transactions.
    tag_ = std::to_string(random()) + std::to_string(random());
    AddAccount("Spool", std::stoi(peer_.port));
  }

  std::string Address(const std::string& local) const { return local + "-" + tag_ + "@example.org"; }

  // This test's transactions in the shared spool; waits (bounded) for `expected`.
  std::vector<Delivery> Deliveries(size_t expected) const {
    return testing::SpoolDeliveries(peer_.spool, tag_, expected);
  }

  testing::SmtpPeer peer_;
  std::string tag_;
};

TEST_F(SendSpoolTest, EveryListReachesTheEnvelopeAndTheMessageIsFiledOnce) {
  std::string attachment = home_.File("photo.bin");
  std::string bytes;
  // The i / 13 term keeps the bytes from simply repeating every 256. The values start 0x00, 0xEF,
  // so the data is binary, and the largest product, about 554 million, still fits an int.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 7919 + i / 13) & 0xff);
  testing::WriteTestFile(attachment, bytes);

  cTW3Message message = Outgoing("Spool", "To One <" + Address("to1") + ">, " + Address("to2"), "Spool send");
  message.From = "Alice <" + Address("alice") + ">";
  message.CC = Address("cc");
  message.BCC = Address("bcc");
  message.Body = {"before", ".", "..two", ".three", "after"};
  message.HasAttachments = true;
  message.Attachments = {attachment};
  Queue({{"TW35Msg_1", message}});
  SendAll();

  // The streamed front() is evaluated only when the expectation fails, that is, when there is an
  // error to show.
  EXPECT_TRUE(Observer().errors.empty()) << Observer().errors.front();
  std::vector<Delivery> deliveries = Deliveries(3);
  // Three lists, To, Cc and Bcc, make three transactions. This has to be an ASSERT because
  // deliveries[0] is read below.
  ASSERT_EQ(deliveries.size(), 3u);
  std::vector<std::vector<std::string>> envelopes;
  for (const Delivery& delivery : deliveries) {
    EXPECT_EQ(delivery.mail_from, Address("alice"));
    // Equal content everywhere lets the checks further down look at the first delivery alone.
    EXPECT_EQ(delivery.content, deliveries[0].content);
    envelopes.push_back(delivery.rcpt_tos);
  }
  // Both sides are sorted, so the order in which the transactions arrive does not matter; the
  // order of recipients inside one envelope still does.
  std::sort(envelopes.begin(), envelopes.end());
  std::vector<std::vector<std::string>> expected = {{Address("to1"), Address("to2")}, {Address("cc")}, {Address("bcc")}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(envelopes, expected);

  const std::string& content = deliveries[0].content;
  // Looks for the address itself, which would also reveal a blind recipient leaked under some
  // other header; the next check looks for the header name.
  EXPECT_EQ(content.find("bcc-" + tag_), std::string::npos);
  EXPECT_EQ(LowerCase(content).find("\nbcc:"), std::string::npos);
  EXPECT_NE(content.find("\r\nX-Mailer-Version: v3.57\r\n"), std::string::npos);
  // A lone dot ends the data in SMTP, so a sender doubles leading dots and the server removes one.
  // Finding "." and "..two" unchanged shows that this happened exactly once, and that "after" was
  // not cut off.
  EXPECT_NE(content.find("\r\nbefore\r\n.\r\n..two\r\n.three\r\nafter\r\n"), std::string::npos);

  // Read back as a received message, the attachment is the file's bytes.
  TPimMsg received;
  received.RawMail = SplitWithinLineBudget(content);
  received.ParseRawMail();
  ASSERT_EQ(received.AttachedFiles.Count(), 1);
  EXPECT_EQ(received.AttachedFiles[0].FileName, "photo.bin");
  // Missing data compares as an empty string and fails here instead of throwing.
  EXPECT_EQ(received.AttachedFiles[0].Data.value_or(""), bytes);

  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_1"});
  EXPECT_EQ(Observer().sent, Keys{"TW35Msg_1"});
}

TEST_F(SendSpoolTest, AnOutgoingRuleChoosesWhereTheSentMessageGoes) {
  // The archive starts out empty, so a key found there at the end was put there by this send.
  Seed(mail_root_ + "Archive.twm", {});
  cOutgoingRule rule;
  rule.CriteriaField = 1;  // Subject
  rule.CriteriaType = 2;   // contains
  rule.Criteria = "invoice";
  rule.ActionType = kOutgoingMoveTo;
  rule.MoveDestination = "Archive.twm";
  LoadOutgoingRules();
  ASSERT_TRUE(AddOutgoingRule(rule));
  Queue({{"TW35Msg_1", Outgoing("Spool", Address("to"), "March invoice")},
         {"TW35Msg_2", Outgoing("Spool", Address("to"), "Lunch")}});
  SendAll();

  // Both messages go out; the rule affects only where they are filed afterwards.
  EXPECT_EQ(Deliveries(2).size(), 2u);
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  // "March invoice" contains the criteria and moves to the archive without a second copy in the
  // sent items; "Lunch" does not match and takes the default place.
  EXPECT_EQ(KeysInFile(mail_root_ + "Archive.twm"), Keys{"TW35Msg_1"});
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_2"});
}

}  // namespace
}  // namespace tw
