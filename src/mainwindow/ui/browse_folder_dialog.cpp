/*
 * Builds a dialog around a second view of a folder tree model that the caller owns and that must
 * outlive it. Each change of the current node runs UpdateOk, which asks either the caller's test
 * or the default one whether OK may be pressed. The caller reads the choice through SelectedNode.
 */
#include "mainwindow/ui/browse_folder_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "mainwindow/message_operations.h"
#include "mainwindow/ui/folder_tree_model.h"

namespace tw {

BrowseFolderDialog::BrowseFolderDialog(FolderTreeModel& model, std::string shown_mailbox, QWidget* parent)
    : QDialog(parent), model_(model), shown_mailbox_(std::move(shown_mailbox)) {
  setWindowTitle(QStringLiteral("Browse for folder"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Please select the destination folder:")));
  tree_ = new QTreeView;
  tree_->setHeaderHidden(true);
  // The model offers renaming and dragging, so the view has to switch both off here.
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setDragEnabled(false);
  tree_->setModel(&model_);
  tree_->expandAll();
  layout->addWidget(tree_);
  auto* buttons = new QDialogButtonBox;
  ok_ = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The view has its selection model only after setModel, so this connection must follow it.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateOk(); });
  tree_->setCurrentIndex(model_.index(0, 0));
  // Sets the button even when the tree is empty and selecting the first node changed nothing.
  UpdateOk();
  resize(320, 420);
}

FolderNode* BrowseFolderDialog::SelectedNode() const { return model_.NodeAt(tree_->currentIndex()); }

bool BrowseFolderDialog::SelectPath(const std::string& path) {
  QModelIndex index = model_.IndexOf(model_.NodeWithPath(path));
  // An unknown path leaves the selection as it was.
  if (!index.isValid()) return false;
  tree_->setCurrentIndex(index);
  return true;
}

void BrowseFolderDialog::SetAccepts(std::function<bool(const FolderNode*)> accepts) {
  accepts_ = std::move(accepts);
  UpdateOk();
}

void BrowseFolderDialog::UpdateOk() {
  FolderNode* node = SelectedNode();
  // The node is null when nothing is selected, so a function given to SetAccepts must cope with
  // null.
  ok_->setEnabled(accepts_ ? accepts_(node) : IsTransferTarget(node, shown_mailbox_));
}

}  // namespace tw
