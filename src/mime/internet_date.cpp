/*
 * Converts between OLE date values and Date header text. Writing breaks the value into calendar
 * fields, computes the weekday from them and appends the local zone. Reading cuts the text into
 * blank-separated pieces, checks the range of the date and time fields before building a value,
 * then shifts that value from the sender's zone to the local one. Both directions take the local
 * offset from LocalZoneText.
 */
#include "mime/internet_date.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mime/text_helpers.h"
#include "platform/clock.h"

namespace tw {
namespace {

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// 0 for Sunday (Sakamoto's method, Gregorian calendar).
int DayOfWeek(int year, int month, int day) {
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the previous year, so a leap day shifts only the dates after
  // it. For 15 April 2000 the sum is 2000 + 500 - 20 + 5 + 5 + 15 = 2505, and 2505 % 7 = 6,
  // Saturday.
  if (month < 3) year -= 1;
  int result = (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
  return result < 0 ? result + 7 : result;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsValidDate(int year, int month, int day) {
  static const int days_in_month[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes the table, which also refuses the 0 that MonthNumber
  // gives for an unknown name.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  int last = days_in_month[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  return day <= last;
}

// Digits only (with an optional sign), not empty.
bool ReadNumber(const std::string& text, int& value) {
  size_t first = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  // At most nine digits, so atoi cannot overflow a 32-bit int.
  if (first == text.size() || text.size() - first > 9) return false;
  for (size_t i = first; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  value = std::atoi(text.c_str());
  return true;
}

// Characters `from` (counted from 1) and the next one, as a number.
bool ReadTwoDigits(const std::string& text, size_t from, int& value) {
  if (text.size() < from + 1) return false;
  return ReadNumber(text.substr(from - 1, 2), value);
}

int MonthNumber(const std::string& name) {
  std::string wanted = LowerCase(name);
  if (!wanted.empty()) wanted[0] = UpperCase(wanted.substr(0, 1))[0];
  for (int i = 0; i < 12; ++i)
    if (wanted == kMonthNames[i]) return i + 1;
  return 0;
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t blank = text.find(' ', start);
    if (blank == std::string::npos) blank = text.size();
    // A run of blanks adds no empty pieces, so the field positions stay fixed.
    if (blank > start) pieces.push_back(text.substr(start, blank - start));
    start = blank + 1;
  }
  return pieces;
}

}  // namespace

std::string LocalZoneText() {
  int bias = -LocalZoneOffsetMinutes();  // UTC minus local time
  if (bias == 0) return "GMT";
  int minutes = std::abs(bias);
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d%02d", bias < 0 ? '+' : '-', minutes / 60, minutes % 60);
  return text;
}

std::string FormatInternetDate(double value) {
  LocalDateTime when = LocalFromOleDate(value);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d ", kDayNames[DayOfWeek(when.year, when.month, when.day)],
                when.day, kMonthNames[when.month - 1], when.year, when.hour, when.minute, when.second);
  return text + LocalZoneText();
}

double ZoneOffset(const std::string& text, bool relative_to_local) {
  std::string zone = Trim(text).substr(0, 5);
  double offset = 0;
  int hours = 0, minutes = 0;
  // The range checks also refuse a sign read as part of a number: "+-5" gives hours = -5.
  if (!zone.empty() && (zone[0] == '+' || zone[0] == '-') && ReadTwoDigits(zone, 2, hours) &&
      ReadTwoDigits(zone, 4, minutes) && hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60) {
    offset = (hours * 60 + minutes) / 1440.0;
    if (zone[0] == '-') offset = -offset;
  }
  // From "+0200" to a local "-0500" this is 120 - (-300) = 420 minutes, which the parser
  // subtracts: 09:05 becomes 02:05. The inner call passes false, so the recursion stops after one
  // level.
  if (relative_to_local) offset -= ZoneOffset(LocalZoneText(), false);
  return offset;
}

double ParseInternetDate(const std::string& text) {
  std::string date = text;
  size_t comma = date.find(',');
  if (comma != std::string::npos) date.erase(0, comma + 1);
  size_t comment = date.find('(');
  if (comment != std::string::npos) date.resize(comment);
  std::vector<std::string> pieces = SplitAtBlanks(UpperCase(Trim(date)));
  if (pieces.size() < 5) return 0;  // the zone is required as well

  LocalDateTime moment;
  int century = LocalFromOleDate(NowAsOleDate()).year / 100 * 100;
  moment.month = MonthNumber(pieces[1]);
  if (!ReadNumber(pieces[0], moment.day) || !ReadNumber(pieces[2], moment.year)) return 0;
  if (moment.year < 100) moment.year += century;
  if (!IsValidDate(moment.year, moment.month, moment.day)) return 0;
  // Fields are read at fixed positions, as in "09:05:03", so a one-digit hour or missing seconds
  // make the date unreadable.
  const std::string& time = pieces[3];
  if (!ReadTwoDigits(time, 1, moment.hour) || !ReadTwoDigits(time, 4, moment.minute) ||
      !ReadTwoDigits(time, 7, moment.second))
    return 0;
  if (moment.hour < 0 || moment.hour > 23 || moment.minute < 0 || moment.minute > 59 || moment.second < 0 ||
      moment.second > 59)
    return 0;
  return OleDateFromLocal(moment) - ZoneOffset(pieces[4], true);
}

}  // namespace tw
