/*
 * Runs the list window for either rule kind: the buttons find the selected row, call a virtual
 * operation with its index, and rebuild the rows from the list. Row numbers therefore double as
 * rule indexes, which holds only while Descriptions() returns one line per rule in list order. The
 * derived constructor must load its list and call Fill() itself, because the virtual operations
 * are not yet available while this base is being constructed.
 */
#include "rules/ui/rules_window_template.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/options.h"
#include "app/ui/button_row.h"
#include "app/ui/stored_text.h"
#include "app/ui/window_size.h"
#include "transport/ui/window_parts.h"

namespace tw {
namespace {

constexpr const char* kSizeSection = "RulesWindow";
constexpr int kDefaultWidth = 560, kDefaultHeight = 360;

QPushButton* AddArrowButton(QVBoxLayout* column, QWidget* parent, QStyle::StandardPixmap arrow,
                            const char* object_name, const char* tip) {
  auto* button = new QPushButton(parent);
  button->setObjectName(object_name);
  button->setIcon(QApplication::style()->standardIcon(arrow));
  button->setToolTip(tip);
  column->addWidget(button);
  return button;
}

}  // namespace

TfrmRulesWndTemplate::TfrmRulesWndTemplate(const char* title, MailboxChooser chooser, QWidget* parent)
    : QDialog(parent), chooser_(std::move(chooser)) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  AddWindowHeading(this, layout, "Rules management window", "Use this window to manage incoming and outgoing rules");

  auto* list_row = new QHBoxLayout;
  list_ = new QTreeWidget(this);
  list_->setObjectName("lstRules");
  list_->setColumnCount(1);
  list_->setHeaderLabels({" Rules"});
  list_->setRootIsDecorated(false);
  list_->header()->setStretchLastSection(true);
  list_row->addWidget(list_, 1);
  auto* arrows = new QVBoxLayout;
  move_up_ = AddArrowButton(arrows, this, QStyle::SP_ArrowUp, "btnMoveUp", "Move up");
  move_down_ = AddArrowButton(arrows, this, QStyle::SP_ArrowDown, "btnMoveDown", "Move down");
  arrows->addStretch();
  list_row->addLayout(arrows);
  layout->addLayout(list_row, 1);

  ListWindowButtons buttons = AddListWindowButtons(layout, this, "&New", "btnNew");
  auto* add = buttons.first;
  properties_ = buttons.properties;
  delete_ = buttons.remove;
  auto* close = buttons.close;

  connect(move_up_, &QPushButton::clicked, this, &TfrmRulesWndTemplate::MoveUp);
  connect(move_down_, &QPushButton::clicked, this, &TfrmRulesWndTemplate::MoveDown);
  connect(add, &QPushButton::clicked, this, &TfrmRulesWndTemplate::AddNew);
  connect(properties_, &QPushButton::clicked, this, &TfrmRulesWndTemplate::ShowProperties);
  connect(delete_, &QPushButton::clicked, this, &TfrmRulesWndTemplate::DeleteSelected);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TfrmRulesWndTemplate::UpdateButtons);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ShowProperties(); });
  RestoreSize();
  // Comes last because it needs the list and all four buttons; with no rows yet, it disables them.
  UpdateButtons();
}

// Rebuilding destroys every row item, so callers pass the selection as an index rather than an
// item. An index outside the list, such as the default -1, selects nothing.
void TfrmRulesWndTemplate::Fill(int selected) {
  list_->clear();
  for (const std::string& description : Descriptions())
    new QTreeWidgetItem(list_, QStringList{StoredText(description)});
  if (selected >= 0 && selected < list_->topLevelItemCount()) {
    list_->setCurrentItem(list_->topLevelItem(selected));
    // SelectedRow() wants the row both current and selected, so both are set.
    list_->topLevelItem(selected)->setSelected(true);
  }
  UpdateButtons();
}

int TfrmRulesWndTemplate::SelectedRow() const {
  QTreeWidgetItem* row = list_->currentItem();
  // A row can be current without being selected, for instance after a Ctrl+click clears it;
  // commands must not act on it then.
  if (!row || !row->isSelected()) return -1;
  return list_->indexOfTopLevelItem(row);
}

void TfrmRulesWndTemplate::UpdateButtons() {
  bool selected = SelectedRow() >= 0;
  // New is left out, as it needs no selection.
  for (QPushButton* button : {move_up_, move_down_, properties_, delete_}) button->setEnabled(selected);
}

void TfrmRulesWndTemplate::MoveUp() { MoveSelected(-1); }

void TfrmRulesWndTemplate::MoveDown() { MoveSelected(1); }

void TfrmRulesWndTemplate::MoveSelected(int step) {
  int row = SelectedRow();
  int target = row + step;
  // The row test is needed besides the target test: with nothing selected, moving down gives -1 +
  // 1 = 0, a valid target. In a list of three, row 2 moving down gives 3 and stops here.
  if (row < 0 || target < 0 || target >= list_->topLevelItemCount()) return;
  SwapRulePositions(static_cast<size_t>(row), static_cast<size_t>(target));
  // Selecting the target keeps the moved rule selected, so repeated clicks carry it further.
  Fill(target);
  list_->setFocus();
}

bool TfrmRulesWndTemplate::RunEditor(QDialog& editor) {
  editor.setModal(true);
  // Emitted before exec(), which blocks until the editor closes; a directly connected listener
  // thus runs before the event loop of the dialog starts.
  emit EditorOpened(&editor);
  return editor.exec() == QDialog::Accepted;
}

void TfrmRulesWndTemplate::AddNew() {
  // The count is taken before the rows are rebuilt, so it is the index of an appended rule: with
  // three rows, 3 selects the new fourth.
  if (NewRule()) Fill(list_->topLevelItemCount());
}

void TfrmRulesWndTemplate::ShowProperties() {
  int row = SelectedRow();
  if (row < 0) return;
  // False covers a cancelled editor as well as a replacement that failed; the rows then stay as
  // they are.
  if (EditRule(static_cast<size_t>(row))) Fill(row);
}

void TfrmRulesWndTemplate::DeleteSelected() {
  int row = SelectedRow();
  if (row < 0) return;
  DeleteRule(static_cast<size_t>(row));
  // Nothing is selected afterwards, so a second click on Delete cannot remove the next rule.
  Fill();
}

void TfrmRulesWndTemplate::RestoreSize() {
  RestoreWindowSize(*this, kSizeSection, QSize(kDefaultWidth, kDefaultHeight), QSize(320, 200));
}

// Close and Escape both end here, through accept() and reject(), so the size is saved whichever
// way the dialog is left.
void TfrmRulesWndTemplate::done(int result) {
  SaveWindowSize(*this, kSizeSection);
  QDialog::done(result);
}

}  // namespace tw
