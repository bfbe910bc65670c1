// Hanging up the dial-up connection after a mail task: at once, or after the
// countdown, as [Options] HangUpAfterOp and WaitBeforeHangup say. Both go
// through the installed dial-up service (CurrentDialUpService); without one,
// or without an active dial-up connection, nothing happens and nothing is
// reported.
#pragma once

namespace tw {

class HangUpCountdown;

// Hangs up the one active dial-up connection. With several active it hangs
// up none: which one carried the mail is not known. A failure is reported
// through ReportError.
void HangUpNow();

// The step at the end of a get-mail or send task that ended without errors:
// with HangUpAfterOp on, starts `countdown` (WaitBeforeHangup, default on)
// or hangs up at once.
void HangUpAfterOperation(HangUpCountdown& countdown);

}  // namespace tw
