/*
 * Chooses the text a message view receives. ViewContentFor tries the message's own HTML, then the
 * HTML alternative, then the link-scanned body, then the plain body; JoinLines makes one string of
 * whichever wins.
 */
#include "mainwindow/message_display.h"

#include "mime/text_to_html.h"

namespace tw {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

ViewContent ScanForLinks(const cTW3Message& message) {
  if (message.IsHTML) return ViewContent{true, JoinLines(message.Body)};
  return ViewContent{true, JoinLines(TextToHtml(message.Body))};
}

bool ShowsHtml(const cTW3Message& message, bool prefer_plain_text) {
  return message.IsHTML || (!message.HtmlAlternative.empty() && !prefer_plain_text);
}

ViewContent ViewContentFor(const cTW3Message& message, bool scan_for_links, bool prefer_plain_text) {
  if (message.IsHTML) return ViewContent{true, JoinLines(message.Body)};
  // IsHTML is ruled out above, so true here means a non-empty alternative and no preference for
  // plain text.
  if (ShowsHtml(message, prefer_plain_text)) return ViewContent{true, JoinLines(message.HtmlAlternative)};
  if (scan_for_links) return ScanForLinks(message);
  return ViewContent{false, JoinLines(message.Body)};
}

}  // namespace tw
