// Keeping what the user typed through a crash or a killed program: while a
// composition window has unsaved changes it writes a recovery copy of its
// message into Unfinished every 60 seconds, under a key of its own, flushed
// to disk at once. Each new copy replaces the last; a real save of the window
// removes it (the saved message now holds the text); closing the window
// normally removes it too. Destroying the object without Close leaves the
// copy, which is how a crash leaves it. A recovered draft is an ordinary
// Unfinished message with the window's subject and the extra header line
// "X-Tidewing-Recovered: yes"; "Continue Editing" on it drops that line at
// the next save. User-interface thread.
#pragma once

#include <string>

#include "compose/composed_message.h"
#include "store/data_main.h"

namespace tw {

inline constexpr int kDraftRecoveryIntervalMs = 60000;
inline constexpr const char* kRecoveredHeader = "X-Tidewing-Recovered: yes";
inline constexpr const char* kDraftRecoveryOwnerTag = "DraftRecovery";

class DraftRecovery {
 public:
  // `unfinished_path` empty: Unfinished of the mail folder in use.
  explicit DraftRecovery(TDataMain& data, std::string unfinished_path = "");
  // Leaves the copy where it is (see above).
  ~DraftRecovery() = default;
  DraftRecovery(const DraftRecovery&) = delete;
  DraftRecovery& operator=(const DraftRecovery&) = delete;

  // The window's 60-second timer: writes (or replaces) the copy when
  // `modified`; without changes nothing is written. False when the copy
  // could not be written (reported).
  bool Tick(const ComposedFields& fields, bool modified);
  // After a save of the window: the copy is no longer needed.
  void Saved() { RemoveCopy(); }
  // The window closes normally.
  void Close() { RemoveCopy(); }

  // The key of the copy in Unfinished, "" when there is none.
  const std::string& CopyKey() const { return key_; }

 private:
  void RemoveCopy();

  TDataMain& data_;
  std::string path_;
  std::string key_;
};

}  // namespace tw
