// The main window's folder tree: shows FolderTreeModel, edits captions in
// place, and takes two kinds of drop: message rows from the message list
// (onto a mailbox other than the one shown) and an ordinary mailbox dragged
// within the tree (onto the root or a folder other than its own). The checks
// are the store's and the message commands'; the drop itself is handed to
// the window, after the drag has ended.
#pragma once

#include <QTreeView>
#include <functional>

namespace tw {

class FolderNode;
class FolderTreeModel;

class FolderTreeView : public QTreeView {
  Q_OBJECT
 public:
  explicit FolderTreeView(QWidget* parent = nullptr);

  void SetFolderModel(FolderTreeModel* model);
  // Whether message rows may be dropped on `node` (set by the window).
  void SetRowsTargetCheck(std::function<bool(const FolderNode&)> check) { rows_target_ = std::move(check); }

 signals:
  void RowsDropped(FolderNode* target);
  void MailboxDropped(FolderNode* mailbox, FolderNode* target);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The node a drop at `event` would go to, or nullptr when it is refused.
  FolderNode* AcceptedTarget(const QDropEvent* event, FolderNode** dragged_mailbox) const;

  FolderTreeModel* model_ = nullptr;
  std::function<bool(const FolderNode&)> rows_target_;
};

}  // namespace tw
