/*
 * Decides which drags the folder tree takes and turns a finished drop into a signal.
 * dragEnterEvent looks at the data's format alone; dragMoveEvent and dropEvent both ask
 * AcceptedTarget, so moves and the release are judged by the same rules. A drop travels on as
 * paths through a zero-delay timer, and the nodes are looked up afresh before RowsDropped or
 * MailboxDropped goes out.
 */
#include "mainwindow/ui/folder_tree_view.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/message_list_model.h"
#include "store/folder_commands.h"

namespace tw {

FolderTreeView::FolderTreeView(QWidget* parent) : QTreeView(parent) {
  setHeaderHidden(true);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void FolderTreeView::SetFolderModel(FolderTreeModel* model) {
  model_ = model;
  setModel(model);
}

// Writes *dragged_mailbox only when a mailbox drag is accepted, so the caller presets it to
// nullptr; still null after an accepted drop, it means message rows.
FolderNode* FolderTreeView::AcceptedTarget(const QDropEvent* event, FolderNode** dragged_mailbox) const {
  if (model_ == nullptr) return nullptr;
  FolderNode* target = model_->NodeAt(indexAt(event->position().toPoint()));
  if (target == nullptr) return nullptr;
  const QMimeData* data = event->mimeData();
  if (data->hasFormat(QString::fromLatin1(kMessageRowsMimeType))) {
    return (rows_target_ && rows_target_(*target)) ? target : nullptr;
  }
  if (data->hasFormat(QString::fromLatin1(kMailboxNodeMimeType))) {
    std::string path = data->data(QString::fromLatin1(kMailboxNodeMimeType)).toStdString();
    FolderNode* mailbox = model_->Tree().FindMailboxNode(path);
    if (mailbox == nullptr || !FolderCommands::AcceptsDrop(*mailbox, *target)) return nullptr;
    if (dragged_mailbox) *dragged_mailbox = mailbox;
    return target;
  }
  return nullptr;
}

// The position is not judged here: Qt sends move events only once the enter is accepted, and a
// later move may reach a valid node.
void FolderTreeView::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data->hasFormat(QString::fromLatin1(kMessageRowsMimeType)) ||
      data->hasFormat(QString::fromLatin1(kMailboxNodeMimeType))) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void FolderTreeView::dragMoveEvent(QDragMoveEvent* event) {
  // Must come first: the base class sets its own answer on the event, which the lines below
  // replace.
  QTreeView::dragMoveEvent(event);  // scrolling and the drop indicator
  if (AcceptedTarget(event, nullptr)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void FolderTreeView::dropEvent(QDropEvent* event) {
  FolderNode* mailbox = nullptr;
  FolderNode* target = AcceptedTarget(event, &mailbox);
  if (target == nullptr) {
    event->ignore();
    return;
  }
  // The rows or the node stay where they are as far as the drag is concerned;
  // the window moves them once the drag has ended.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  std::string target_path = target->info.path;
  std::string mailbox_path = mailbox ? mailbox->info.path : std::string();
  // The tree may change before this runs, so it captures paths rather than node pointers. With
  // this as context, the call is dropped if the view is destroyed. An empty mailbox path stands
  // for message rows.
  QTimer::singleShot(0, this, [this, target_path, mailbox_path] {
    FolderNode* drop_target = model_->NodeWithPath(target_path);
    if (drop_target == nullptr) return;
    if (mailbox_path.empty()) {
      emit RowsDropped(drop_target);
    } else if (FolderNode* dragged = model_->Tree().FindMailboxNode(mailbox_path)) {
      emit MailboxDropped(dragged, drop_target);
    }
  });
}

}  // namespace tw
