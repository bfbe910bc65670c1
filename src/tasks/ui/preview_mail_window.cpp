/*
 * Shows the message headers a preview session fetches from an account and passes the user's
 * choices back to that session. Commands hand it the numbers of the checked rows; its reports
 * fill, remove and clear rows and switch the commands on and off. A fetch or an erase runs inside
 * the call that started it while the window still takes events, so a close asked for in the
 * meantime is noted in close_pending_ and carried out when that call returns. Window size and
 * toolbar layout are restored in the constructor and saved on closing.
 */
#include "tasks/ui/preview_mail_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/options.h"
#include "app/ui/stored_text.h"
#include "app/ui/window_size.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "transport/account_store.h"

namespace tw {
namespace {

// Wide enough for the whole toolbar.
constexpr int kDesignedWidth = 860;
constexpr int kDesignedHeight = 420;
constexpr int kMinimumWidth = 518;
constexpr int kMinimumHeight = 270;
// Held in column 0 of a row: the session's number for the message, which stays the same however
// the rows are sorted.
constexpr int kNumberRole = Qt::UserRole;
// Held in the date and size columns: the value behind the shown text, as a double for PreviewItem
// to compare.
constexpr int kSortRole = Qt::UserRole + 1;
constexpr const char* kSizeSection = "PreviewMailWindow";
constexpr const char* kLayoutSection = "Layout";
constexpr const char* kAreaKey = "Area";
constexpr const char* kVisibleKey = "Visible";

std::string ToolbarLayoutFile() { return AppLocations().home + "PreviewWndToolbar.ini"; }

// A row sorts by what its columns hold: the check state, the date and the
// size by value, the texts as shown.
class PreviewItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Compared as text, a size of "1000" would come before "900"; by value it comes after. Unchecked
  // has the lower check state, so an ascending sort of the first column puts unchecked rows on
  // top.
  bool operator<(const QTreeWidgetItem& other) const override {
    int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (column == kPreviewCheck) return checkState(0) < other.checkState(0);
    if (column == kPreviewDate || column == kPreviewSize)
      return data(column, kSortRole).toDouble() < other.data(column, kSortRole).toDouble();
    return text(column).localeAwareCompare(other.text(column)) < 0;
  }
};

}  // namespace

TfrmPreviewMail::TfrmPreviewMail(PreviewMailLinks links, QWidget* parent)
    : QMainWindow(parent), links_(std::move(links)) {
  setObjectName("TfrmPreviewMail");
  setWindowTitle("Preview Mail");
  // The window frees itself once a close is accepted, so a pointer to it must not be kept in use
  // after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  RestoreWindowSize(*this, kSizeSection, QSize(kDesignedWidth, kDesignedHeight), QSize(kMinimumWidth, kMinimumHeight));

  toolbar_ = addToolBar("Preview");
  toolbar_->setObjectName("previewToolbar");
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  accounts_ = new QComboBox;
  accounts_->setObjectName("accounts");
  accounts_->setMinimumContentsLength(16);
  // The list shows the converted text, while the name's own bytes travel along as item data;
  // FetchHeaders takes those, so the account is looked up by its exact name.
  for (const std::string& name : ListAccounts())
    accounts_->addItem(StoredText(name), QByteArray::fromStdString(name));
  toolbar_->addWidget(accounts_);
  fetch_ = new QPushButton("&Fetch headers");
  fetch_->setObjectName("fetchHeaders");
  fetch_->setDefault(true);
  toolbar_->addWidget(fetch_);
  connect(fetch_, &QPushButton::clicked, this, [this] { FetchHeaders(); });
  toolbar_->addSeparator();
  AddCommand("stop", "&Stop", "Alt+S", &TfrmPreviewMail::StopFetch);
  AddCommand("downloadSelected", "&Download Selected", "Alt+D", &TfrmPreviewMail::DownloadSelected);
  AddCommand("eraseSelected", "&Erase Selected", "Alt+E", &TfrmPreviewMail::EraseSelected);
  // "&Download Selected" holds Alt+D; a second key for the same letter
  // would make neither work.
  AddCommand("disconnect", "&Disconnect", "", &TfrmPreviewMail::Disconnect);
  AddCommand("hangUp", "&Hang Up DUN", "Alt+H", &TfrmPreviewMail::HangUp);
  toolbar_->addSeparator();
  // A null handler makes AddCommand connect the action to close().
  AddCommand("close", "&Close", "Alt+C", nullptr);

  // The fetch button is the default one: Enter starts a fetch.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this] {
      // The shortcut fires whether or not the button is enabled, so its state has to be tested
      // here.
      if (fetch_->isEnabled()) FetchHeaders();
    });
  auto* check_all = new QAction("Check all", this);
  check_all->setObjectName("checkAll");
  check_all->setShortcut(QKeySequence("Ctrl+A"));
  check_all->setShortcutContext(Qt::WindowShortcut);
  // Belongs to the window and not to the toolbar, so it is reached by its key alone.
  addAction(check_all);
  connect(check_all, &QAction::triggered, this, [this] { CheckAll(); });

  messages_ = new QTreeWidget;
  messages_->setObjectName("messages");
  messages_->setColumnCount(6);
  messages_->setHeaderLabels({"", " Subject", " From", " To", " Date", " Size"});
  messages_->setRootIsDecorated(false);
  messages_->setUniformRowHeights(true);
  messages_->setSortingEnabled(true);
  messages_->sortByColumn(-1, Qt::AscendingOrder);  // server order until a header is clicked
  messages_->header()->setSectionResizeMode(kPreviewCheck, QHeaderView::ResizeToContents);
  messages_->setColumnWidth(kPreviewSubject, 280);
  messages_->setColumnWidth(kPreviewFrom, 200);
  messages_->setColumnWidth(kPreviewTo, 160);
  messages_->setColumnWidth(kPreviewDate, 90);
  setCentralWidget(messages_);
  // A click anywhere in a row switches its box. This works together with the flags set in
  // RowAdded: if the items were user-checkable, a click on the box itself would be handled twice
  // and change nothing.
  connect(messages_, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* item) {
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });

  status_ = new QLabel;
  status_->setObjectName("status");
  statusBar()->addWidget(status_, 1);

  // Needs the toolbar in place, as it may move it to another edge or hide it.
  RestoreLayout();
  // Has to follow the AddCommand calls, since CommandsChanged finds the actions by name and uses
  // them without a test for null.
  ApplyCommands();
}

TfrmPreviewMail::~TfrmPreviewMail() = default;

// `name` is the key by which Command finds the action again, so it must be unique in the window.
// An empty `shortcut` leaves the action without a key.
QAction* TfrmPreviewMail::AddCommand(const char* name, const char* text, const char* shortcut,
                                     void (TfrmPreviewMail::*handler)()) {
  auto* action = toolbar_->addAction(text);
  action->setObjectName(name);
  if (*shortcut) action->setShortcut(QKeySequence(shortcut));
  if (handler)
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  else
    connect(action, &QAction::triggered, this, [this] { close(); });
  return action;
}

QAction* TfrmPreviewMail::Command(const char* name) const { return findChild<QAction*>(name); }

void TfrmPreviewMail::ApplyCommands() { CommandsChanged(session_.Commands()); }

// Numbers come in the order the rows are shown, which after a click on a header is not the
// server's order.
std::vector<uint32_t> TfrmPreviewMail::CheckedNumbers() const {
  std::vector<uint32_t> numbers;
  for (int i = 0; i < messages_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = messages_->topLevelItem(i);
    if (item->checkState(0) == Qt::Checked) numbers.push_back(item->data(0, kNumberRole).toUInt());
  }
  return numbers;
}

void TfrmPreviewMail::CheckAll() {
  for (int i = 0; i < messages_->topLevelItemCount(); ++i) messages_->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// --- Commands --------------------------------------------------------------------

void TfrmPreviewMail::FetchHeaders() {
  // The index is -1 when no account is chosen. The busy test keeps a second fetch from starting
  // inside one that is still waiting on the network.
  if (accounts_->currentIndex() < 0 || session_.Busy()) return;
  session_.FetchHeaders(accounts_->currentData().toByteArray().toStdString());
  // Carries out a close that closeEvent refused while the fetch was running.
  CloseIfAsked();
}

void TfrmPreviewMail::StopFetch() { session_.Stop(); }

void TfrmPreviewMail::EraseSelected() {
  session_.EraseSelected(CheckedNumbers());
  CloseIfAsked();
}

void TfrmPreviewMail::DownloadSelected() {
  std::optional<GetMailStart> start = session_.DownloadSelected(CheckedNumbers());
  // No start data means there is nothing to hand over, and the window stays open.
  if (!start) return;
  // The window goes first, as "&Close" does; the task then has the screen.
  std::function<void(const GetMailStart&)> start_get_mail = links_.start_get_mail;
  close();
  if (start_get_mail) start_get_mail(*start);
}

void TfrmPreviewMail::Disconnect() { session_.Disconnect(); }

void TfrmPreviewMail::HangUp() {
  // Done first, while the dial-up line is still there for the session to end its connection.
  session_.Disconnect();
  if (links_.hang_up) links_.hang_up();
}

void TfrmPreviewMail::CloseIfAsked() {
  if (close_pending_) close();
}

// While the session is busy the close is refused and remembered; the second attempt, from
// CloseIfAsked, finds it idle and goes through. Size and layout are saved only on that accepted
// close.
void TfrmPreviewMail::closeEvent(QCloseEvent* event) {
  if (session_.Busy()) {
    // The session waits on the network below this call: it stops at its
    // next step, and the command that runs it closes the window then.
    close_pending_ = true;
    session_.Stop();
    event->ignore();
    return;
  }
  session_.Disconnect();
  SaveWindowSize(*this, kSizeSection);
  SaveLayout();
  event->accept();
}

// The toolbar's layout: the window edge it sits on and whether it is shown,
// kept in its own file and written only when it changed.
void TfrmPreviewMail::RestoreLayout() {
  std::string path = ToolbarLayoutFile();
  if (FileExists(path)) {
    IniFile layout(path);
    int area = layout.ReadInteger(kLayoutSection, kAreaKey, Qt::TopToolBarArea);
    // Only the four edges: anything else in the file is not a place.
    for (Qt::ToolBarArea edge : {Qt::LeftToolBarArea, Qt::RightToolBarArea, Qt::TopToolBarArea,
                                 Qt::BottomToolBarArea})
      if (area == edge) addToolBar(edge, toolbar_);
    toolbar_->setVisible(layout.ReadBool(kLayoutSection, kVisibleKey, true));
  }
  // Taken from the toolbar as it now stands, not from the file, so SaveLayout sees just what
  // changed while the window was open.
  layout_read_ = CurrentLayout();
}

TfrmPreviewMail::ToolbarLayout TfrmPreviewMail::CurrentLayout() const {
  // isHidden tells whether the toolbar itself was hidden. isVisible would also be false while the
  // window is not shown yet, as in the constructor, and the layout would then seem to have
  // changed.
  return {toolBarArea(toolbar_), !toolbar_->isHidden()};
}

void TfrmPreviewMail::SaveLayout() {
  ToolbarLayout now = CurrentLayout();
  if (now == layout_read_) return;
  IniFile layout(ToolbarLayoutFile());
  layout.WriteInteger(kLayoutSection, kAreaKey, now.area);
  layout.WriteBool(kLayoutSection, kVisibleKey, now.visible);
}

// --- What the session reports ----------------------------------------------------

void TfrmPreviewMail::StatusText(const std::string& text) { status_->setText(StoredText(text)); }

void TfrmPreviewMail::RowsCleared() { messages_->clear(); }

// Rows start unchecked. Date and size are stored twice, as text to show and as a number to sort
// by.
void TfrmPreviewMail::RowAdded(const PreviewRow& row) {
  auto* item = new PreviewItem({"", StoredText(row.subject), StoredText(row.from), StoredText(row.to),
                                StoredText(row.date), QString::number(row.size)});
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);  // a click switches the box, once
  item->setCheckState(0, Qt::Unchecked);
  item->setData(0, kNumberRole, row.number);
  item->setData(kPreviewDate, kSortRole, row.date_value);
  item->setData(kPreviewSize, kSortRole, static_cast<double>(row.size));
  item->setTextAlignment(kPreviewSize, Qt::AlignRight | Qt::AlignVCenter);
  messages_->addTopLevelItem(item);
}

void TfrmPreviewMail::RowRemoved(uint32_t number) {
  for (int i = 0; i < messages_->topLevelItemCount(); ++i)
    if (messages_->topLevelItem(i)->data(0, kNumberRole).toUInt() == number) {
      // takeTopLevelItem only detaches the item and leaves it to the caller to delete. Removing it
      // shifts the rows below, so the loop ends here instead of going on with its index.
      delete messages_->takeTopLevelItem(i);
      return;
    }
}

// Hang-up and close are not switched here and so stay available while the session is busy.
void TfrmPreviewMail::CommandsChanged(const PreviewCommands& commands) {
  accounts_->setEnabled(commands.account_chooser);
  fetch_->setEnabled(commands.fetch);
  Command("stop")->setEnabled(commands.stop);
  Command("downloadSelected")->setEnabled(commands.download);
  Command("eraseSelected")->setEnabled(commands.erase);
  Command("disconnect")->setEnabled(commands.disconnect);
}

// Null when there are no accounts, after the error has been reported. Otherwise the window owns
// itself, and the returned pointer is good until it closes.
TfrmPreviewMail* OpenPreviewMail(PreviewMailLinks links, QWidget* parent) {
  if (ListAccounts().empty()) {
    ReportError(kPreviewNoAccountsText);
    return nullptr;
  }
  auto* window = new TfrmPreviewMail(std::move(links), parent);
  // Placed before it is shown, so that it does not appear in one spot and jump to another.
  CentreOnParent(*window, parent);
  window->show();
  return window;
}

}  // namespace tw
