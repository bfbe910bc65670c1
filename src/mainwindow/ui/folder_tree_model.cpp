/*
 * Presents a FolderTree to Qt views as a one-column tree whose single top-level row is the root
 * node. Each index holds a plain pointer to its FolderNode, so an index must not be used once its
 * node is gone; Rebuilt makes the views drop theirs. The model never edits a node: a new caption
 * leaves as RenameRequested, and Redraw announces a change made elsewhere.
 */
#include "mainwindow/ui/folder_tree_model.h"

#include <QFile>
#include <QMimeData>
#include <functional>

#include "app/ui/stored_text.h"
#include "mainwindow/ui/window_images.h"
#include "store/folder_commands.h"

namespace tw {

FolderTreeModel::FolderTreeModel(FolderTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree) {
  SetTreeFont(QFont());
}

FolderNode* FolderTreeModel::NodeAt(const QModelIndex& index) const {
  return index.isValid() ? static_cast<FolderNode*>(index.internalPointer()) : nullptr;
}

int FolderTreeModel::RowInParent(const FolderNode* node) const {
  const FolderNode* parent = node->Parent();
  // The root has no siblings and is row 0.
  if (parent == nullptr) return 0;
  const auto& siblings = parent->Children();
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == node) return static_cast<int>(i);
  }
  // The parent does not list this node; IndexOf turns this into an invalid index.
  return -1;
}

QModelIndex FolderTreeModel::IndexOf(const FolderNode* node) const {
  if (node == nullptr) return QModelIndex();
  int row = RowInParent(node);
  if (row < 0) return QModelIndex();
  return createIndex(row, 0, const_cast<FolderNode*>(node));
}

FolderNode* FolderTreeModel::NodeWithPath(const std::string& path) const {
  // Depth first, a node before its children, ignoring case in the path. It is a std::function
  // because the lambda has to call itself.
  std::function<FolderNode*(FolderNode*)> search = [&](FolderNode* node) -> FolderNode* {
    if (EqualWithoutCase(node->info.path, path)) return node;
    for (const auto& child : node->Children()) {
      if (FolderNode* found = search(child.get())) return found;
    }
    return nullptr;
  };
  return tree_.Root() ? search(tree_.Root()) : nullptr;
}

void FolderTreeModel::SetTreeFont(const QFont& font) {
  font_ = font;
  // The bold variant is made once here, as data() hands out a font for every cell drawn. No change
  // is signalled to the views.
  bold_font_ = font;
  bold_font_.setBold(true);
}

void FolderTreeModel::Rebuilt() {
  // A reset also costs the views their selection and expanded folders, so Redraw is the better
  // choice when one node merely looks different.
  beginResetModel();
  endResetModel();
}

void FolderTreeModel::Redraw(const FolderNode& node) {
  QModelIndex index = IndexOf(&node);
  if (index.isValid()) emit dataChanged(index, index);
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return QModelIndex();
  // An invalid parent stands for Qt's invisible top level, which holds the root and nothing else.
  if (!parent.isValid()) {
    return (row == 0 && tree_.Root()) ? createIndex(0, 0, tree_.Root()) : QModelIndex();
  }
  FolderNode* node = NodeAt(parent);
  // The cast is sound because negative rows were turned away above.
  if (static_cast<size_t>(row) >= node->Children().size()) return QModelIndex();
  return createIndex(row, 0, node->Children()[static_cast<size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  FolderNode* node = NodeAt(child);
  // The root's parent is the invisible top level, so the index is invalid, matching index().
  if (node == nullptr || node->Parent() == nullptr) return QModelIndex();
  return IndexOf(node->Parent());
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return tree_.Root() ? 1 : 0;
  return static_cast<int>(NodeAt(parent)->Children().size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  FolderNode* node = NodeAt(index);
  if (node == nullptr) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return StoredText(node->caption);
    case Qt::DecorationRole:
      return WindowImage(static_cast<int>(node->image));
    case Qt::FontRole:
      return node->IsBold() ? bold_font_ : font_;
    case Qt::ToolTipRole:
      // The path is kept as file system bytes and has to be decoded for display.
      return QFile::decodeName(node->info.path.c_str());
    default:
      return QVariant();
  }
}

bool FolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  FolderNode* node = NodeAt(index);
  if (node == nullptr || role != Qt::EditRole) return false;
  QString caption = value.toString();
  // Ending the editor without a change, or with an empty name, asks for nothing.
  if (caption.isEmpty() || caption == StoredText(node->caption)) return false;
  // The tree commands rename on disk and then change the node themselves.
  emit RenameRequested(node, caption);
  // False because this model stored nothing. The node is not touched after the signal, whose
  // handler may have changed the tree.
  return false;
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
  FolderNode* node = NodeAt(index);
  if (node == nullptr) return Qt::NoItemFlags;
  // Every node takes drops as far as the flags go; renaming and dragging depend on the node.
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  if (FolderCommands::CanRename(*node)) flags |= Qt::ItemIsEditable;
  if (FolderCommands::CanDrag(*node)) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

QStringList FolderTreeModel::mimeTypes() const { return {QString::fromLatin1(kMailboxNodeMimeType)}; }

QMimeData* FolderTreeModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty()) return nullptr;
  // Only the first index is dragged. The data carries the node's path, not its pointer, so it
  // stays meaningful if the tree is rebuilt during the drag. The caller owns the returned object,
  // and null means no drag starts.
  FolderNode* node = NodeAt(indexes.first());
  if (node == nullptr || !FolderCommands::CanDrag(*node)) return nullptr;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kMailboxNodeMimeType), QByteArray::fromStdString(node->info.path));
  return data;
}

Qt::DropActions FolderTreeModel::supportedDragActions() const { return Qt::MoveAction; }

Qt::DropActions FolderTreeModel::supportedDropActions() const { return Qt::MoveAction; }

}  // namespace tw
