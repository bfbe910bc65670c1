// The date-time text of the Date header ("Sat, 15 Apr 2000 09:05:03 +0200")
// and its time zones. Values are OLE dates in local time (days since
// 1899-12-30), as the stored message record keeps them; 0 stands for a
// missing or unreadable date. Day and month names are always English.
#pragma once

#include <string>

namespace tw {

// The Date header text of a local date-time, with the zone in force now.
std::string FormatInternetDate(double value);
// "GMT", "+0200", "-0500", "+0530": the local zone in force now.
std::string LocalZoneText();
// The moment of a Date header text in local time, or 0 when unreadable.
double ParseInternetDate(const std::string& text);
// "+hhmm"/"-hhmm" as a signed fraction of a day; zone names and anything
// unreadable give 0. With `relative_to_local` the local offset is subtracted.
double ZoneOffset(const std::string& text, bool relative_to_local);

}  // namespace tw
