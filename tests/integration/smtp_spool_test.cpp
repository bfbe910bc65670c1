// TPimSMTP against a real SMTP server (aiosmtpd) on 127.0.0.1 that stores
// every transaction with its envelope: recipients per transaction, a "."
// body line, attachments that decode again, a refused recipient.
#include <gtest/gtest.h>

#include <algorithm>

#include "integration/smtp_spool_fixture.h"
#include "mime/pim_msg.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "transport/pim_smtp.h"

namespace tw {
namespace {

using SmtpSpoolTest = SmtpSpoolFixture;

// SendMail makes one transaction for all To recipients and one each for Cc and Bcc, and all three
// carry the same content. The lists are sorted by transaction only, so to1 must also have been
// named to the server before to2.
TEST_F(SmtpSpoolTest, ToCcAndBccArriveOncePerTransaction) {
  TPimSMTP smtp;
  Open(smtp);
  TPimMsg message = Message();
  message.SendTo = "To One <" + Address("to1") + ">, " + Address("to2");
  message.CC = Address("cc");
  message.BCC = Address("bcc");
  ASSERT_TRUE(smtp.SendMail(message));
  smtp.Quit();
  EXPECT_TRUE(errors.empty());

  std::vector<Delivery> deliveries = Deliveries(3);
  ASSERT_EQ(deliveries.size(), 3u);
  std::vector<std::vector<std::string>> recipients;
  for (const Delivery& delivery : deliveries) {
    EXPECT_EQ(delivery.mail_from, Address("alice"));
    EXPECT_EQ(delivery.content, deliveries[0].content);
    recipients.push_back(delivery.rcpt_tos);
  }
  std::sort(recipients.begin(), recipients.end());
  std::vector<std::vector<std::string>> expected = {
      {Address("to1"), Address("to2")}, {Address("cc")}, {Address("bcc")}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(recipients, expected);
  // The contents were found equal above, so looking in the first one shows that no recipient can
  // read the Bcc address.
  EXPECT_EQ(deliveries[0].content.find("bcc-"), std::string::npos);
  EXPECT_NE(deliveries[0].content.find("To: To One <" + Address("to1") + ">"), std::string::npos);
}

// Each message's envelope goes out with the data of the one before it.
TEST_F(SmtpSpoolTest, PipelinedMessagesOnOneConnectionArriveEachOnceAndWhole) {
  constexpr int kCount = 10;
  TPimSMTP smtp;
  Open(smtp);
  // Open only EXPECTs this; without pipelining the test would not exercise what it is for.
  ASSERT_TRUE(smtp.Pipelining());
  std::vector<SmtpOutgoingMail> mails;
  for (int n = 0; n < kCount; ++n) {
    TPimMsg message = Message();
    message.SendTo = Address("to" + std::to_string(n)) + ", " + Address("also" + std::to_string(n));
    message.Subject = "Pipelined " + std::to_string(n);
    message.Text = std::vector<std::string>(200, "a line of the body " + std::to_string(n));
    mails.push_back(smtp.PrepareMail(message));
  }
  // Each call gets a pointer to the mail after it, and the last gets null. The vector is filled
  // before the first send, because a later push_back could move the elements and leave such a
  // pointer dangling.
  for (int n = 0; n < kCount; ++n)
    ASSERT_TRUE(smtp.SendPreparedMail(mails[n], n + 1 < kCount ? &mails[n + 1] : nullptr).sent) << n;
  smtp.Quit();
  EXPECT_TRUE(errors.empty());
  std::vector<Delivery> deliveries = Deliveries(kCount);
  ASSERT_EQ(deliveries.size(), static_cast<size_t>(kCount));
  for (const Delivery& delivery : deliveries) {
    ASSERT_EQ(delivery.rcpt_tos.size(), 2u);
    std::string n = delivery.rcpt_tos[0].substr(2, delivery.rcpt_tos[0].find('-') - 2);
    EXPECT_EQ(delivery.rcpt_tos[1], Address("also" + n));
    EXPECT_NE(delivery.content.find("Subject: Pipelined " + n + "\r\n"), std::string::npos);
    size_t lines = 0;
    for (size_t at = delivery.content.find("a line of the body " + n + "\r\n"); at != std::string::npos;
         at = delivery.content.find("a line of the body " + n + "\r\n", at + 1))
      ++lines;
    EXPECT_EQ(lines, 200u);
  }
}

TEST_F(SmtpSpoolTest, DotLinesAndAttachmentsArriveIntact) {
  std::string attachment_path = MakeTempFile("tw-attach-");
  ASSERT_FALSE(attachment_path.empty());
  std::string bytes;
  // 7919 is odd, so the low byte runs through all 256 values in every 256 steps (0, 239, 222,
  // ...), NUL, CR and LF among them.
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) & 0xff);
  ASSERT_TRUE(WriteFileAtomically(attachment_path, bytes));

  TPimSMTP smtp;
  Open(smtp);
  TPimMsg message = Message();
  // A lone "." ends the DATA phase in SMTP, so the sender has to double a leading dot and the
  // server takes one off again: "..two" travels as "...two".
  message.Text = {"before", ".", "..two", "after"};
  message.AttachedFiles.Add(attachment_path);
  ASSERT_TRUE(smtp.SendMail(message));
  smtp.Quit();
  RemoveFile(attachment_path);

  std::vector<Delivery> deliveries = Deliveries(1);
  ASSERT_EQ(deliveries.size(), 1u);
  std::vector<std::string> lines = SplitIntoLines(deliveries[0].content);
  auto before = std::find(lines.begin(), lines.end(), "before");
  ASSERT_NE(before, lines.end());
  // Makes before + 3 a valid element to read below.
  ASSERT_GE(lines.end() - before, 4);
  EXPECT_EQ(*(before + 1), ".");
  EXPECT_EQ(*(before + 2), "..two");
  EXPECT_EQ(*(before + 3), "after");

  TPimMsg received;
  received.RawMail = lines;
  received.ParseRawMail();
  ASSERT_EQ(received.AttachedFiles.Count(), 1);
  ASSERT_TRUE(received.AttachedFiles[0].Data.has_value());
  EXPECT_EQ(*received.AttachedFiles[0].Data, bytes);
}

// The "refused-" prefix is what the expected 550 depends on. The refusal ends the connection, so
// there is no Quit and the Cc transaction must leave nothing in the spool.
TEST_F(SmtpSpoolTest, RefusedRecipientGivesTheServersCodeAndText) {
  TPimSMTP smtp;
  Open(smtp);
  TPimMsg message = Message();
  message.SendTo = "refused-" + Address("x");
  message.CC = Address("cc");
  EXPECT_FALSE(smtp.SendMail(message));
  EXPECT_TRUE(smtp.Failed());
  EXPECT_FALSE(smtp.Connected());
  EXPECT_EQ(errors, std::vector<std::string>{"550 5.1.1 Mailbox unavailable"});
  EXPECT_TRUE(Deliveries(0).empty());
}

// To goes out before Cc, and an accepted transaction cannot be taken back. So sent is false
// although the To recipient has the mail, and only the outcome of each transaction tells who was
// reached.
TEST_F(SmtpSpoolTest, RefusedCcLeavesTheAcceptedToTransactionOnRecord) {
  TPimSMTP smtp;
  Open(smtp);
  TPimMsg message = Message();
  message.CC = "refused-" + Address("cc");
  SmtpSendResult result = smtp.SendMailReport(message);
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.to.outcome, SmtpTransactionOutcome::kAccepted);
  EXPECT_EQ(result.cc.outcome, SmtpTransactionOutcome::kRefused);
  EXPECT_EQ(result.cc.reply_code, "550");
  EXPECT_EQ(result.bcc.outcome, SmtpTransactionOutcome::kNotTried);  // the connection ended with the refusal
  std::vector<Delivery> deliveries = Deliveries(1);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].rcpt_tos, std::vector<std::string>{Address("to")});
}

}  // namespace
}  // namespace tw
