#include "mainwindow/message_display.h"

#include <gtest/gtest.h>

#include "mainwindow/message_summary.h"
#include "mime/pim_msg.h"
#include "mime/text_helpers.h"
#include "rules/received_message_conversion.h"

namespace tw {
namespace {

cTW3Message Plain(std::vector<std::string> body, bool html = false) {
  cTW3Message message;
  tw3m_Init(message);
  message.Body = std::move(body);
  message.IsHTML = html;
  return message;
}

TEST(MessageDisplayTest, PlainTextIsLinkedOnlyWhenScanning) {
  cTW3Message message = Plain({"see http://example.org/x now"});
  ViewContent scanned = ViewContentFor(message, true, false);
  EXPECT_TRUE(scanned.is_html);
  EXPECT_NE(scanned.text.find("href=\"http://example.org/x\""), std::string::npos) << scanned.text;
  ViewContent plain = ViewContentFor(message, false, false);
  EXPECT_FALSE(plain.is_html);
  EXPECT_EQ(plain.text, "see http://example.org/x now");
}

TEST(MessageDisplayTest, HtmlMailIsShownAsItIsEitherWay) {
  cTW3Message message = Plain({"<p>Hi</p>", "<b>there</b>"}, true);
  for (bool scan : {true, false}) {
    ViewContent content = ViewContentFor(message, scan, false);
    EXPECT_TRUE(content.is_html);
    EXPECT_EQ(content.text, "<p>Hi</p>\r\n<b>there</b>");
  }
}

// A plain-text message cannot bring markup of its own into the view.
TEST(MessageDisplayTest, MarkupInPlainTextStaysText) {
  ViewContent content = ScanForLinks(Plain({"<script>alert(1)</script> <img src=http://x/y.png>"}));
  EXPECT_EQ(content.text.find("<script>"), std::string::npos) << content.text;
  EXPECT_EQ(content.text.find("<img"), std::string::npos) << content.text;
}

// A received message as the mailbox keeps it.
cTW3Message Received(const std::string& content_type, const std::string& body) {
  TPimMsg parsed;
  parsed.RawMail = SplitIntoLines("Subject: s\nContent-Type: " + content_type + "\n\n" + body);
  parsed.ParseRawMail();
  return ConvertToStoredMessage(parsed, "account");
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// What the user meets for each shape of message, with and without "Prefer
// plain text": the form shown (and so printed: HTML prints as the view shows
// it, plain text from the summary) and the body saved as text.
TEST(MessageDisplayTest, OneAlternativeIsShownSavedAndPrinted) {
  const std::string plain = "Content-Type: text/plain\n\nplain words\n";
  const std::string html = "Content-Type: text/html\n\n<p>html words</p>\n";
  const std::string empty_html = "Content-Type: text/html\n\n\n";
  auto alternative = [](const std::string& boundary, const std::vector<std::string>& parts) {
    std::string body;
    for (const std::string& part : parts) body += "--" + boundary + "\n" + part;
    return body + "--" + boundary + "--\n";
  };
  const std::string file =
      "Content-Type: application/pdf; name=a.pdf\nContent-Transfer-Encoding: base64\n\nJVBERg==\n";
  const std::string related = "Content-Type: multipart/related; boundary=r\n\n" +
                              alternative("r", {html, "Content-Type: image/png; name=logo.png\n"
                                                      "Content-Transfer-Encoding: base64\n\niVBORw==\n"});
  struct Case {
    const char* name;
    std::string type;
    std::string body;
    const char* shown_by_default;  // "html words" or "plain words"
    const char* shown_preferring_plain;
    bool has_attachments;
  } cases[] = {
      {"plain and html", "multipart/alternative; boundary=a", alternative("a", {plain, html}), "html words",
       "plain words", false},
      {"html and plain", "multipart/alternative; boundary=a", alternative("a", {html, plain}), "html words",
       "plain words", false},
      {"nested in mixed", "multipart/mixed; boundary=m",
       alternative("m", {"Content-Type: multipart/alternative; boundary=a\n\n" + alternative("a", {plain, html}), file}),
       "html words", "plain words", true},
      {"related inside", "multipart/alternative; boundary=a", alternative("a", {plain, related}), "html words",
       "plain words", true},
      {"only html", "text/html", "<p>html words</p>\n", "html words", "html words", false},
      {"only plain", "text/plain", "plain words\n", "plain words", "plain words", false},
      {"empty html part", "multipart/alternative; boundary=a", alternative("a", {plain, empty_html}), "plain words",
       "plain words", false},
  };
  for (const Case& c : cases) {
    cTW3Message message = Received(c.type, c.body);
    EXPECT_EQ(message.HasAttachments, c.has_attachments) << c.name;
    for (bool prefer_plain : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (prefer_plain ? ", preferring plain text" : ""));
      std::string expected = prefer_plain ? c.shown_preferring_plain : c.shown_by_default;
      bool html_expected = expected == "html words";
      ViewContent shown = ViewContentFor(message, false, prefer_plain);
      EXPECT_EQ(shown.is_html, html_expected);
      EXPECT_EQ(ShowsHtml(message, prefer_plain), html_expected);
      EXPECT_NE(shown.text.find(expected), std::string::npos) << shown.text;
      // One alternative only: never the other one after it.
      EXPECT_EQ(shown.text.find(html_expected ? "plain words" : "html words"), std::string::npos) << shown.text;
      // HTML mail without a plain form is saved as it came.
      if (c.type == "text/html") continue;
      // Saved (and printed, when shown as text): the plain form, never markup.
      for (bool raw_headers : {true, false}) {
        std::string text = Joined(SummaryLines(message, raw_headers));
        EXPECT_NE(text.find("plain words"), std::string::npos) << text;
        EXPECT_EQ(text.find('<'), std::string::npos) << text;
      }
    }
  }
}

// A message stored in both forms keeps both through the mailbox's own form.
TEST(MessageDisplayTest, TheHtmlAlternativeIsWhatTheViewShows) {
  cTW3Message message = Plain({"plain words"});
  message.HtmlAlternative = {"<p>html", "words</p>"};
  EXPECT_EQ(ViewContentFor(message, true, false).text, "<p>html\r\nwords</p>");
  EXPECT_EQ(ViewContentFor(message, false, true).text, "plain words");
  EXPECT_FALSE(ShowsHtml(message, true));
}

}  // namespace
}  // namespace tw
