/*
 * Spaces out mailbox writes by a filing count and by the cost of the previous write.
 */
#include "tasks/filing_write_schedule.h"

namespace tw {

bool FilingWriteSchedule::FiledOne(Clock::time_point now) {
  ++filings_waiting_;
  if (filings_waiting_ < kFilingsPerWrite) return false;
  // After a 2 s write, this holds from 8 s after its end; before any write the zero duration
  // leaves only the count to decide.
  return now - last_write_end_ >= kTimeBetweenWritesPerWriteTime * last_write_time_;
}

void FilingWriteSchedule::Written(Clock::time_point started, Clock::time_point ended) {
  filings_waiting_ = 0;
  last_write_time_ = ended - started;
  last_write_end_ = ended;
}

}  // namespace tw
