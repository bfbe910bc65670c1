/*
 * Checks the conversions between local date values, counted in days, and the dates written in mail
 * headers, together with the zone text and zone offsets they rest on. Each test runs on ZoneTest,
 * which remembers TZ before the body and puts it back afterwards, so a test may switch zones with
 * UseZone as often as it likes. Expected values come from At, which builds them from calendar
 * fields.
 */
#include "mime/internet_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"

namespace tw {
namespace {

// Runs each test in a fixed zone without daylight saving, so the offsets in
// force "now" are known.
class ZoneTest : public ::testing::Test {
 protected:
  // POSIX zone strings count hours west of Greenwich, so CET-1 lies one hour east. tzset makes the
  // C library take in the changed TZ.
  void UseZone(const char* posix_zone) {
    setenv("TZ", posix_zone, 1);
    tzset();
  }
  void SetUp() override {
    const char* old = std::getenv("TZ");
    // An unset TZ and an empty one mean different things, so TearDown has to know which it was.
    had_zone_ = old != nullptr;
    if (had_zone_) old_zone_ = old;
  }
  void TearDown() override {
    if (had_zone_)
      setenv("TZ", old_zone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_zone_ = false;
  std::string old_zone_;
};

double At(int year, int month, int day, int hour, int minute, int second) {
  LocalDateTime when;
  when.year = year;
  when.month = month;
  when.day = day;
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  return OleDateFromLocal(when);
}

void ExpectSameMoment(double actual, double expected, const std::string& text) {
  // Half a second as a fraction of a day: the values are floating-point, so exact equality would
  // be too strict.
  EXPECT_NEAR(actual, expected, 0.5 / 86400) << text;
}

TEST_F(ZoneTest, LocalZoneTextNamesTheOffsetInForce) {
  struct Case {
    const char* zone;
    const char* text;
  };
  for (const auto& c : std::vector<Case>{
           {"UTC0", "GMT"}, {"CEST-2", "+0200"}, {"IST-5:30", "+0530"}, {"EST5", "-0500"}}) {
    UseZone(c.zone);
    EXPECT_EQ(LocalZoneText(), c.text) << c.zone;
  }
}

TEST_F(ZoneTest, FormatsWithEnglishNamesAndTheLocalZone) {
  UseZone("CEST-2");
  EXPECT_EQ(FormatInternetDate(At(2000, 4, 15, 9, 5, 3)), "Sat, 15 Apr 2000 09:05:03 +0200");
  UseZone("UTC0");
  EXPECT_EQ(FormatInternetDate(At(1994, 11, 6, 8, 49, 37)), "Sun, 6 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(FormatInternetDate(At(2024, 2, 29, 23, 59, 59)), "Thu, 29 Feb 2024 23:59:59 GMT");
}

TEST_F(ZoneTest, ParsesDatesIntoLocalTime) {
  UseZone("CET-1");  // one hour east of UTC
  struct Case {
    std::string text;
    double expected;
  };
  // A two-digit year falls in the current century, so the value expected for "94" is worked out at
  // run time: in 2031 it would be 2000 + 94.
  int century = LocalFromOleDate(NowAsOleDate()).year / 100 * 100;
  // At -0530, 08:49:37 is 14:19:37 UTC and so 15:19:37 in this zone. The last case crosses into a
  // new year on the way.
  for (const auto& c : std::vector<Case>{
           {"Sun, 06 Nov 1994 08:49:37 GMT", At(1994, 11, 6, 9, 49, 37)},
           {"Sun, 06 Nov 1994 08:49:37 EST", At(1994, 11, 6, 9, 49, 37)},  // names count as GMT
           {"6 Nov 94 08:49:37 +0100 (CET)", At(century + 94, 11, 6, 8, 49, 37)},
           {"Sun, 06 nov 1994 08:49:37 -0530", At(1994, 11, 6, 15, 19, 37)},
           {"Sat, 31 Dec 2022 23:30:00 -0100", At(2023, 1, 1, 1, 30, 0)},
       }) {
    ExpectSameMoment(ParseInternetDate(c.text), c.expected, c.text);
  }
}

TEST_F(ZoneTest, UnreadableDatesGiveZero) {
  UseZone("UTC0");
  for (const char* text : {
           "Sun, 06 Nov 1994 08:49 GMT",     // no seconds
           "Sun, 06 Nov 1994 08:49:37",      // no zone
           "Sun, 06 Nov",                    // too few pieces
           "Sun, 31 Feb 1994 08:49:37 GMT",  // no such day
           "Sun, 06 Nox 1994 08:49:37 GMT",
           "Sun, 06 Nov 1994 25:49:37 GMT",
           "Sun, xx Nov 1994 08:49:37 GMT",
           "",
       }) {
    EXPECT_EQ(ParseInternetDate(text), 0) << text;
  }
}

TEST_F(ZoneTest, ZoneOffsetIsAFractionOfADay) {
  UseZone("CET-1");
  struct Case {
    std::string text;
    bool relative;
    double expected_minutes;
  };
  // Relative to local time, +0100 is 0 in this zone and GMT is -60. Malformed or out-of-range
  // offsets count as 0.
  for (const auto& c : std::vector<Case>{{"+0100", false, 60},
                                         {"-0530", false, -330},
                                         {" +0200 (CEST)", false, 120},
                                         {"GMT", false, 0},
                                         {"+01", false, 0},
                                         {"+2500", false, 0},
                                         {"+01x0", false, 0},
                                         {"+0100", true, 0},
                                         {"GMT", true, -60}}) {
    // A day has 1440 minutes, so +0100 comes back as 1/24.
    EXPECT_NEAR(ZoneOffset(c.text, c.relative) * 1440, c.expected_minutes, 1e-6) << c.text;
  }
}

}  // namespace
}  // namespace tw
