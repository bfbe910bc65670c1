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

TEST(ClockTest, GarbageDatesDoNotCrash) {
  LocalDateTime far = LocalFromOleDate(1e300);
  EXPECT_EQ(far.year, 1899);
  (void)FormatShortDate(-1e12);
  (void)FormatLongTime(std::nan(""));
}

}  // namespace
}  // namespace tw
