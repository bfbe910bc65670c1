/*
 * Converts between calendar fields, OLE dates and Unix times, and formats dates by the locale.
 * Calendar work goes through a day count from 1970-01-01, which kOleEpochDays shifts to the OLE
 * epoch. OLE dates here are local wall time without a zone, so conversions from and to Unix time
 * go through localtime_r and mktime. The formatters turn the OLE date into a std::tm and leave the
 * rest to strftime.
 */
#include "platform/clock.h"

#include <langinfo.h>
#include <sys/time.h>

#include <chrono>
#include <cmath>

namespace tw {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  // Division cuts towards zero, so negative years are shifted first to round down to their
  // 400-year era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year, from 0. The month number has March as 0, and (153 * month + 2) /
  // 5 is the days before it: 275 for December, so December 30 is day 304.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: day 0 gives era 4, year 369 of the era and day 306, which is
// 1970-01-01.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day count, so that dividing by 365 gives the year of the era, 0
  // to 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// This is -25569, so 1970-01-01 is OLE date 25569.
const int64_t kOleEpochDays = DaysFromCivil(1899, 12, 30);

std::tm ToTm(double ole_date) {
  LocalDateTime local = LocalFromOleDate(ole_date);
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // Negative lets mktime find out whether daylight saving is in force on that date.
  tm.tm_isdst = -1;
  int64_t days = DaysFromCivil(local.year, static_cast<unsigned>(local.month), static_cast<unsigned>(local.day));
  // The remainder may be negative, from -6; adding 11, Thursday's 4 plus 7, lifts it above zero.
  // Day -1 gives 10 % 7 = 3, a Wednesday.
  tm.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return tm;
}

std::string Format(const char* format, double ole_date) {
  std::tm tm = ToTm(ole_date);
  char buffer[128];
  // strftime returns 0 when the result does not fit, which gives an empty string.
  size_t length = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, length);
}

// Whether a strftime format holds the conversion `wanted` ("%%" is a literal).
bool HasConversion(const std::string& format, char wanted) {
  for (size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (format[i + 1] == wanted) return true;
    // Steps over the pair, so the "Y" in "%%Y" is not taken for a conversion.
    ++i;
  }
  return false;
}

std::string ShortTimeFormat() {
  std::string format = nl_langinfo(T_FMT);
  for (const char* seconds : {":%S", ".%S"}) {
    size_t at = format.find(seconds);
    // The separator goes with the seconds: "%H:%M:%S" becomes "%H:%M".
    if (at != std::string::npos) format.erase(at, 3);
  }
  return format.empty() ? "%H:%M" : format;
}

}  // namespace

double OleDateFromLocal(const LocalDateTime& when) {
  int64_t days = DaysFromCivil(when.year, static_cast<unsigned>(when.month), static_cast<unsigned>(when.day)) -
                 kOleEpochDays;
  // 06:00 is 0.25, so 1899-12-31 06:00 is 1.25 and 1899-12-29 06:00 is -1.25.
  double fraction =
      (when.hour * 3600000.0 + when.minute * 60000.0 + when.second * 1000.0 + when.millisecond) / 86400000.0;
  // Before the epoch the time of day still counts forwards from midnight.
  return days >= 0 ? days + fraction : days - fraction;
}

LocalDateTime LocalFromOleDate(double ole_date) {
  LocalDateTime result;
  // Such values give the default 1899-12-30 00:00; the limit, some 8200 years either way, also
  // keeps the conversions to integers below in range.
  if (!std::isfinite(ole_date) || std::fabs(ole_date) > 3e6) return result;
  double whole = std::trunc(ole_date);
  // The sign belongs to the day only: -1.25 is day -1 at 06:00.
  double fraction = std::fabs(ole_date - whole);
  // Rounded, since a time held as a binary fraction may lie just under its exact millisecond.
  int64_t total_ms = std::llround(fraction * 86400000.0);
  if (total_ms >= 86400000) {
    total_ms -= 86400000;
    whole += ole_date >= 0 ? 1 : -1;
  }
  CivilFromDays(static_cast<int64_t>(whole) + kOleEpochDays, result.year, result.month, result.day);
  result.hour = static_cast<int>(total_ms / 3600000);
  result.minute = static_cast<int>(total_ms / 60000 % 60);
  result.second = static_cast<int>(total_ms / 1000 % 60);
  result.millisecond = static_cast<int>(total_ms % 1000);
  return result;
}

double OleDateFromUnixTime(std::time_t seconds) {
  std::tm tm{};
  localtime_r(&seconds, &tm);
  LocalDateTime local{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
  return OleDateFromLocal(local);
}

std::time_t UnixTimeFromOleDate(double ole_date) {
  std::tm tm = ToTm(ole_date);
  // Milliseconds are lost, as std::tm has no field for them. In the hour repeated when daylight
  // saving ends, two Unix times share one OLE date, so the way back may differ by an hour.
  return std::mktime(&tm);
}

double NowAsOleDate() {
  timeval now{};
  // One reading gives both seconds and milliseconds, so they cannot come from different seconds.
  gettimeofday(&now, nullptr);
  std::tm tm{};
  localtime_r(&now.tv_sec, &tm);
  LocalDateTime local{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                      tm.tm_sec, static_cast<int>(now.tv_usec / 1000)};
  return OleDateFromLocal(local);
}

int LocalZoneOffsetMinutes() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return static_cast<int>(tm.tm_gmtoff / 60);
}

uint64_t MillisecondsSinceStart() {
  // The steady clock ignores changes of the system time, so differences between two calls measure
  // elapsed time.
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

std::string ShortDateFormatWithFullYear(const std::string& short_format, const std::string& long_format) {
  // Without "%Y" in the long form the short form is returned unchanged; with it "%d/%m/%y" becomes
  // "%d/%m/%Y".
  if (!HasConversion(long_format, 'Y')) return short_format;
  std::string result;
  for (size_t i = 0; i < short_format.size(); ++i) {
    char c = short_format[i];
    // A lone "%" at the very end is copied like plain text.
    if (c != '%' || i + 1 == short_format.size()) {
      result += c;
      continue;
    }
    char conversion = short_format[++i];
    if (conversion == 'y') {
      result += "%Y";
    } else if (conversion == 'D') {
      result += "%m/%d/%Y";
    } else {
      // Other conversions are copied as pairs, so "%%y" stays a literal percent sign and a "y".
      result += '%';
      result += conversion;
    }
  }
  return result;
}

// The C and en_GB short forms ("%m/%d/%y", "%d/%m/%y") would show mail of
// 1999 and of 2099 with the same year.
std::string FormatShortDate(double ole_date) {
  return Format(ShortDateFormatWithFullYear(nl_langinfo(D_FMT), nl_langinfo(D_T_FMT)).c_str(), ole_date);
}
std::string FormatShortTime(double ole_date) { return Format(ShortTimeFormat().c_str(), ole_date); }
std::string FormatLongTime(double ole_date) { return Format(nl_langinfo(T_FMT), ole_date); }

}  // namespace tw
