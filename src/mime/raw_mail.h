// The memory budget of reading a message. A line list holds one std::string
// per line, 32 bytes even for an empty line, so a message made only of line
// ends would need 16 to 32 times its size as lines (a 16 MB message of empty
// lines took 1 GB with the copies the reader made). A message is therefore
// read only while its lines average at least kMinBytesPerLine bytes, line
// ends included, which keeps its line list within 4 times its size whatever
// its shape; a message of at most kLinesAlwaysRead lines is always read. A
// message over the budget is refused with a MimeError before any line of it
// is made. The same budget applies to a body decoded from base64 or
// quoted-printable, which can hold up to three line ends per four bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

inline constexpr size_t kMinBytesPerLine = 8;
inline constexpr size_t kLinesAlwaysRead = 65536;

// True when `lines` lines in `bytes` bytes stay within the budget.
bool FitsLineBudget(size_t lines, size_t bytes);
// The refusal: "The message was not read: its N lines in M bytes would take
// too much memory."
std::string TooManyLinesText(size_t lines, size_t bytes);
// SplitIntoLines within the budget, for the raw bytes of a message (a message
// file, a server's reply) and for decoded bodies; a MimeError with
// TooManyLinesText when the text is over it.
std::vector<std::string> SplitWithinLineBudget(std::string_view text);
// Throws that MimeError when lines already made are over the budget, each
// counted with a CR LF line end.
void CheckLineBudget(const std::vector<std::string>& lines);

}  // namespace tw
