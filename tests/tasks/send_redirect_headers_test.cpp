/*
 * Checks how a redirected message gets its Resent- header block and how that block later steers
 * sending. RedirectHeaderLines writes the block, RedirectingAddress reads the account's address
 * back from it, and RedirectedHeaderLines strips the original's fields that would clash with newly
 * written ones. The last test runs BuildOutgoingMsg over the same data, so the block at the top of
 * the stored headers is the one sign that separates a redirect from a composed message.
 */
#include "tasks/send_redirect_headers.h"

#include <gtest/gtest.h>

#include "tasks/send_outgoing_msg.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// Made by the code under test and reused as input below, so when the first test fails, look there
// before the others.
const Lines kBlock = RedirectHeaderLines(
    {"Alice Home <alice@home.example.org>", "erin@example.org", "Tue, 15 Dec 2026 10:00:00 +0100", "<id@home>"});

// Takes the first list by value, so kBlock itself is not extended.
Lines Joined(Lines first, const Lines& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

TEST(SendRedirectHeadersTest, TheBlockNamesTheAccountAndTheNewRecipients) {
  EXPECT_EQ(kBlock, (Lines{"Resent-Date: Tue, 15 Dec 2026 10:00:00 +0100",
                           "Resent-From: Alice Home <alice@home.example.org>", "Resent-To: erin@example.org",
                           "Resent-Message-ID: <id@home>"}));
  // A name that is not ASCII is encoded, the address left readable; a line
  // break typed into a value cannot start a line of its own.
  Lines encoded = RedirectHeaderLines({"J\xC3\xB6rg <j@example.org>", "a@example.org\r\nBcc: x@evil", "d", "<i>"});
  EXPECT_EQ(encoded[1].rfind("Resent-From: =?UTF-8?", 0), 0u) << encoded[1];
  EXPECT_NE(encoded[1].find("<j@example.org>"), std::string::npos);
  for (const std::string& line : encoded) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  // Round trip: the encoded display name must not hinder reading the address back.
  EXPECT_EQ(RedirectingAddress(encoded), "j@example.org");
}

// Position decides: the same block yields alice's address at the top, but an empty string once a
// Received line stands above it. With two blocks the upper Resent-From wins.
TEST(SendRedirectHeadersTest, OnlyALeadingResentBlockMarksARedirect) {
  struct Case {
    const char* name;
    Lines headers;
    std::string address;
  };
  const Case cases[] = {
      {"our block first", Joined(kBlock, {"Received: from x", "From: bob@example.net"}), "alice@home.example.org"},
      {"a later redirect's block above an earlier one",
       Joined({"Resent-From: carol@work.example.org"}, kBlock), "carol@work.example.org"},
      {"folded Resent-From", {"Resent-From: Alice", " <alice@home.example.org>"}, "alice@home.example.org"},
      {"someone else's block below the trace lines", Joined({"Received: from x"}, kBlock), ""},
      {"a composed message", {"X-Mailer-Version: v3.57", "Organization: Home"}, ""},
      {"resent fields without a Resent-From", {"Resent-Date: today", "Resent-To: a@b"}, ""},
      {"no header lines", {}, ""},
  };
  for (const Case& each : cases) EXPECT_EQ(RedirectingAddress(each.headers), each.address) << each.name;
}

// Field names match whatever their case, as "cc:" shows. A folded line shares its field's fate:
// "\tboundary" goes with Content-Type, "\tby mx" stays with Received.
TEST(SendRedirectHeadersTest, FieldsTheWriterWritesAreLeftOutWithTheirContinuations) {
  Lines original = {"Received: from origin", "\tby mx", "From: Bob <bob@example.net>", "To: alice@home.example.org",
                    "cc: carol@example.org", "Subject: Figures", "Date: Mon, 7 Dec 2026 09:00:00 +0100",
                    "Message-ID: <first@origin>", "MIME-Version: 1.0", "Content-Type: multipart/alternative;",
                    "\tboundary=\"b\"", "Content-Transfer-Encoding: 7bit", "X-Priority: 3", "X-Mailer: Other",
                    "Reply-To: bob@example.net", "References: <older@origin>", "X-Original: kept"};
  EXPECT_EQ(RedirectedHeaderLines(Joined(kBlock, original)),
            Joined(kBlock, {"Received: from origin", "\tby mx", "References: <older@origin>", "X-Original: kept"}));
}

TEST(SendRedirectHeadersTest, ARedirectGoesOutFromTheRedirectingAccount) {
  cTW3Message message;
  tw3m_Init(message);
  message.From = "Bob <bob@example.net>";
  message.SendTo = "erin@example.org";
  message.Headers = Joined(kBlock, {"Subject: Figures", "X-Original: kept"});
  TPimMsg redirected;
  BuildOutgoingMsg(message, redirected);
  // The author stays Bob in From, while the envelope sender comes from the block's Resent-From.
  EXPECT_EQ(redirected.From, message.From);
  EXPECT_EQ(redirected.EnvelopeSender, "alice@home.example.org");
  EXPECT_EQ(redirected.ExtraHeaders, Joined(kBlock, {"X-Original: kept"}));

  // Without a leading block nothing is filtered, so even Subject passes through, and the envelope
  // sender stays empty.
  message.Headers = {"X-Mailer-Version: v3.57", "Subject: kept as the composition put it"};
  TPimMsg composed;
  BuildOutgoingMsg(message, composed);
  EXPECT_EQ(composed.EnvelopeSender, "");
  EXPECT_EQ(composed.ExtraHeaders, message.Headers);
}

}  // namespace
}  // namespace tw
