/*
 * Checks the step between parsing a received message and applying rules to it. Parsed() turns raw
 * lines into a TPimMsg, and ConvertToStoredMessage makes from it and an account name the
 * cTW3Message whose fields the tests compare. One message has every header filled in, the other
 * lacks a date and carries an attachment.
 */
#include "rules/received_message_conversion.h"

#include <gtest/gtest.h>

#include "mime/internet_date.h"

namespace tw {
namespace {

// RawMail has to be filled before ParseRawMail runs, since that call takes no argument and works
// on the object's own lines.
TPimMsg Parsed(std::vector<std::string> lines) {
  TPimMsg message;
  message.RawMail = std::move(lines);
  message.ParseRawMail();
  return message;
}

TEST(ReceivedMessageConversionTest, FillsTheRecordTheRulesLookAt) {
  TPimMsg parsed = Parsed({
      "From: Jane Doe <jane@example.org>",
      "Sender: list-bounces@example.org",
      "To: me@example.org",
      "Cc: boss@example.org",
      "Reply-To: replies@example.org",
      "Subject: Invoice 42",
      "Message-ID: <42@example.org>",
      "Date: Sat, 15 Apr 2000 09:05:03 +0200",
      "Content-Type: text/html; charset=us-ascii",
      "",
      "<p>Hello</p>",
      "",
      "bye",
  });
  cTW3Message message = ConvertToStoredMessage(parsed, "Work");
  EXPECT_EQ(message.From, "Jane Doe <jane@example.org>");
  EXPECT_EQ(message.FromName, "Jane Doe");
  EXPECT_EQ(message.FromAddress, "jane@example.org");
  EXPECT_EQ(message.Subject, "Invoice 42");
  EXPECT_EQ(message.SendTo, "me@example.org");
  // CC, ReplyTo and Sender are compared with the parser's own values, so these checks cover the
  // copying and not the parser's format.
  EXPECT_EQ(message.CC, parsed.CC);
  EXPECT_EQ(message.ReplyTo, parsed.ReplyTo);
  EXPECT_EQ(message.Sender, parsed.Sender);
  EXPECT_EQ(message.MessageID, "<42@example.org>");
  EXPECT_EQ(message.Account, "Work");
  // The type is stored in upper case and without its charset parameter.
  EXPECT_EQ(message.ContentType, "TEXT/HTML");
  EXPECT_TRUE(message.IsHTML);
  EXPECT_FALSE(message.IsRead);
  EXPECT_FALSE(message.HasAttachments);
  // Both sides come from the same date text, so this shows that the Date header is used, not that
  // its offset is worked out correctly.
  EXPECT_DOUBLE_EQ(message.DateTime, ParseInternetDate("Sat, 15 Apr 2000 09:05:03 +0200"));
  EXPECT_EQ(message.Body, parsed.Text);
  // Nine header lines, From to Content-Type; the empty line that ends them is not counted.
  EXPECT_EQ(message.Headers.size(), 9u);
  EXPECT_TRUE(message.Attachments.empty());
}

TEST(ReceivedMessageConversionTest, MissingDateIsZeroAndAttachmentsAreFlagged) {
  TPimMsg parsed = Parsed({
      "From: bare@example.org",
      "Content-Type: multipart/mixed; boundary=\"XX\"",
      "",
      "--XX",
      "Content-Type: text/plain",
      "",
      "see attached",
      "--XX",
      "Content-Type: application/pdf; name=\"report.pdf\"",
      "Content-Transfer-Encoding: base64",
      "",
      "JVBERi0xLjQK",
      "--XX--",
  });
  // Stops here if the parser found no attachment, since the flag checked below would then prove
  // nothing about the conversion.
  ASSERT_EQ(parsed.AttachedFiles.Count(), 1);
  cTW3Message message = ConvertToStoredMessage(parsed, "Home");
  EXPECT_EQ(message.DateTime, 0);
  EXPECT_TRUE(message.HasAttachments);
  EXPECT_FALSE(message.IsHTML);
  // With no display name in From, the address serves as the name too.
  EXPECT_EQ(message.FromName, "bare@example.org");
  EXPECT_EQ(message.FromAddress, "bare@example.org");
  EXPECT_TRUE(message.Attachments.empty());  // the files are saved by the caller
}

}  // namespace
}  // namespace tw
