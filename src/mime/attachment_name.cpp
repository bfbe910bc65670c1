/*
 * Turns a given name or a message subject into a file name. CleanAttachmentName drops characters
 * first, so its later checks see what is really left.
 */
#include "mime/attachment_name.h"

#include <string_view>

namespace tw {
namespace {

constexpr std::string_view kIllegalCharacters = "\\/:*?\"<>|";
constexpr size_t kMaxKeptExtension = 16;

bool IsKept(char c) {
  // As a signed char, a UTF-8 byte above 127 would be negative and fail the test against 32.
  auto code = static_cast<unsigned char>(c);
  return code >= 32 && code != 127 && kIllegalCharacters.find(c) == std::string_view::npos;
}

// Also true for an empty name.
bool IsDotsOnly(const std::string& name) { return name.find_first_not_of('.') == std::string::npos; }

std::string Shortened(const std::string& name) {
  size_t dot = name.rfind('.');
  std::string extension;
  // The length counts the dot; a longer ending is cut like the rest of the name.
  if (dot != std::string::npos && name.size() - dot <= kMaxKeptExtension) extension = name.substr(dot);
  return name.substr(0, kMaxAttachmentNameLength - extension.size()) + extension;
}

}  // namespace

std::string CleanAttachmentName(const std::string& name) {
  std::string clean;
  for (char c : name)
    if (IsKept(c)) clean += c;
  if (IsDotsOnly(clean)) return std::string();  // "." and ".." name folders, not files
  if (clean.size() > kMaxAttachmentNameLength) clean = Shortened(clean);
  return clean;
}

std::string HtmlNameFromSubject(const std::string& subject) {
  size_t component = subject.find_last_of("/\\:");
  size_t dot = subject.rfind('.');
  // Only a dot after the last separator starts an extension: "Re: v1.2" becomes "Re: v1.html", but
  // "a.b/c" becomes "a.b/c.html".
  bool has_extension = dot != std::string::npos && (component == std::string::npos || dot > component);
  return (has_extension ? subject.substr(0, dot) : subject) + ".html";
}

}  // namespace tw
