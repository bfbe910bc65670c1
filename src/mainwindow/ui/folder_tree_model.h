// The folder tree of the store (root, folders, mailboxes) as an item model
// for the main window's tree and the "Browse for folder" window. The model
// reads the store's FolderTree directly and never changes it: an in-place
// rename is passed on as RenameRequested for the tree commands to carry out.
// Nodes with an unread mark are bold; no number is shown.
#pragma once

#include <QAbstractItemModel>
#include <QFont>

#include "store/folder_tree.h"

namespace tw {

inline constexpr const char* kMailboxNodeMimeType = "application/x-tidewing-mailbox";

class FolderTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit FolderTreeModel(FolderTree& tree, QObject* parent = nullptr);

  FolderTree& Tree() const { return tree_; }
  FolderNode* NodeAt(const QModelIndex& index) const;
  QModelIndex IndexOf(const FolderNode* node) const;
  // The node whose path is `path` (mailboxes, folders or the root), or nullptr.
  FolderNode* NodeWithPath(const std::string& path) const;

  void SetTreeFont(const QFont& font);

  // What the store's tree tells its listener.
  void Rebuilt();
  void Redraw(const FolderNode& node);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;

 signals:
  void RenameRequested(FolderNode* node, const QString& new_caption);

 private:
  int RowInParent(const FolderNode* node) const;

  FolderTree& tree_;
  QFont font_;
  QFont bold_font_;
};

}  // namespace tw
