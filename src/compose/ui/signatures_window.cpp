/*
 * Lists the signatures and runs the commands that add, edit, delete, rename or choose the default.
 * Each command takes the name from the selected row's stored data, calls the signature store and
 * then runs Fill, which rebuilds all rows from it. Since Fill replaces the row objects, no row
 * pointer may be kept across a command. The filling_ flag separates changes made by Fill from
 * edits made by the user.
 */
#include "compose/ui/signatures_window.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ui/button_row.h"
#include "app/ui/qt_user_prompt.h"
#include "app/ui/stored_text.h"
#include "app/user_prompt.h"
#include "compose/signatures.h"
#include "compose/ui/signature_editor.h"
#include "platform/ini_file.h"
#include "transport/ui/window_parts.h"

namespace tw {
namespace {

// The name as it stands in the file, kept beside the editable text.
constexpr int kNameRole = Qt::UserRole;
// Whether the row was the default when the list was last filled; ShowsDefaultImage reads this
// instead of comparing icons.
constexpr int kDefaultRole = Qt::UserRole + 1;

}  // namespace

TfrmSignatures::TfrmSignatures(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Manage signatures");
  setObjectName("TfrmSignatures");
  auto* layout = new QVBoxLayout(this);
  AddWindowHeading(this, layout, "Signatures window", "This window contains your signatures.");
  list_ = new QListWidget(this);
  list_->setObjectName("lstSignatures");
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // A double click is "&Properties"; the name is edited in place with F2 or
  // a click on the row already selected.
  list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  layout->addWidget(list_);

  ListWindowButtons buttons = AddListWindowButtons(layout, this, "&Add", "btnAdd");
  auto* add = buttons.first;
  properties_ = buttons.properties;
  delete_ = buttons.remove;
  auto* close = buttons.close;

  connect(add, &QPushButton::clicked, this, &TfrmSignatures::AddNew);
  connect(properties_, &QPushButton::clicked, this, &TfrmSignatures::ShowProperties);
  connect(delete_, &QPushButton::clicked, this, &TfrmSignatures::DeleteSelected);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(list_, &QListWidget::itemSelectionChanged, this, &TfrmSignatures::UpdateButtons);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ShowProperties(); });
  connect(list_, &QListWidget::itemChanged, this, &TfrmSignatures::ItemChanged);
  connect(list_, &QListWidget::customContextMenuRequested, this, &TfrmSignatures::ShowContextMenu);
  Fill();
}

void TfrmSignatures::Fill() {
  // Each row belongs to the list from its construction, so setting its flags, data and icon below
  // emits itemChanged. The flag makes ItemChanged ignore those signals; without it, filling would
  // queue another fill, and so on without end.
  filling_ = true;
  list_->clear();
  std::string default_name = GetDefaultSignature();
  QStyle* style = QApplication::style();
  for (const std::string& name : SignatureNames()) {
    // With no default set, the empty name is ruled out first, so no row is marked. Otherwise the
    // names are compared by the ini file's own rule rather than byte by byte.
    bool is_default = !default_name.empty() && IniFile::NamesEqual(name, default_name);
    auto* row = new QListWidgetItem(StoredText(name), list_);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setData(kNameRole, StoredText(name));
    row->setData(kDefaultRole, is_default);
    row->setIcon(style->standardIcon(is_default ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
  }
  filling_ = false;
  // The new rows start unselected, so this disables "Properties" and "Delete" until the user picks
  // a row again.
  UpdateButtons();
}

bool TfrmSignatures::ShowsDefaultImage(const QListWidgetItem* row) { return row->data(kDefaultRole).toBool(); }

// Returns the name from the last fill, not the visible text, which the user may be changing in
// place. The current row may be unselected, hence the second test; "" tells the commands to do
// nothing.
std::string TfrmSignatures::SelectedName() const {
  QListWidgetItem* row = list_->currentItem();
  if (!row || !row->isSelected()) return "";
  return RecordText(row->data(kNameRole).toString());
}

void TfrmSignatures::UpdateButtons() {
  bool selected = !list_->selectedItems().isEmpty();
  properties_->setEnabled(selected);
  delete_->setEnabled(selected);
}

bool TfrmSignatures::RunEditor(QDialog& editor) {
  editor.setModal(true);
  // Emitted before exec(), which does not return until the editor has closed; a listener would
  // otherwise get the editor too late to answer it.
  emit EditorOpened(&editor);
  return editor.exec() == QDialog::Accepted;
}

void TfrmSignatures::AddNew() {
  TfrmSignature editor("", {}, this);
  // The editor has only closed, not been destroyed, so its fields can still be read here.
  if (RunEditor(editor)) AddSignature(editor.Name(), editor.Lines());
  Fill();
}

void TfrmSignatures::ShowProperties() {
  std::string name = SelectedName();
  if (name.empty()) return;
  std::optional<std::vector<std::string>> lines = LoadSignature(name);
  if (!lines) return;
  TfrmSignature editor(name, *lines, this);
  // The old name is passed beside the new one because the user may have renamed the signature in
  // the editor, and the store needs to know which entry to change.
  if (RunEditor(editor)) ChangeSignature(name, editor.Name(), editor.Lines());
  Fill();
}

void TfrmSignatures::DeleteSelected() {
  std::string name = SelectedName();
  if (name.empty()) return;
  if (CurrentPrompt().AskYesNo("Confirmation", "Are you certain you wish to delete this signature?", false) !=
      PromptAnswer::kYes)
    return;
  DeleteSignature(name);
  Fill();
}

void TfrmSignatures::SetSelectedAsDefault() {
  std::string name = SelectedName();
  if (name.empty()) return;
  SetDefaultSignature(name);
  Fill();
}

void TfrmSignatures::ItemChanged(QListWidgetItem* item) {
  // Changes made by Fill itself are not renames.
  if (filling_) return;
  std::string name = RecordText(item->data(kNameRole).toString());
  std::string new_name = RecordText(item->text());
  // A refused name is reported by the store; filling again shows the old one.
  if (new_name != name) RenameSignature(name, new_name);
  // Filling again from inside the list's own signal would delete the item
  // that is still being handled.
  QMetaObject::invokeMethod(this, &TfrmSignatures::Fill, Qt::QueuedConnection);
}

void TfrmSignatures::ShowContextMenu(const QPoint& position) {
  // A click below the last row opens no menu, as three of its four commands need a row.
  if (!list_->itemAt(position)) return;
  QMenu menu(this);
  menu.addAction("&Set as the default signature", this, &TfrmSignatures::SetSelectedAsDefault);
  menu.addAction("&Properties", this, &TfrmSignatures::ShowProperties);
  menu.addAction("&Delete", this, &TfrmSignatures::DeleteSelected);
  menu.addSeparator();
  menu.addAction("&New...", this, &TfrmSignatures::AddNew);
  // The position arrives in viewport coordinates, so the viewport, not the list, has to map it to
  // the screen.
  menu.exec(list_->viewport()->mapToGlobal(position));
}

void ShowSignaturesWindow(QWidget* parent) {
  TfrmSignatures window(parent);
  window.exec();
}

}  // namespace tw
