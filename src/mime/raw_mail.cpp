/*
 * Refuses text whose lines are too many for its bytes, either by counting before the split or by
 * adding up lines already made; both ways end in the same test and the same MimeError.
 */
#include "mime/raw_mail.h"

#include "mime/mime_error.h"
#include "mime/text_helpers.h"

namespace tw {

bool FitsLineBudget(size_t lines, size_t bytes) {
  // The division rounds down: 100000 lines pass with 800000 bytes, but 799999 bytes allow only
  // 99999.
  return lines <= kLinesAlwaysRead || lines <= bytes / kMinBytesPerLine;
}

std::string TooManyLinesText(size_t lines, size_t bytes) {
  return "The message was not read: its " + std::to_string(lines) + " lines in " + std::to_string(bytes) +
         " bytes would take too much memory.";
}

std::vector<std::string> SplitWithinLineBudget(std::string_view text) {
  size_t lines = CountLines(text);
  if (!FitsLineBudget(lines, text.size())) throw MimeError(TooManyLinesText(lines, text.size()));
  return SplitIntoLines(text);
}

void CheckLineBudget(const std::vector<std::string>& lines) {
  size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size() + 2;
  if (!FitsLineBudget(lines.size(), bytes)) throw MimeError(TooManyLinesText(lines.size(), bytes));
}

}  // namespace tw
