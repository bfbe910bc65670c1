#include "mainwindow/message_display.h"

#include <gtest/gtest.h>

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
  ViewContent scanned = ViewContentFor(message, true);
  EXPECT_TRUE(scanned.is_html);
  EXPECT_NE(scanned.text.find("href=\"http://example.org/x\""), std::string::npos) << scanned.text;
  ViewContent plain = ViewContentFor(message, false);
  EXPECT_FALSE(plain.is_html);
  EXPECT_EQ(plain.text, "see http://example.org/x now");
}

TEST(MessageDisplayTest, HtmlMailIsShownAsItIsEitherWay) {
  cTW3Message message = Plain({"<p>Hi</p>", "<b>there</b>"}, true);
  for (bool scan : {true, false}) {
    ViewContent content = ViewContentFor(message, scan);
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

}  // namespace
}  // namespace tw
