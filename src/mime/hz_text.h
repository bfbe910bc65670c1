// HZ (RFC 1843, the charset label "HZ-GB-2312"): GB2312 Chinese written in
// 7 bits for mail and news that could not carry 8-bit bytes. Between "~{"
// and "~}" each pair of bytes from 0x21 to 0x7E is one GB2312 character (the
// pair with its high bits set); outside, text is ASCII, with "~~" for "~" and
// "~" at the end of a line joining it to the next. glibc's iconv has no HZ
// converter, so the escapes are read here and each GB2312 run is handed to
// iconv's GB18030 converter, a superset of GB2312.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// `bytes` in HZ as UTF-8. A byte HZ does not allow where it stands becomes
// U+FFFD (a "~" before a character that is no escape stays as it is) and
// sets `exact` to false. A line end closes a GB2312 run that was left open,
// as every HZ reader does.
std::string HzToUtf8(std::string_view bytes, bool& exact);

}  // namespace tw
