// What an import or an export tells its caller while it runs and when it
// ends: counts, one warning per message that was not transferred, and a
// progress callback that can also cancel (the window's Cancel button, the
// tool's Ctrl-C). Shared by import and export so the tool and the window
// show both the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tw {

struct TransferCounts {
  int transferred = 0;  // imported or exported
  int skipped = 0;      // already in the destination (import only)
  int failed = 0;       // damaged or unreadable, each with a warning
  std::vector<std::string> warnings;
  bool cancelled = false;
};

struct TransferProgress {
  std::string mailbox;  // the source being read
  uint64_t done = 0;    // of `total` (bytes of an mbox, files of a Maildir, messages on export)
  uint64_t total = 0;
  const TransferCounts* counts = nullptr;
};

// Called after each message; returning false cancels (what was transferred
// so far stays, and is written out).
using TransferProgressFn = std::function<bool(const TransferProgress&)>;

}  // namespace tw
