// Reading the header block of a message or a MIME part held as a list of
// lines: finding a header (with its continuation lines joined), taking a
// header's value or a parameter, cutting the header block off, and reading
// the multipart delimiter from a Content-Type line.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace tw {

// `key` is an upper-case header name with its colon ("SUBJECT:"). Looks only
// in the header block; on success `line` is the whole unfolded header line:
// each continuation line appended as it stands, its leading blank kept.
bool FindHeader(const std::string& key, const std::vector<std::string>& lines, std::string& line);
bool FindHeader(const std::string& key, std::span<const std::string> lines, std::string& line);
// The text after the first `key` in the upper-cased line, trimmed and cut
// before the first ";": the value of a structured header that carries
// parameters (Content-Type, Content-Disposition). Empty when the key does not
// occur. With a parameter name as key ("BOUNDARY") the value starts with "=".
std::string HeaderValue(const std::string& key, const std::string& line);
// The whole value of a header line that begins with `key`, trimmed: for
// headers whose ";" is text (Subject, addresses with their display names).
// Empty when the line does not begin with the key.
std::string WholeHeaderValue(const std::string& key, const std::string& line);
// Removes the header block and the blank lines after it, leaving the body.
void StripHeaderBlock(std::vector<std::string>& lines);
// How many lines StripHeaderBlock would remove.
size_t BodyStart(std::span<const std::string> lines);
// "--" + the boundary parameter of a Content-Type line: the delimiter line.
std::string BoundaryFromContentType(const std::string& line);

}  // namespace tw
