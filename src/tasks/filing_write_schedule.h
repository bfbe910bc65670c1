// When a task that files many messages (the send task moving sent mail out
// of Unsent) writes the mailboxes it changed. Each write rewrites whole
// mailbox files, so its cost grows with their size: writing after every
// filing makes sending to a fast server as slow as rewriting the mailboxes.
// Writes wait for a few filings, and then until the time since the last
// write ended is a few times what that write took, so writing takes at most
// about a fifth of the task's time whatever the size of the mailboxes. A
// crash in between sends again, at worst, the messages filed since the last
// write; it never loses one, since the mailbox they left is written last.
#pragma once

#include <chrono>

namespace tw {

class FilingWriteSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  // Filings that always wait for one write.
  static constexpr int kFilingsPerWrite = 25;
  // Time between writes, as a multiple of what the last write took.
  static constexpr int kTimeBetweenWritesPerWriteTime = 4;

  // Counts one filing at `now`; true when the changed mailboxes are due to
  // be written.
  bool FiledOne(Clock::time_point now);
  // Records a write that ran from `started` to `ended`.
  void Written(Clock::time_point started, Clock::time_point ended);
  int FilingsWaiting() const { return filings_waiting_; }

 private:
  int filings_waiting_ = 0;
  Clock::duration last_write_time_{};
  Clock::time_point last_write_end_{};
};

}  // namespace tw
