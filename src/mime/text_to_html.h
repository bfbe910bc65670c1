// Plain body lines to the small HTML document shown in the message view: line
// structure kept with <br>, leading blanks as non-breaking spaces, the first
// http:// or https:// address of a line as a link. Everything else of the
// message is escaped, so a plain-text message can never bring markup of its
// own into the view.
#pragma once

#include <string>
#include <vector>

namespace tw {

std::vector<std::string> TextToHtml(const std::vector<std::string>& lines);

}  // namespace tw
