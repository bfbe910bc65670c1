/*
 * Shows a transfer's progress and passes Cancel back as the return value of Report. A call within
 * 50 ms of the last redraw only reads the cancel state; other calls update the text and the bar
 * and run pending window events, which lets a click on Cancel get through.
 */
#include "mainwindow/ui/mail_transfer_progress.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>

#include "app/ui/stored_text.h"
#include "platform/file_system.h"

namespace tw {
namespace {

constexpr int kRedrawMilliseconds = 50;
constexpr int kBarSteps = 1000;

}  // namespace

MailTransferProgress::MailTransferProgress(TransferKind kind, QWidget* parent)
    : kind_(kind), dialog_(new QProgressDialog(parent)) {
  dialog_->setWindowTitle(QString::fromLatin1(kind == TransferKind::kImport ? "Importing mail" : "Exporting mail"));
  dialog_->setCancelButtonText(QStringLiteral("&Cancel"));
  dialog_->setRange(0, kBarSteps);
  dialog_->setMinimumDuration(0);
  // Without these two settings, reaching the maximum would reset and hide the window while the run
  // may still be going on.
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setMinimumWidth(420);
  dialog_->setLabelText(QString::fromLatin1(TransferCountText(kind, TransferCounts{}).c_str()));
  dialog_->show();
}

MailTransferProgress::~MailTransferProgress() { delete dialog_; }

bool MailTransferProgress::Report(const TransferProgress& progress) {
  if (!dialog_) return false;
  if (drawn_ && since_redraw_.elapsed() < kRedrawMilliseconds) return !dialog_->wasCanceled();
  drawn_ = true;
  since_redraw_.start();
  // The source is a path on disk; the counts and the mailbox name are ours.
  QString source = QFile::decodeName(FileNameOf(WithoutTrailingSlash(progress.mailbox)).c_str());
  QString counts = progress.counts ? StoredText(TransferCountText(kind_, *progress.counts)) : QString();
  dialog_->setLabelText(source + QLatin1Char('\n') + counts);
  // Multiplying first keeps the fraction: 3 of 8 gives 3000 / 8 = 375 steps. A total of zero shows
  // a full bar.
  int step = progress.total ? static_cast<int>(progress.done * kBarSteps / progress.total) : kBarSteps;
  dialog_->setValue(std::min(step, kBarSteps));
  QApplication::processEvents(QEventLoop::AllEvents);
  // The events just run may have destroyed the dialog, so the pointer is tested again.
  return dialog_ && !dialog_->wasCanceled();
}

}  // namespace tw
