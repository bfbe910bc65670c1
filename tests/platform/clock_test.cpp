#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw {
namespace {

TEST(ClockTest, OleDatesMatchKnownValues) {
  struct Case {
    LocalDateTime when;
    double ole;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
      {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
      {{2000, 1, 1, 12, 0, 0, 0}, 36526.5},
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
      {{2026, 12, 15, 18, 0, 0, 0}, 46371.75},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(OleDateFromLocal(c.when), c.ole);
    LocalDateTime back = LocalFromOleDate(c.ole);
    EXPECT_EQ(back.year, c.when.year);
    EXPECT_EQ(back.month, c.when.month);
    EXPECT_EQ(back.day, c.when.day);
    EXPECT_EQ(back.hour, c.when.hour);
  }
}

TEST(ClockTest, UnixTimeRoundTripsThroughLocalTime) {
  std::time_t now = std::time(nullptr);
  EXPECT_EQ(UnixTimeFromOleDate(OleDateFromUnixTime(now)), now);
}

// A damaged stored date must not crash a listing: every value out of range
// reads as the base date, 1899-12-30 00:00:00, and formats as it does.
TEST(ClockTest, DatesOutOfRangeReadAsTheBaseDate) {
  const double kOutOfRange[] = {1e300, -1e12, 3e6 + 1, std::nan(""), HUGE_VAL, -HUGE_VAL};
  for (double ole : kOutOfRange) {
    LocalDateTime when = LocalFromOleDate(ole);
    EXPECT_EQ(when.year, 1899) << ole;
    EXPECT_EQ(when.month, 12) << ole;
    EXPECT_EQ(when.day, 30) << ole;
    EXPECT_EQ(when.hour * 3600 + when.minute * 60 + when.second, 0) << ole;
    EXPECT_EQ(FormatShortDate(ole), FormatShortDate(0.0)) << ole;
    EXPECT_EQ(FormatLongTime(ole), FormatLongTime(0.0)) << ole;
  }
  // In the C locale the base date has a fixed text.
  EXPECT_EQ(FormatShortDate(1e300), "12/30/1899");
  EXPECT_EQ(FormatLongTime(std::nan("")), "00:00:00");
}

TEST(ClockTest, ShortDatesShowFourDigitYearsWhereTheLocalesLongFormDoes) {
  // The formats glibc gives for these locales' d_fmt and d_t_fmt.
  struct Case {
    const char* locale;
    const char* short_format;
    const char* long_format;
    const char* shown;
  } cases[] = {
      {"C", "%m/%d/%y", "%a %b %e %H:%M:%S %Y", "%m/%d/%Y"},
      {"en_GB", "%d/%m/%y", "%a %d %b %Y %T %Z", "%d/%m/%Y"},
      {"en_US", "%m/%d/%Y", "%a %d %b %Y %r %Z", "%m/%d/%Y"},
      {"de_DE", "%d.%m.%Y", "%a %d %b %Y %T %Z", "%d.%m.%Y"},
      {"shorthand", "%D", "%Y-%m-%d %T", "%m/%d/%Y"},
      {"two digits both", "%y-%m-%d", "%y-%m-%d %T", "%y-%m-%d"},
      {"literal percent", "%%y %d/%m/%y", "%Y", "%%y %d/%m/%Y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortDateFormatWithFullYear(c.short_format, c.long_format), c.shown) << c.locale;
  }
  // Tests run in the C locale: a date of 2024 shows "2024", not "24".
  EXPECT_EQ(FormatShortDate(OleDateFromLocal({2024, 3, 7, 10, 0, 0, 0})), "03/07/2024");
}

}  // namespace
}  // namespace tw
