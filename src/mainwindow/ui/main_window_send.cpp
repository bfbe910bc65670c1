// The main window's ways into sending: "Send unsent messages" (menu, toolbar,
// tray, and a later start's hand-over), "&Send now" on the selected rows of
// Unsent, and the send windows, which report to this window's tray icon and
// second status panel. The send tasks in core do the work.
#include <QLabel>

#include "app/ui/stored_text.h"
#include "mainwindow/ui/main_window.h"
#include "tasks/send_mail_support.h"
#include "tasks/ui/send_mail_windows.h"

namespace tw {

void TfrmMain::AttachSendTasks(SendTaskRegistry& registry) {
  delete send_windows_;
  send_tasks_ = &registry;
  send_windows_ = new SendMailWindows(registry, state_, this);
  SendWindowHost& host = send_windows_->Host();
  host.tray_state = [this](int image, const std::string& tooltip) { SetTrayState(image, StoredText(tooltip)); };
  host.main_status = [this](const std::string& text) { status_panels_[1]->setText(StoredText(text)); };
  host.hang_up = [this] { HangUpAfterOperation(); };
}

bool TfrmMain::SendUnsentMessages() {
  if (send_windows_ == nullptr) return false;
  return SendAllUnsent(send_windows_->Registry());
}

void TfrmMain::SendSelectedNow() {
  FolderNode* node = SelectedNode();
  if (send_windows_ == nullptr || node == nullptr || node->image != FolderImage::kUnsent) return;
  std::vector<std::string> keys;
  for (const SelectedRow& row : SelectedRows()) keys.push_back(row.key);
  SendStoredMessages(send_windows_->Registry(), node->info.path, keys);
}

}  // namespace tw
