#include "mainwindow/rewrap.h"

namespace tw {

std::vector<std::string> RewrapBody(const std::vector<std::string>& body) {
  std::string text;
  for (const std::string& line : body) text += line + "\r\n";

  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t line_break = text.find("\r\n", start);
    size_t blank = text.find(' ', start + kRewrapWidth - 1);
    // A break always ends a line, even when the blank to cut at comes after
    // it: cutting there would put a line break inside a line.
    if (line_break != std::string::npos && (blank == std::string::npos || line_break < blank)) {
      lines.push_back(text.substr(start, line_break - start));
      start = line_break + 2;
    } else if (blank != std::string::npos) {
      lines.push_back(text.substr(start, blank - start));
      start = blank + 1;
    } else {
      lines.push_back(text.substr(start));
      return lines;
    }
  }
}

}  // namespace tw
