// The main window's part in hanging up the dial-up connection after a mail
// task: the countdown bar under the panes, and the hang-up step that the
// get-mail and send tasks run when they ended without errors.
#include <QVBoxLayout>

#include "mainwindow/ui/hang_up_bar.h"
#include "mainwindow/ui/main_window.h"
#include "transport/dial_up_hang_up.h"

namespace tw {

void TfrmMain::BuildHangUpBar() {
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(takeCentralWidget(), 1);
  hang_up_bar_ = new HangUpBar;
  layout->addWidget(hang_up_bar_);
  setCentralWidget(central);
}

void TfrmMain::HangUpAfterOperation() { tw::HangUpAfterOperation(hang_up_bar_->Countdown()); }

}  // namespace tw
