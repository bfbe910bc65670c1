// 8-bit text helpers shared by the mail formats. Case changes touch only the
// ASCII letters; trimming removes every leading and trailing byte of code 32
// or less. Lines never carry their line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

std::string Trim(std::string_view text);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool IsBlankOrControl(char c);
// True when every byte is below 0x80.
bool IsAscii(std::string_view text);
// True when the line is empty after trimming.
bool IsBlankLine(std::string_view line);

// Splits at CR LF, a lone CR or a lone LF. A line end at the very end does
// not start another (empty) line, so "a\r\nb\r\n" gives two lines.
std::vector<std::string> SplitIntoLines(std::string_view text);
// How many lines SplitIntoLines would give, without making them.
size_t CountLines(std::string_view text);
// Every line end (CR LF, lone CR, lone LF) as CR LF, and the one at the very
// end dropped: what joining SplitIntoLines' lines with CR LF between them
// gives, without making the lines.
std::string WithCrLfLineEnds(std::string_view text);
// Each line followed by CR LF.
std::string JoinLinesWithCrLf(const std::vector<std::string>& lines);
// The characters of UTF-8 text, each a lead byte with its continuation bytes,
// so encoders can break lines and words between characters only. A damaged
// run of continuation bytes is cut into pieces of at most four.
std::vector<std::string_view> Utf8Characters(std::string_view text);

}  // namespace tw
