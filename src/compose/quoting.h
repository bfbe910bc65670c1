// The text pieces of replying and quoting: the subject prefix ("Re:",
// "FW:"), the introduction line above a quote with its $FROM, $DATE and $NL
// tokens, quoting lines with the quote string, and "Paste Quoted". Pure text
// work; no settings are read here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

inline constexpr const char* kDefaultQuoteString = ">";
inline constexpr const char* kDefaultReplyPrefix = "Re:";
inline constexpr const char* kDefaultForwardPrefix = "FW:";
inline constexpr const char* kOriginalMessageFromText = "Original message from: ";

// The subject unchanged when it already begins with the prefix (A to Z
// compared without case), else the prefix directly followed by it.
std::string WithSubjectPrefix(const std::string& subject, const std::string& prefix);

// What the tokens of a reply format stand for.
struct IntroductionValues {
  std::string from;  // the sender's display name, or the whole From without one
  std::string date;  // short date, a blank and long time (no time at midnight)
};

// The introduction as body lines: "Original message from: " and the name
// for an empty format, else the format with every "$FROM", "$DATE" and
// "$NL" (exact case) replaced in one pass, so replaced text is never searched
// again; each "$NL" starts a new line.
std::vector<std::string> IntroductionLines(const std::string& reply_format, const IntroductionValues& values);

// The $DATE text of a stored date: the short date, a blank and the long
// time; the date alone at exactly midnight.
std::string IntroductionDate(double ole_date);

// Each line with the quote string in front.
std::vector<std::string> QuoteLines(const std::vector<std::string>& lines, const std::string& quote);

// "Paste Quoted": every line of the clipboard text with the quote string in
// front, each followed by CR LF, ready to insert at the caret.
std::string QuotedPasteText(std::string_view clipboard_text, const std::string& quote);

// Inserts `text` into `body` (lines joined by CR LF) at the character offset
// `caret`; the caret itself stays where it was.
std::string InsertAtCaret(const std::string& body, size_t caret, const std::string& text);

}  // namespace tw
