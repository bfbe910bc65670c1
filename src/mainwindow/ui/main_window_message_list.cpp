// The main window's message list pane: the rows of the current mailbox, its
// column layout, the focused row, and the message commands that move, erase
// or mark the selected rows (mainwindow/message_operations.h does the work).
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "app/ui/stored_text.h"
#include "app/column_layout.h"
#include "app/error_report.h"
#include "app/options.h"
#include "mainwindow/mailbox_listing.h"
#include "mainwindow/window_texts.h"
#include "mainwindow/ui/browse_folder_dialog.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/main_window.h"
#include "tasks/get_mail_new_mail.h"
#include "mainwindow/ui/message_list_model.h"
#include "mainwindow/ui/message_view.h"
#include "mainwindow/ui/window_images.h"

namespace tw {
namespace {

// Lists the current mailbox's rows, keeps their column layout in the options file and carries out
// commands on the selection. ListMailbox closes the old mailbox, loads the new rows into
// list_model_ and focuses the first; a change of current row reaches MessageChangeAction, which
// shows the message and restarts the mark-read delay. A move or erase takes SelectedRows, does its
// work, then calls RemoveHandledRows and AfterRowsRemoved in that order, so the focus settles
// once. Handled rows are named by key, since row numbers shift as rows go. BuildMessageListPane
// must run first, because it creates the model, view and timers.
constexpr const char* kColumnSection = "MainWnd.MessageList";
// Indexed by logical column, the MessageColumn value, not by place on screen. They replace a saved
// width of zero or less, and cap the last visible column before it stretches.
constexpr int kDefaultColumnWidths[kMessageColumnCount] = {280, 180, 24, 150, 110};

// A caption shown as it stands in a menu: "&" would otherwise mark the next
// letter as the item's key and vanish ("Date&Time").
QString AsMenuText(QString caption) { return caption.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

void TfrmMain::BuildMessageListPane() {
  mark_read_timer_ = new QTimer(this);
  // Single shot: one focus change leads to at most one marking. The mail check timer below is left
  // repeating.
  mark_read_timer_->setSingleShot(true);
  connect(mark_read_timer_, &QTimer::timeout, this, &TfrmMain::OnMarkReadTimer);
  mail_check_timer_ = new QTimer(this);
  connect(mail_check_timer_, &QTimer::timeout, this, &TfrmMain::OnMailCheckTimer);

  list_model_ = new MessageListModel(this);
  message_list_ = new QTreeView;
  message_list_->setModel(list_model_);
  message_list_->setRootIsDecorated(false);
  message_list_->setUniformRowHeights(true);
  message_list_->setAllColumnsShowFocus(true);
  message_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  message_list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  message_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  message_list_->setDragEnabled(true);
  message_list_->setDragDropMode(QAbstractItemView::DragOnly);
  message_list_->setSortingEnabled(true);
  message_list_->header()->setSectionsMovable(true);
  message_list_->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  message_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  message_list_->installEventFilter(this);
  // Connected after setModel, because setting a model gives the view a new selection model and a
  // connection to the earlier one would never fire.
  connect(message_list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { MessageChangeAction(); });
  connect(message_list_, &QAbstractItemView::doubleClicked, this, [this] { RowDoubleClicked(); });
  // The position arrives in viewport coordinates, so the viewport is handed on with it, not the
  // view. With no focused row there is nothing for the menu to act on.
  connect(message_list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    if (FocusedRow() >= 0) ShowContextMenu(CommandSurface::kListMenu, message_list_->viewport(), position);
  });
  connect(message_list_->header(), &QWidget::customContextMenuRequested, this, &TfrmMain::ShowHeaderMenu);
}

// Builds one ColumnState per column in MessageColumn order, lets a saved layout overwrite them,
// then applies them to the header from left to right. The index in columns is the logical column
// throughout, so the entries must keep their order.
void TfrmMain::LoadColumnLayout() {
  std::vector<ColumnState> columns;
  for (int column = 0; column < kMessageColumnCount; ++column) {
    ColumnState state;
    state.name = ColumnName(static_cast<MessageColumn>(column));
    state.position = column;
    state.width = kDefaultColumnWidths[column];
    state.sort = column == static_cast<int>(MessageColumn::kDateTime) ? ColumnSort::kDown : ColumnSort::kNone;
    columns.push_back(state);
  }
  IniFile options = OptionsFile();
  bool saved = options.SectionExists(kColumnSection);
  if (saved) {
    // A saved layout decides the sort on its own: only a column saved as
    // sorted is sorted.
    for (ColumnState& column : columns) column.sort = ColumnSort::kNone;
    ReadColumnLayout(options, kColumnSection, columns);
  }
  QHeaderView* header = message_list_->header();
  std::vector<const ColumnState*> by_position;
  for (const ColumnState& column : columns) by_position.push_back(&column);
  // Stable, so columns saved with the same position keep their logical order. The pointers lead
  // into columns, which must not grow or be reordered from here on.
  std::stable_sort(by_position.begin(), by_position.end(),
                   [](const ColumnState* a, const ColumnState* b) { return a->position < b->position; });
  RowOrder order;
  bool sorted = false;
  for (size_t visual = 0; visual < by_position.size(); ++visual) {
    const ColumnState& column = *by_position[visual];
    int logical = static_cast<int>(&column - columns.data());
    // Going left to right, each move takes a section from its present place to its final one, and
    // the places already filled stay put. With positions 2, 0, 1, 3, 4 the order goes from 0 1 2 3
    // 4 to 1 0 2 3 4, then to 1 2 0 3 4, and the rest are in place.
    header->moveSection(header->visualIndex(logical), static_cast<int>(visual));
    header->resizeSection(logical, column.width > 0 ? column.width : kDefaultColumnWidths[logical]);
    header->setSectionHidden(logical, !column.visible);
    // The list sorts by one column only: if several are saved as sorted, the leftmost wins. If
    // none is, order keeps its default values.
    if (column.sort != ColumnSort::kNone && !sorted) {
      sorted = true;
      order.column = static_cast<MessageColumn>(logical);
      order.direction = column.sort == ColumnSort::kUp ? SortDirection::kUp : SortDirection::kDown;
    }
  }
  StretchLastColumn();
  list_model_->SetOrder(order);
  // With sorting enabled on the view, a changed indicator makes it sort the model, so the header
  // must get the same column and direction as SetOrder.
  message_list_->header()->setSortIndicator(static_cast<int>(order.column), order.direction == SortDirection::kUp
                                                                                  ? Qt::AscendingOrder
                                                                                  : Qt::DescendingOrder);
}

// The last visible column takes the rest of the list's width. The width it
// stretches from is its floor: a width saved while stretched across a wide
// window would keep it that wide in a narrower one, past the list's edge.
void TfrmMain::StretchLastColumn() {
  QHeaderView* header = message_list_->header();
  header->setStretchLastSection(true);
  for (int visual = kMessageColumnCount - 1; visual >= 0; --visual) {
    int logical = header->logicalIndex(visual);
    if (header->isSectionHidden(logical)) continue;
    // For example, logical column 4 at 600 pixels is cut to its default 110 before the header
    // stretches it over the space that is left. Hidden columns were skipped above, so the floor
    // goes to the last one the user can see.
    header->resizeSection(logical, std::min(header->sectionSize(logical), kDefaultColumnWidths[logical]));
    return;
  }
}

// Writes the columns from left to right with their visual place as the position, which
// LoadColumnLayout sorts by to restore the order.
void TfrmMain::SaveColumnLayout() {
  QHeaderView* header = message_list_->header();
  std::vector<ColumnState> columns;
  for (int visual = 0; visual < kMessageColumnCount; ++visual) {
    int logical = header->logicalIndex(visual);
    ColumnState state;
    state.name = ColumnName(static_cast<MessageColumn>(logical));
    state.position = visual;
    state.visible = !header->isSectionHidden(logical);
    // A hidden section reports a size of 0, so its default width is saved instead and the column
    // has a usable width when shown again.
    state.width = header->isSectionHidden(logical) ? kDefaultColumnWidths[logical] : header->sectionSize(logical);
    const RowOrder& order = list_model_->Order();
    if (static_cast<int>(order.column) == logical) {
      state.sort = order.direction == SortDirection::kUp ? ColumnSort::kUp : ColumnSort::kDown;
    }
    columns.push_back(state);
  }
  IniFile options = OptionsFile();
  WriteColumnLayout(options, kColumnSection, columns);
}

// The menu is parented to the window, but the caller is expected to delete it after use, as
// ShowHeaderMenu does through its unique_ptr; otherwise each call would leave one more menu alive
// until the window goes.
QMenu* TfrmMain::BuildColumnMenu() {
  QHeaderView* header = message_list_->header();
  auto* menu = new QMenu(this);
  for (int column = 0; column < kMessageColumnCount; ++column) {
    QString caption = list_model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QAction* toggle = menu->addAction(AsMenuText(caption));
    toggle->setCheckable(true);
    // Set before the connection is made, so preparing the check mark does not itself fire toggled
    // and touch the header.
    toggle->setChecked(!header->isSectionHidden(column));
    connect(toggle, &QAction::toggled, header, [header, column](bool on) { header->setSectionHidden(column, !on); });
  }
  return menu;
}

void TfrmMain::ShowHeaderMenu(const QPoint& position) {
  std::unique_ptr<QMenu> menu(BuildColumnMenu());
  menu->exec(message_list_->header()->mapToGlobal(position));
}

// --- Listing -------------------------------------------------------------------

void TfrmMain::MessageAdded(const std::string& key, const cTW3Message& message) {
  int row = list_model_->AddRow(MakeMessageRow(message, key, row_options_));
  // A count of 1 means the list was empty before, so the new row is focused and its message shown.
  // Later arrivals leave the user's focus where it is.
  if (list_model_->RowCount() == 1) SelectRowAt(row);
}

void TfrmMain::RelistRequested() {
  // The store asks from inside one of its operations; list again once it
  // has returned, so the mailbox it works on is not closed under it.
  if (relist_pending_) return;
  relist_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the relisting, so a request made while that runs is queued again and not
    // swallowed. Requests that come before the timer fires share this one relisting.
    relist_pending_ = false;
    FolderChangeAction();
  });
}

void TfrmMain::ListCleared() { ClearDisplay(false); }

void TfrmMain::CountsChanged() { ShowCounts(); }

void TfrmMain::ListMailbox(const std::string& path) {
  if (full_screen_) ToggleFullScreen();
  data_.CloseCurrentMailbox();
  list_model_->Clear();
  // Called with the rows already cleared: no row has the focus, so this stops the mark-read delay
  // and updates the commands for an empty list.
  MessageChangeAction();
  MailboxListing listing = ListMailboxRows(data_, path, row_options_);
  if (listing.overtaken) return;  // the click that took over shows its own mailbox
  if (!listing.opened) {
    SelectNode(tree_.Root());
    folder_view_->setFocus();
    return;
  }
  setWindowTitle(StoredText(MailboxCaption(path)));
  // Noted now because the rows are moved into the model on the next line.
  bool has_rows = !listing.rows.empty();
  list_model_->SetRows(std::move(listing.rows));
  state_.SetUnreadCount(path, listing.unread);
  ShowCounts();
  if (has_rows) SelectRowAt(0);
}

// The total comes from the list model and the unread number from the selected tree node, so both
// must be up to date before the call. A node that is not a mailbox, or no node, counts as 0
// unread.
void TfrmMain::ShowCounts() {
  FolderNode* node = SelectedNode();
  int unread = (node && node->IsMailbox()) ? node->info.unread : 0;
  status_panels_[3]->setText(StoredText(CountsText(list_model_->RowCount(), unread)));
}

// Runs when the current row changes, and is called directly after the list is emptied or rows are
// removed. Without a focused row it shows no message, but still updates the commands and stops the
// delay.
void TfrmMain::MessageChangeAction() {
  int row = FocusedRow();
  bool focused = row >= 0;
  if (focused) ShowMessage(list_model_->Row(row).key);
  UpdateCommands();
  // Stopped on every call and started afresh only for a focused row, so the delay counts from the
  // latest change and passing quickly over messages does not mark them read.
  mark_read_timer_->stop();
  if (focused && mark_read_) mark_read_timer_->start();
  if (focused && list_model_->Row(row).Unread()) {
    ResetNewMailIndicator();
    SetTrayState(kTrayIdleImage, QString::fromLatin1(kApplicationTitle));
  }
}

void TfrmMain::OnMarkReadTimer() {
  mark_read_timer_->stop();
  // The delay belongs to one message being read. With several rows selected, MarkSelected would
  // mark them all, so nothing is marked then.
  if (message_list_->selectionModel()->selectedRows().size() == 1) MarkSelected(true);
}

// The current index, which is not the same as the selection: several rows can be selected while
// one has the focus. Returns -1 when there is none, and callers test for that before using the
// row.
int TfrmMain::FocusedRow() const {
  QModelIndex current = message_list_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

std::string TfrmMain::FocusedKey() const {
  int row = FocusedRow();
  return row >= 0 ? list_model_->Row(row).key : std::string();
}

// Makes the row both current and the sole selection. If it was not current already, the selection
// model's signal runs MessageChangeAction, which shows the message. A row out of range is ignored,
// and the keyboard focus goes to the list.
void TfrmMain::SelectRowAt(int row) {
  if (row < 0 || row >= list_model_->RowCount()) return;
  QModelIndex index = list_model_->index(row, 0);
  message_list_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  message_list_->scrollTo(index);
  message_list_->setFocus();
}

// The view's text when the view has the focus, else every row.
void TfrmMain::SelectAll() {
  if (view_->hasFocus()) {
    view_->selectAll();
  } else {
    message_list_->selectAll();
  }
}

// --- Message commands ----------------------------------------------------------

std::vector<SelectedRow> TfrmMain::SelectedRows() const {
  QModelIndexList selected = message_list_->selectionModel()->selectedRows();
  // The selection can come back in the order the rows were picked; sorting puts it in list order
  // for the operation that follows.
  std::sort(selected.begin(), selected.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<SelectedRow> rows;
  rows.reserve(static_cast<size_t>(selected.size()));
  for (const QModelIndex& index : selected) {
    const MessageRow& row = list_model_->Row(index.row());
    rows.push_back(SelectedRow{row.key, row.Unread()});
  }
  return rows;
}

// Blocking lasts until the function returns, so MessageChangeAction does not load a message for
// each row passed over. Callers must follow with AfterRowsRemoved to set the focus and show its
// message.
void TfrmMain::RemoveHandledRows(const std::vector<std::string>& keys) {
  // Removing rows moves the focus row by row; show only the final one.
  QSignalBlocker blocker(message_list_->selectionModel());
  list_model_->RemoveRowsWithKeys(keys);
}

void TfrmMain::AfterRowsRemoved(int noted_row) {
  message_list_->selectionModel()->clear();
  if (list_model_->RowCount() == 0) {
    ClearDisplay(false);
    return;
  }
  // The focus stays at the same row number, or goes to the new last row. If row 4 of five is
  // removed, four rows remain and min(4, 3) selects row 3; a noted row of -1 becomes 0.
  SelectRowAt(std::min(noted_row < 0 ? 0 : noted_row, list_model_->RowCount() - 1));
  MessageChangeAction();
}

// Copies or moves the selected rows. A copy leaves the list as it is and returns early; a move
// then takes the handled rows out of the list and lowers the unread count. The focused row, source
// path and serial are noted first, since the current mailbox can change during the transfer.
void TfrmMain::MoveRowsTo(const std::string& target_path, const char* owner_tag, bool move) {
  TQDB* source = data_.CurrentMailbox();
  std::vector<SelectedRow> rows = SelectedRows();
  if (source == nullptr || rows.empty()) return;
  int noted = FocusedRow();
  std::string source_path = data_.CurrentMailboxFile();
  uint64_t serial = data_.CurrentMailboxSerial();
  TransferOutcome outcome = TransferRowsTo(data_, *source, target_path, owner_tag, rows, move);
  if (!move) return;
  if (serial != data_.CurrentMailboxSerial()) {
    // Another mailbox was listed while the target opened: its rows stay.
    tree_.AdjustUnread(tree_.FindMailboxNode(source_path), -outcome.unread);
    return;
  }
  RemoveHandledRows(outcome.keys);
  if (FolderNode* node = SelectedNode()) tree_.AdjustUnread(node, -outcome.unread);
  ShowCounts();
  AfterRowsRemoved(noted);
}

void TfrmMain::DeleteSelected() {
  try {
    TQDB* mailbox = data_.CurrentMailbox();
    FolderNode* node = SelectedNode();
    FolderNode* trash = tree_.SpecialNode(FolderImage::kTrash);
    if (mailbox == nullptr || node == nullptr || trash == nullptr || FocusedRow() < 0) return;
    // In the trash the rows are erased for good; from any other folder they are moved into the
    // trash.
    if (node == trash) {
      int noted = FocusedRow();
      TransferOutcome outcome = EraseRows(data_, *mailbox, SelectedRows());
      RemoveHandledRows(outcome.keys);
      tree_.AdjustUnread(trash, -outcome.unread);
      ShowCounts();
      AfterRowsRemoved(noted);
    } else {
      MoveRowsTo(trash->info.path, kDeleteOwner, true);
    }
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "deleting a message."));
  }
}

void TfrmMain::CopyOrMoveWithDialog(bool move) {
  if (data_.CurrentMailbox() == nullptr || FocusedRow() < 0) return;
  BrowseFolderDialog dialog(*folder_model_, data_.CurrentMailboxFile(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  FolderNode* target = dialog.SelectedNode();
  if (!IsTransferTarget(target, data_.CurrentMailboxFile())) return;
  MoveRowsTo(target->info.path, kCopyDialogOwner, move);
  if (!move) {
    // Narrows a multiple selection to the focused row and gives the list the keyboard focus again
    // after the dialog. A move gets the same from AfterRowsRemoved.
    SelectRowAt(FocusedRow());
  }
}

void TfrmMain::DropRowsOn(FolderNode* target) {
  if (!IsTransferTarget(target, data_.CurrentMailboxFile())) return;
  MoveRowsTo(target->info.path, kDragDropOwner, true);
}

void TfrmMain::MarkSelected(bool read) {
  // Marked unread on purpose: the delay that runs for the message being read
  // must not take that back. It starts again when the user moves on.
  if (!read) mark_read_timer_->stop();
  TQDB* mailbox = data_.CurrentMailbox();
  if (mailbox == nullptr) return;
  QModelIndexList selected = message_list_->selectionModel()->selectedRows();
  // MarkMessages answers with keys, so the row numbers are looked up here to set the new images.
  std::unordered_map<std::string, int> row_of_key;
  for (const QModelIndex& index : selected) row_of_key[list_model_->Row(index.row()).key] = index.row();
  std::vector<MarkedRow> marked = MarkMessages(data_, *mailbox, SelectedRows(), read);
  for (const MarkedRow& row : marked) list_model_->SetRowImage(row_of_key[row.key], row.image);
  int count = static_cast<int>(marked.size());
  // Only rows MarkMessages returned are counted: if it returns two of three selected rows when
  // marking read, the folder's unread number changes by -2.
  if (FolderNode* node = SelectedNode()) tree_.AdjustUnread(node, read ? -count : count);
  ShowCounts();
}

}  // namespace tw
