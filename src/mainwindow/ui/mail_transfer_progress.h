// The progress window of an import or an export: the source being read, a
// bar over it, the running count ("12 messages imported, 3 skipped") and a
// Cancel button. The core calls Report after each message on the
// user-interface thread; it redraws and lets window events run a few times a
// second (so the program stays responsive without paying for a redraw per
// message), and answers false once Cancel was pressed, which stops the run.
#pragma once

#include <QElapsedTimer>
#include <QPointer>

#include "mailfiles/transfer_summary.h"

class QProgressDialog;
class QWidget;

namespace tw {

class MailTransferProgress {
 public:
  MailTransferProgress(TransferKind kind, QWidget* parent);
  ~MailTransferProgress();
  MailTransferProgress(const MailTransferProgress&) = delete;
  MailTransferProgress& operator=(const MailTransferProgress&) = delete;

  bool Report(const TransferProgress& progress);

 private:
  TransferKind kind_;
  QPointer<QProgressDialog> dialog_;
  QElapsedTimer since_redraw_;
  bool drawn_ = false;
};

}  // namespace tw
