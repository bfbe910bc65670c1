/*
 * Compares the text shown after an import or export with the exact wording expected for given
 * counts. No transfer is run; the counts are filled in by hand.
 */
#include "mailfiles/transfer_summary.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(TransferSummaryTest, SaysHowTheRunEndedWithItsCounts) {
  struct Case {
    TransferKind kind;
    TransferCounts counts;
    const char* text;
  };
  // The counts are given as transferred, skipped, failed, warnings and cancelled. One message
  // takes the singular, failures are mentioned only when there are some, and an export leaves out
  // the skipped number.
  const Case cases[] = {
      {TransferKind::kImport, {1, 0, 0, {}, false}, "Import finished: 1 message imported, 0 skipped."},
      {TransferKind::kImport, {4, 2, 0, {}, false},
       "Import finished: 4 messages imported, 2 skipped. Skipped messages were already in the mailbox."},
      {TransferKind::kImport, {3, 0, 1, {"a.mbox, message 2: it has no header lines; not imported"}, true},
       "Import cancelled: 3 messages imported, 0 skipped, 1 failed. The messages imported before the cancel "
       "were kept.\n\nWarnings:\n- a.mbox, message 2: it has no header lines; not imported"},
      {TransferKind::kExport, {0, 0, 0, {}, false}, "Export finished: 0 messages exported."},
      {TransferKind::kExport, {7, 0, 0, {}, true},
       "Export cancelled: 7 messages exported. The messages exported before the cancel were written."},
  };
  for (const Case& c : cases) EXPECT_EQ(TransferSummaryText(c.kind, c.counts), c.text);
}

TEST(TransferSummaryTest, ALongWarningListIsCutAndSaysHowManyItLeftOut) {
  TransferCounts counts;
  // Five more than the limit, so exactly five warnings must be left out.
  counts.failed = static_cast<int>(kSummaryWarningLimit) + 5;
  for (int i = 0; i < counts.failed; ++i) counts.warnings.push_back("message " + std::to_string(i + 1));
  std::string text = TransferSummaryText(TransferKind::kImport, counts);
  // The expected text has the numbers written out: with a limit of 20 there are 25 warnings, of
  // which 20 are shown. Changing the limit means changing this text and the check below.
  EXPECT_NE(text.find("- message 20\n... and 5 more."), std::string::npos) << text;
  EXPECT_EQ(text.find("message 21"), std::string::npos);
}

}  // namespace
}  // namespace tw
