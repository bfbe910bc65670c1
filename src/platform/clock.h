// The clock: local date and time as OLE Automation dates (days since
// 1899-12-30, the time of day as the fraction), the zone offset in force, and
// the locale's short date and time formats used in logs and lists.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace tw {

struct LocalDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

double OleDateFromLocal(const LocalDateTime& when);
LocalDateTime LocalFromOleDate(double ole_date);
// The local date and time now.
double NowAsOleDate();
// Seconds since the epoch for a local date and time (through mktime) and back.
double OleDateFromUnixTime(std::time_t seconds);
std::time_t UnixTimeFromOleDate(double ole_date);

// Minutes east of UTC in force now (daylight saving included).
int LocalZoneOffsetMinutes();
// Milliseconds since an arbitrary fixed point (the system start).
uint64_t MillisecondsSinceStart();

// The locale's formats, applied to an OLE date. The short date shows the
// year in four digits wherever the locale's long form does.
std::string FormatShortDate(double ole_date);
std::string FormatShortTime(double ole_date);
std::string FormatLongTime(double ole_date);

// A strftime short date format with a two-digit year ("%y", or the "%D"
// shorthand) made four-digit when `long_format` writes the year as "%Y".
std::string ShortDateFormatWithFullYear(const std::string& short_format, const std::string& long_format);

}  // namespace tw
