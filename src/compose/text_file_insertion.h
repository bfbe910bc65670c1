// "Text file...": the text of a chosen file made ready to insert into the
// body at the caret (every line followed by CR LF). A file that cannot be
// read is reported as "Insert text file has failed because of '<why>'".
#pragma once

#include <optional>
#include <string>

namespace tw {

inline constexpr const char* kInsertTextFileFailedText = "Insert text file has failed because of ";

// The text to insert, or nothing after the report.
std::optional<std::string> TextFileForInsertion(const std::string& path);

}  // namespace tw
