// The texts the program's Import and Export windows show: the running count
// under the progress bar and the summary at the end, with the warnings of
// the run listed (the first ones; a long list says how many it left out).
#pragma once

#include <string>

#include "mailfiles/transfer_report.h"

namespace tw {

enum class TransferKind { kImport, kExport };

// "12 messages imported, 3 skipped" ("..., 1 failed" once something failed).
std::string TransferCountText(TransferKind kind, const TransferCounts& counts);

// The whole summary: how the run ended, the counts, and the warnings.
std::string TransferSummaryText(TransferKind kind, const TransferCounts& counts);

inline constexpr size_t kSummaryWarningLimit = 20;

}  // namespace tw
