// Putting an already stored message back into a composition window:
// "Edit message as new" (a copy; the first save stores a new message) and
// "Continue Editing" (in place; saves replace the stored message in its own
// mailbox under its own key). User-interface thread.
#pragma once

#include <optional>
#include <string>

#include "compose/compose_message.h"
#include "store/data_main.h"

namespace tw {

// The window's start from the stored message: Subject, To, CC, BCC, the
// account (selected by name with the usual fall-backs), the body lines and,
// when it has attachments, their paths. In place: the save state names the
// mailbox and key and the focus goes to the body; as new: nothing is stored
// yet and the focus is in Subject. Nothing when the message cannot be read
// (the store reports why).
std::optional<CompositionStart> EditStoredMessage(TDataMain& data, const std::string& mailbox_path,
                                                  const std::string& key, bool in_place);

// The same from a record in hand.
CompositionStart EditStartFromRecord(const cTW3Message& message, const std::string& mailbox_path,
                                     const std::string& key, bool in_place);

}  // namespace tw
