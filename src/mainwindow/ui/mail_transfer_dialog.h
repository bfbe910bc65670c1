// The File menu's "Import..." and "Export..." windows: the format (mbox or
// Maildir), the file or folder on disk, and the mailbox or folder of the
// tree (the tree's selection when the window opens; "Browse for folder"
// picks another). "&Import" / "&Export" closes the window only once the core
// finds nothing wrong with the request; what is wrong is shown as a warning.
#pragma once

#include <QDialog>
#include <string>

#include "mailfiles/mail_transfer_request.h"
#include "mailfiles/transfer_summary.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tw {

class FolderNode;
class FolderTreeModel;

class MailTransferDialog : public QDialog {
  Q_OBJECT
 public:
  MailTransferDialog(TransferKind kind, FolderTreeModel& model, const FolderNode* selected,
                     QWidget* parent = nullptr);

  MailTransferRequest Request() const;
  // Picks the tree node with `path` (a mailbox file or a folder ending in '/').
  void SetNodePath(const std::string& path);

  QRadioButton* MboxButton() const { return mbox_; }
  QRadioButton* MaildirButton() const { return maildir_; }
  QLineEdit* PathEdit() const { return path_; }
  QLabel* NodeLabel() const { return node_label_; }
  QPushButton* OkButton() const { return ok_; }

  void accept() override;

 private:
  void BrowsePath();
  void BrowseNode();
  void UpdateOk();

  TransferKind kind_;
  FolderTreeModel& model_;
  std::string node_path_;
  QRadioButton* mbox_;
  QRadioButton* maildir_;
  QLineEdit* path_;
  QLabel* node_label_;
  QPushButton* ok_;
};

}  // namespace tw
