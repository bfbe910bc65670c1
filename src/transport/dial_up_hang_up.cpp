/*
 * Ends a dial-up connection, either directly through HangUpNow or by starting the caller's
 * countdown, depending on the stored options.
 */
#include "transport/dial_up_hang_up.h"

#include <string>

#include "app/error_report.h"
#include "app/options.h"
#include "platform/dial_up_service.h"
#include "transport/hang_up_countdown.h"

namespace tw {

void HangUpNow() {
  DialUpService& service = CurrentDialUpService();
  if (!service.Available()) return;
  DialUpListing listing = service.ActiveConnections();
  // A listing that failed ends here silently, just like none or several connections; only an error
  // text from HangUp itself is reported.
  if (!listing.succeeded || listing.connections.size() != 1) return;
  std::string error = service.HangUp(listing.connections.front());
  if (!error.empty()) ReportError(ErrorWhile(error, "going offline."));
}

void HangUpAfterOperation(HangUpCountdown& countdown) {
  if (!CurrentDialUpService().Available()) return;
  IniFile options = OptionsFile();
  if (!options.ReadBool("Options", "HangUpAfterOp", false)) return;
  if (options.ReadBool("Options", "WaitBeforeHangup", true))
    countdown.Start();
  else
    HangUpNow();
}

}  // namespace tw
