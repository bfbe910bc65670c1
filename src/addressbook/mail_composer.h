// Opening a new message from the address book. Composition lives above this
// subsystem; it implements MailComposer and the program installs it at
// start-up. Until one is installed, a request is refused with a report, so
// nothing pretends to have opened a message. User-interface thread only.
#pragma once

#include <string>

namespace tw {

inline constexpr const char* kComposingUnavailableText = "Composing new messages is not available yet.";

struct ComposeRequest {
  std::string to;         // addresses joined with ","
  std::string account;    // section name of the account; "" for the usual choice
  std::string signature;  // signature name; "" for none chosen
  bool operator==(const ComposeRequest&) const = default;
};

class MailComposer {
 public:
  virtual ~MailComposer() = default;
  // Opens a composition window for a new message filled from `request`.
  virtual void ComposeNew(const ComposeRequest& request) = 0;
};

// Installs the composer (not owned); nullptr uninstalls.
void InstallMailComposer(MailComposer* composer);

// Hands the request to the installed composer; without one reports
// kComposingUnavailableText and returns false.
bool ComposeNewMessage(const ComposeRequest& request);

}  // namespace tw
