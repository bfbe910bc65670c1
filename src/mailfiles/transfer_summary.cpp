/*
 * Puts the counts of a transfer into words. TransferCountText makes the short phrase, and
 * TransferSummaryText builds the closing text around it, adding remarks on skipped messages and a
 * cancel, then the warnings.
 */
#include "mailfiles/transfer_summary.h"

#include <algorithm>

namespace tw {
namespace {

std::string Messages(int count) { return std::to_string(count) + (count == 1 ? " message" : " messages"); }

}  // namespace

std::string TransferCountText(TransferKind kind, const TransferCounts& counts) {
  std::string text = Messages(counts.transferred);
  if (kind == TransferKind::kImport)
    text += " imported, " + std::to_string(counts.skipped) + " skipped";
  else
    text += " exported";
  // Failures appear only when there are some, while an import names its skipped count even at
  // zero: "3 messages imported, 0 skipped, 1 failed".
  if (counts.failed > 0) text += ", " + std::to_string(counts.failed) + " failed";
  return text;
}

std::string TransferSummaryText(TransferKind kind, const TransferCounts& counts) {
  const char* name = kind == TransferKind::kImport ? "Import" : "Export";
  std::string text = std::string(name) + (counts.cancelled ? " cancelled: " : " finished: ");
  text += TransferCountText(kind, counts) + ".";
  if (kind == TransferKind::kImport && counts.skipped > 0)
    text += " Skipped messages were already in the mailbox.";
  if (counts.cancelled)
    text += kind == TransferKind::kImport ? " The messages imported before the cancel were kept."
                                          : " The messages exported before the cancel were written.";
  if (!counts.warnings.empty()) {
    text += "\n\nWarnings:";
    // Warnings past kSummaryWarningLimit are not listed but counted in the closing "... and N
    // more." line, which is left out when all of them fit.
    size_t shown = std::min(counts.warnings.size(), kSummaryWarningLimit);
    for (size_t i = 0; i < shown; ++i) text += "\n- " + counts.warnings[i];
    if (counts.warnings.size() > shown)
      text += "\n... and " + std::to_string(counts.warnings.size() - shown) + " more.";
  }
  return text;
}

}  // namespace tw
