// The plain-text summary of a message that saving and printing use: a short
// header block (or the raw headers) and the body.
#pragma once

#include <string>
#include <vector>

#include "store/tw3_message.h"

namespace tw {

// With `raw_headers`: one entry holding every header line, each followed by
// CR LF. Otherwise the Subject, From, To and Date lines. Then an empty line and
// every body line.
std::vector<std::string> SummaryLines(const cTW3Message& message, bool raw_headers);

// The locale's short date and long time; the time is left out at exactly midnight.
std::string SummaryDateText(double ole_date);

}  // namespace tw
