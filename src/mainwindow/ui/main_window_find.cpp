// The main window's side of the find window: opening it and showing the
// messages it found.
#include "mainwindow/ui/find_message_window.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/message_list_model.h"

namespace tw {

void TfrmMain::OpenFindWindow() {
  bool created = TfrmFindMessage::Instance() == nullptr;
  TfrmFindMessage* window = TfrmFindMessage::Open(data_, *folder_model_, this);
  if (created)
    connect(window, &TfrmFindMessage::ResultOpened, this, [this](const QString& path, const QString& key) {
      ShowFoundMessage(path.toStdString(), key.toStdString());
    });
}

void TfrmMain::ShowFoundMessage(const std::string& mailbox_path, const std::string& key) {
  FolderNode* node = tree_.FindMailboxNode(mailbox_path);
  if (!node) return;
  if (data_.CurrentMailboxFile() != mailbox_path) SelectNode(node);
  int row = list_model_->RowOfKey(key);
  if (row >= 0) SelectRowAt(row);
  raise();
  activateWindow();
}

}  // namespace tw
