// "Browse for folder": picks the mailbox that "&Copy message to..." and
// "&Move message to..." send the selected messages to. Shows the folder tree
// fully expanded with its first node selected; "&OK" is enabled only while a
// mailbox other than the one being shown is selected, or what SetAccepts
// allows for another use (Import and Export pick folders too).
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QPushButton;
class QTreeView;

namespace tw {

class FolderNode;
class FolderTreeModel;

class BrowseFolderDialog : public QDialog {
  Q_OBJECT
 public:
  BrowseFolderDialog(FolderTreeModel& model, std::string shown_mailbox, QWidget* parent = nullptr);

  QTreeView* Tree() const { return tree_; }
  QPushButton* OkButton() const { return ok_; }
  FolderNode* SelectedNode() const;
  // Selects the node with `path`; for tests and keyboard users alike.
  bool SelectPath(const std::string& path);
  // Which nodes "&OK" takes, in place of the mailboxes messages can go to.
  void SetAccepts(std::function<bool(const FolderNode*)> accepts);

 private:
  void UpdateOk();

  FolderTreeModel& model_;
  std::string shown_mailbox_;
  std::function<bool(const FolderNode*)> accepts_;
  QTreeView* tree_;
  QPushButton* ok_;
};

}  // namespace tw
