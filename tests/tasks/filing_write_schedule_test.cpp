#include "tasks/filing_write_schedule.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Clock = FilingWriteSchedule::Clock;
using std::chrono::milliseconds;

// Files `count` messages one millisecond apart from `start`; returns at which
// filing (1-based) a write became due, or 0.
int FilingDueAfter(FilingWriteSchedule& schedule, Clock::time_point start, int count) {
  for (int i = 1; i <= count; ++i)
    if (schedule.FiledOne(start + milliseconds(i))) return i;
  return 0;
}

TEST(FilingWriteScheduleTest, WritesWaitForEnoughFilingsAndForFourTimesTheLastWrite) {
  struct Case {
    const char* name;
    milliseconds last_write;  // what the previous write took
    int due_at;               // the filing at which the next write is due
  };
  const Case cases[] = {
      {"a first write waits only for the filings", milliseconds(0), 25},
      {"a quick write keeps the count", milliseconds(2), 25},
      {"a slow write holds off four times its time", milliseconds(50), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilingWriteSchedule schedule;
    Clock::time_point start{};
    schedule.Written(start - c.last_write, start);
    EXPECT_EQ(FilingDueAfter(schedule, start, 1000), c.due_at);
    EXPECT_EQ(schedule.FilingsWaiting(), c.due_at);
  }
}

TEST(FilingWriteScheduleTest, AWriteStartsTheCountAgain) {
  FilingWriteSchedule schedule;
  Clock::time_point start{};
  ASSERT_EQ(FilingDueAfter(schedule, start, 100), 25);
  schedule.Written(start + milliseconds(25), start + milliseconds(26));
  EXPECT_EQ(schedule.FilingsWaiting(), 0);
  EXPECT_EQ(FilingDueAfter(schedule, start + milliseconds(26), 100), 25);
}

}  // namespace
}  // namespace tw
