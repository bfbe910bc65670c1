// The main window's folder pane: the folder tree as the program's state
// holds it, the folder-change action that lists the selected mailbox, and the
// tree's commands, which the store's FolderCommands carry out.
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "app/ui/stored_text.h"
#include "app/error_report.h"
#include "mainwindow/message_operations.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/message_list_model.h"
#include "app/ui/name_prompt_dialog.h"
#include "mainwindow/ui/window_images.h"

namespace tw {

void TfrmMain::BuildFolderPane() {
  // The model comes first, then the view that shows it. The view has a selection model to connect
  // to only once it has been given a model.
  folder_model_ = new FolderTreeModel(tree_, this);
  folder_view_ = new FolderTreeView;
  folder_view_->SetFolderModel(folder_model_);
  // The check runs with the mailbox that is current when it is asked, not with the one current
  // when the pane was built.
  folder_view_->SetRowsTargetCheck(
      [this](const FolderNode& node) { return IsTransferTarget(&node, data_.CurrentMailboxFile()); });
  folder_view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(folder_view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { FolderChangeAction(); });
  // Open folders are remembered by path and not by index, since indexes do not survive a rebuild
  // of the model. RestoreTreeState reads this set.
  connect(folder_view_, &QTreeView::expanded, this,
          [this](const QModelIndex& index) { expanded_paths_.insert(QFile::decodeName(folder_model_->NodeAt(index)->info.path.c_str())); });
  connect(folder_view_, &QTreeView::collapsed, this,
          [this](const QModelIndex& index) { expanded_paths_.remove(QFile::decodeName(folder_model_->NodeAt(index)->info.path.c_str())); });
  connect(folder_model_, &FolderTreeModel::RenameRequested, this, &TfrmMain::RenameNode);
  connect(folder_view_, &FolderTreeView::RowsDropped, this, &TfrmMain::DropRowsOn);
  connect(folder_view_, &FolderTreeView::MailboxDropped, this, &TfrmMain::MoveMailboxNode);
  connect(folder_view_, &QWidget::customContextMenuRequested, this, &TfrmMain::ShowContextMenuForTree);
}

// Brings the view back in line after the tree has changed. The selection moves about during the
// rebuild, and the suspension keeps each move from listing a mailbox or overwriting
// selected_path_. The former value is put back instead of false, so a call made during a
// suspension does not end it.
void TfrmMain::StructureChanged() {
  bool suspended = folder_change_suspended_;
  folder_change_suspended_ = true;
  folder_model_->Rebuilt();
  RestoreTreeState();
  folder_change_suspended_ = suspended;
}

// Opens the root always and then each node whose path is in expanded_paths_, going down into
// closed nodes too, so that a remembered folder below a closed one is open when its parent is. The
// last selected node is found again by its path; if that is gone, no selection is set here.
void TfrmMain::RestoreTreeState() {
  QModelIndex root = folder_model_->index(0, 0);
  folder_view_->expand(root);
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int row = 0; row < folder_model_->rowCount(parent); ++row) {
      QModelIndex child = folder_model_->index(row, 0, parent);
      if (expanded_paths_.contains(QFile::decodeName(folder_model_->NodeAt(child)->info.path.c_str()))) folder_view_->expand(child);
      walk(child);
    }
  };
  walk(root);
  QModelIndex selected = folder_model_->IndexOf(folder_model_->NodeWithPath(selected_path_));
  if (selected.isValid()) folder_view_->setCurrentIndex(selected);
}

void TfrmMain::NodeChanged(const FolderNode& node) {
  folder_model_->Redraw(node);
  // The counts shown belong to the selected node, so a change elsewhere in the tree needs only the
  // redraw.
  if (&node == SelectedNode()) ShowCounts();
}

void TfrmMain::ShowNode(const FolderNode& node) { folder_view_->scrollTo(folder_model_->IndexOf(&node)); }

// The result comes from the view's current index and may be null, so callers test it before use.
FolderNode* TfrmMain::SelectedNode() const { return folder_model_->NodeAt(folder_view_->currentIndex()); }

void TfrmMain::SelectInbox() { SelectNode(tree_.SpecialNode(FolderImage::kInbox)); }

// Selects a node from code. The signal is suspended and the folder change is run directly, so it
// happens exactly once, even when the node was already current and the view would have sent no
// signal. A node that is not in the model changes nothing.
void TfrmMain::SelectNode(FolderNode* node) {
  QModelIndex index = folder_model_->IndexOf(node);
  if (!index.isValid()) return;
  folder_change_suspended_ = true;
  folder_view_->setCurrentIndex(index);
  folder_view_->scrollTo(index);
  folder_change_suspended_ = false;
  RunFolderChange(node);
}

void TfrmMain::FolderChangeAction() {
  if (folder_change_suspended_) return;
  RunFolderChange(SelectedNode());
}

// Makes the rest of the window follow the selected node: a mailbox is listed, while a folder, the
// root or no node closes the current mailbox and clears the display.
void TfrmMain::RunFolderChange(FolderNode* node) {
  try {
    // Stored before anything that may throw, so a later rebuild returns to this node even if
    // listing it failed.
    selected_path_ = node ? node->info.path : std::string();
    if (node && node->IsMailbox()) {
      // Set before the mailbox is listed, so that the rows are made with the right setting from
      // the start.
      row_options_.show_to = node->image == FolderImage::kUnsent || node->image == FolderImage::kSentItems;
      list_model_->SetShowTo(row_options_.show_to);
      ClearDisplay(false);
      ListMailbox(node->info.path);
    } else {
      data_.CloseCurrentMailbox();
      ClearDisplay(true);
    }
    // Comes last, because the command groups depend on the node and on the focused row, which the
    // steps above have just changed.
    UpdateCommands();
  } catch (const std::exception& error) {
    // The error is reported and stops here, since this runs from Qt signals and an exception must
    // not pass through Qt's event handling.
    ReportError(QuoteForReport(error.what()) + " has occured in the onChangeNode event of the folder list.");
  }
}

// --- Folder tree commands ----------------------------------------------------

void TfrmMain::NewFolder() {
  NamePromptDialog dialog(QString::fromLatin1(kNewFolderCaption), QString::fromLatin1(kNewFolderTitle),
                          QString::fromLatin1(kNewFolderText), this);
  // Leaving the dialog any other way than by accepting it creates nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  commands_.NewFolder(SelectedNode(), RecordText(dialog.Entry()->text()));
}

void TfrmMain::NewMailbox() {
  NamePromptDialog dialog(QString::fromLatin1(kNewMailboxCaption), QString::fromLatin1(kNewMailboxTitle),
                          QString::fromLatin1(kNewMailboxText), this);
  if (dialog.exec() != QDialog::Accepted) return;
  commands_.NewMailbox(SelectedNode(), RecordText(dialog.Entry()->text()));
}

// Asks the mailbox rule first and the folder rule second. A node that neither allows, such as a
// special mailbox, is left alone without a message.
void TfrmMain::DeleteSelectedNode() {
  FolderNode* node = SelectedNode();
  if (node == nullptr) return;
  if (FolderCommands::CanDeleteMailbox(*node)) {
    commands_.DeleteMailbox(*node);
  } else if (FolderCommands::CanDeleteFolder(*node)) {
    commands_.DeleteFolder(*node);
  }
}

void TfrmMain::EmptyMailboxCommand() {
  FolderNode* node = SelectedNode();
  // The command names no node: it works on the current mailbox, which is the selected one because
  // RunFolderChange has listed it.
  if (node && node->IsMailbox()) commands_.EmptyCurrentMailbox();
}

void TfrmMain::EmptyTrashCommand() { commands_.EmptyTrash(true); }

// Only opens the editor in the tree. The new name comes back through the model's RenameRequested
// signal to RenameNode.
void TfrmMain::StartRenaming() { folder_view_->edit(folder_view_->currentIndex()); }

void TfrmMain::RenameNode(FolderNode* node, const QString& caption) {
  if (node == nullptr || !FolderCommands::CanRename(*node)) return;
  std::string new_caption = RecordText(caption);
  // Renaming rebuilds the model; let the editor close first.
  QTimer::singleShot(0, this, [this, path = node->info.path, new_caption] {
    // The node is looked up again by its path, because the tree may have changed before the timer
    // fires and a kept pointer could be stale. If the path is gone, the renaming is dropped.
    FolderNode* renamed = folder_model_->NodeWithPath(path);
    if (renamed) commands_.Rename(*renamed, new_caption);
  });
}

void TfrmMain::MoveMailboxNode(FolderNode* mailbox, FolderNode* target) {
  // The rule is asked again at the drop itself, so a move that the store's rules refuse never
  // starts.
  if (mailbox && target && FolderCommands::AcceptsDrop(*mailbox, *target)) commands_.MoveMailbox(*mailbox, *target);
}

}  // namespace tw
