/*
 * Builds the HTML one input line at a time: leading spaces are turned into entities, the rest is
 * divided around its first web address, and each piece is escaped on its own before the markup is
 * put around it.
 */
#include "mime/text_to_html.h"

#include <algorithm>

namespace tw {
namespace {

std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// The first "http://" or "https://" of the line, or npos.
size_t FindWebAddress(std::string_view line) {
  // npos is the largest size_t, so the minimum is npos only when neither form is found.
  return std::min(line.find("http://"), line.find("https://"));
}

std::string HtmlLine(std::string_view line) {
  size_t blanks = line.find_first_not_of(' ');
  // A line of spaces only becomes all "&nbsp;", with nothing left to escape.
  if (blanks == std::string_view::npos) blanks = line.size();
  std::string html;
  for (size_t i = 0; i < blanks; ++i) html += "&nbsp;";
  line.remove_prefix(blanks);

  size_t address_start = FindWebAddress(line);
  if (address_start == std::string_view::npos) return html + EscapeHtml(line);
  // The address runs to the next space, punctuation included, or to the end of the line.
  size_t address_end = std::min(line.find(' ', address_start), line.size());
  // Escaped before it goes into the attribute, where a bare quote would end the href.
  std::string address = EscapeHtml(line.substr(address_start, address_end - address_start));
  html += EscapeHtml(line.substr(0, address_start));
  html += "<a\r\nhref=\"" + address + "\">" + address + "</a>";
  html += EscapeHtml(line.substr(address_end));
  return html;
}

}  // namespace

std::vector<std::string> TextToHtml(const std::vector<std::string>& lines) {
  std::vector<std::string> html = {"<html>", "<body>"};
  html.reserve(lines.size() + 2);
  for (size_t i = 0; i < lines.size(); ++i) html.push_back((i > 0 ? "<br>" : "") + HtmlLine(lines[i]));
  return html;
}

}  // namespace tw
