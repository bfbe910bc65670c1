// The main window's side of the server preview: opening its window, which
// hands the messages chosen for download to the get-mail task.
#include "mainwindow/ui/main_window.h"
#include "tasks/ui/preview_mail_window.h"
#include "transport/dial_up_hang_up.h"

namespace tw {

void TfrmMain::OpenPreviewMail() {
  if (preview_window_) {
    preview_window_->show();
    preview_window_->raise();
    preview_window_->activateWindow();
    return;
  }
  PreviewMailLinks links;
  QPointer<TfrmMain> window(this);
  links.start_get_mail = [window](const GetMailStart& start) {
    if (window) window->StartMail(start);
  };
  links.hang_up = [] { HangUpNow(); };
  preview_window_ = tw::OpenPreviewMail(std::move(links), this);
}

TfrmPreviewMail* TfrmMain::PreviewMailWindow() const { return preview_window_.data(); }

}  // namespace tw
