// Saving what a composition window holds: the save state (cSaveInfo) that
// remembers where the message is stored, saving for sending (Unsent) or for
// later (Unfinished), and the "Send Now", "Send Later" and close steps built
// on it. The record itself is built by BuildComposedMessage
// (composed_message.h), shared with the command-line tool. Questions go
// through the prompt interface, failures through ReportError. User-interface
// thread.
#pragma once

#include <functional>
#include <string>

#include "compose/composed_message.h"
#include "store/data_main.h"

namespace tw {

class SendTaskRegistry;

inline constexpr const char* kNoDestinationCaption = "No destination";
inline constexpr const char* kNoDestinationText =
    "The \"To\" field is empty, are you certain you wish to continue?";
inline constexpr const char* kCloseConfirmationCaption = "Close confirmation";
inline constexpr const char* kCloseConfirmationText = "The message has been modified, would you like to save?";

// Where the window's message is stored: nothing yet, or a mailbox file and
// the key in it.
struct cSaveInfo {
  bool stored = false;
  std::string mailbox_path;
  std::string key;
  bool operator==(const cSaveInfo&) const = default;
};

enum class SaveKind { kForSending, kForLater };

// The first attachment path that is no longer a readable file, or "".
std::string MissingAttachment(const std::vector<std::string>& attachments);
// "The attached file <path> no longer exists; the message was not saved."
std::string MissingAttachmentText(const std::string& path);

// Stores the fields. An empty To asks "No destination" once; anything but
// Yes stores nothing. A missing attachment is reported and stores nothing.
// A message not stored yet goes to Unsent (for sending) or Unfinished (for
// later) under a new key, which `save_info` then remembers; a stored one is
// replaced under its key wherever it is. True when stored: the window then
// clears its modified mark.
bool SaveComposition(TDataMain& data, const ComposedFields& fields, SaveKind kind, cSaveInfo& save_info);

enum class SendNowOutcome {
  kNotSaved,   // nothing changed: the window stays open as it was
  kNotMoved,   // saved, but it could not be moved into Unsent; it stays saved where it was
  kNotQueued,  // in Unsent, but the send task did not take it (e.g. still offline)
  kQueued,     // handed to the send task
};

// "Send Now": save for sending, `hide_window` (may be empty), move into
// Unsent keeping the key, and hand it to DoSendMessage. Every outcome but
// kNotSaved ends with the window closing.
SendNowOutcome SendNow(TDataMain& data, SendTaskRegistry& registry, const ComposedFields& fields,
                       cSaveInfo& save_info, const std::function<void()>& hide_window = {});

// "Send Later": save for sending and move into Unsent; false when not saved
// (the window stays open). A failed move is reported and still closes.
bool SendLater(TDataMain& data, const ComposedFields& fields, cSaveInfo& save_info);

// Moves the stored message into Unsent under the same key (nothing to do when
// it is there); `save_info` then names Unsent. False when the move failed.
bool MoveIntoUnsent(TDataMain& data, cSaveInfo& save_info);

// Closing a window: true when it may close. Without changes it never asks;
// otherwise "Close confirmation" with Yes, No and Cancel: Yes saves for later
// and closes only when that stored it, No closes, Cancel stays.
bool ConfirmClose(TDataMain& data, const ComposedFields& fields, bool modified, cSaveInfo& save_info);

// Full paths of Unsent and Unfinished in the mail folder in use.
std::string UnsentMailboxPath();
std::string UnfinishedMailboxPath();

}  // namespace tw
