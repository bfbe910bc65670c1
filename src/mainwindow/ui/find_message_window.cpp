/*
 * Runs a message search in short slices on the event loop and shows the matches in a sortable
 * table. BeginSearch creates the MessageSearch and schedules the first slice; each RunSlice steps
 * it and schedules the next until no work is left or the search is stopped. Matches come back
 * through the batch handler into AddRows. The pointer search_ is the state the rest depends on: it
 * is set exactly while a search is under way, and FinishSearch alone clears it. Nothing may clear
 * it while in_slice_ is true, since a step is then still running on the object.
 */
#include "mainwindow/ui/find_message_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/options.h"
#include "app/ui/stored_text.h"
#include "app/ui/window_size.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/window_images.h"
#include "platform/clock.h"

namespace tw {

namespace {

constexpr const char* kCaption = "Find Message";
constexpr const char* kCaptionSearching = "Find Message - Search in progress...";
constexpr const char* kCaptionDone = "Find Message - Search Done";
constexpr int kDefaultWidth = 560;
constexpr int kDefaultHeight = 520;
// One slice: messages between clock checks, and how long a slice may hold
// the window before its events run again.
constexpr int kMessagesPerStep = 25;
constexpr qint64 kSliceMilliseconds = 20;
// Each result row carries its mailbox path and message key on column 0, out of sight, because
// sorting moves rows and a row number identifies nothing.
constexpr int kPathRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;
// The date column sorts by the date itself, not by its text.
constexpr int kDateRole = Qt::UserRole + 2;

// The window deletes itself when closed, and QPointer then turns null by itself, so the next Open
// builds a new one.
QPointer<TfrmFindMessage>& OpenWindow() {
  static QPointer<TfrmFindMessage> window;
  return window;
}

class ResultItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Qt calls this to sort the rows. Dates compare as numbers, since as text a 10 would come before
  // a 9. Other columns compare as text with regard to case, and an item outside a tree falls back
  // to column 0.
  bool operator<(const QTreeWidgetItem& other) const override {
    int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (column == 3) return data(3, kDateRole).toDouble() < other.data(3, kDateRole).toDouble();
    return text(column) < other.text(column);
  }
};

}  // namespace

TfrmFindMessage* TfrmFindMessage::Open(TDataMain& data, FolderTreeModel& folders, QWidget* parent) {
  QPointer<TfrmFindMessage>& window = OpenWindow();
  // When the window already exists, the arguments of this call are ignored.
  if (!window) window = new TfrmFindMessage(data, folders, parent);
  window->show();
  // show() leaves a minimized window minimized, so the state is cleared as well.
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
  return window;
}

TfrmFindMessage* TfrmFindMessage::Instance() { return OpenWindow(); }

TfrmFindMessage::TfrmFindMessage(TDataMain& data, FolderTreeModel& folders, QWidget* parent)
    : QWidget(parent, Qt::Window), data_(data), folder_model_(folders) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("findMessageWindow"));
  setWindowTitle(QString::fromLatin1(kCaption));
  BuildWindow();
  RestoreSizes();
  UpdateBegin();
}

TfrmFindMessage::~TfrmFindMessage() {
  // Deletion by the parent does not pass through this class's closeEvent, so the search is stopped
  // here too.
  if (search_) search_->Stop();
}

void TfrmFindMessage::BuildWindow() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Please enter the search criteria and options here below")));

  auto* criteria_row = new QHBoxLayout;
  auto* criteria_label = new QLabel(QStringLiteral("&Search for"));
  criteria_ = new QLineEdit;
  criteria_label->setBuddy(criteria_);
  criteria_row->addWidget(criteria_label);
  criteria_row->addWidget(criteria_, 1);
  layout->addLayout(criteria_row);
  case_sensitive_ = new QCheckBox(QStringLiteral("Perform a case sensitive search"));
  layout->addWidget(case_sensitive_);

  auto* options_row = new QHBoxLayout;
  auto* fields = new QVBoxLayout;
  fields->addWidget(new QLabel(QStringLiteral("In the following fields:")));
  subject_ = new QCheckBox(QStringLiteral("Subject"));
  // Checked before toggled is connected below: UpdateBegin uses begin_, which is created further
  // down.
  subject_->setChecked(true);
  author_ = new QCheckBox(QStringLiteral("Message author"));
  body_ = new QCheckBox(QStringLiteral("Body of the email"));
  for (QCheckBox* box : {subject_, author_, body_}) {
    fields->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this] { UpdateBegin(); });
  }
  fields->addStretch(1);
  options_row->addLayout(fields);

  auto* start = new QVBoxLayout;
  start->addWidget(new QLabel(QStringLiteral("Start in folder:")));
  folders_view_ = new QTreeView;
  folders_view_->setHeaderHidden(true);
  // The model is shared with the main window and would allow renaming and dragging, so this view
  // is made read-only.
  folders_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  folders_view_->setDragEnabled(false);
  folders_view_->setAcceptDrops(false);
  folders_view_->setModel(&folder_model_);
  QModelIndex first = folder_model_.index(0, 0);
  folders_view_->expand(first);
  folders_view_->setCurrentIndex(first);
  start->addWidget(folders_view_);
  options_row->addLayout(start, 1);

  auto* buttons = new QVBoxLayout;
  begin_ = new QPushButton(QStringLiteral("&Begin search"));
  begin_->setDefault(true);
  stop_ = new QPushButton(QStringLiteral("&Stop"));
  stop_->setEnabled(false);
  close_ = new QPushButton(QStringLiteral("&Close"));
  buttons->addWidget(begin_);
  buttons->addWidget(stop_);
  buttons->addWidget(close_);
  buttons->addStretch(1);
  options_row->addLayout(buttons);
  layout->addLayout(options_row, 1);

  layout->addWidget(new QLabel(QStringLiteral("Results:")));
  results_ = new QTreeWidget;
  results_->setRootIsDecorated(false);
  results_->setHeaderLabels({QStringLiteral(" Folder"), QStringLiteral(" Subject"), QStringLiteral(" Author"),
                             QStringLiteral(" Date")});
  results_->setSortingEnabled(true);
  results_->sortByColumn(0, Qt::DescendingOrder);
  layout->addWidget(results_, 2);
  progress_ = new QLabel;
  layout->addWidget(progress_);

  // Connected at the end, when every widget the handlers touch exists.
  connect(criteria_, &QLineEdit::textChanged, this, [this] { UpdateBegin(); });
  connect(criteria_, &QLineEdit::returnPressed, this, [this] {
    if (begin_->isEnabled()) BeginSearch();
  });
  connect(begin_, &QPushButton::clicked, this, [this] { BeginSearch(); });
  connect(stop_, &QPushButton::clicked, this, [this] { StopSearch(); });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(results_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    emit ResultOpened(item->data(0, kPathRole).toString(), item->data(0, kKeyRole).toString());
  });
}

bool TfrmFindMessage::SelectStart(const std::string& path) {
  QModelIndex index = folder_model_.IndexOf(folder_model_.NodeWithPath(path));
  if (!index.isValid()) return false;
  folders_view_->setCurrentIndex(index);
  return true;
}

void TfrmFindMessage::UpdateBegin() {
  // Must run after each change of search_ as well as of the criteria, since it depends on both.
  begin_->setEnabled(!Searching() && CriteriaNow().CanSearch());
}

FindCriteria TfrmFindMessage::CriteriaNow() const {
  return {RecordText(criteria_->text()), subject_->isChecked(), author_->isChecked(), body_->isChecked(),
          case_sensitive_->isChecked()};
}

std::string TfrmFindMessage::StartPath() const {
  const FolderNode* node = folder_model_.NodeAt(folders_view_->currentIndex());
  // A reset of the shared model can leave the view without a current node. The search then starts
  // at the root, and with an empty tree the path is empty and BeginSearch does nothing.
  if (!node) node = folder_model_.Tree().Root();
  return node ? node->info.path : std::string();
}

void TfrmFindMessage::BeginSearch() {
  FindCriteria criteria = CriteriaNow();
  // Checked again because BeginSearch is public and can be called while the button is disabled.
  if (Searching() || !criteria.CanSearch()) return;
  std::string start = StartPath();
  if (start.empty()) return;
  setWindowTitle(QString::fromLatin1(kCaptionSearching));
  results_->clear();
  // Must come before UpdateBegin and ShowProgress: the first sees a running search by this
  // pointer, the second reads its counts.
  search_ = std::make_unique<MessageSearch>(data_, folder_model_.Tree(), criteria, start);
  search_->SetBatchHandler([this](const std::vector<FoundMessage>& batch) { AddRows(batch); });
  stop_->setEnabled(true);
  UpdateBegin();
  ShowProgress();
  ScheduleSlice();
}

void TfrmFindMessage::ScheduleSlice() {
  // A zero timer fires after the events already waiting, which lets clicks and painting in between
  // slices. With this window as context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this] { RunSlice(); });
}

void TfrmFindMessage::RunSlice() {
  // A timer may fire after the search has ended, or from events handled inside a step. The first
  // finds no search; the second must not step the same object again.
  if (!search_ || in_slice_) return;
  in_slice_ = true;
  QElapsedTimer clock;
  clock.start();
  // The clock is read only between steps. If a step takes 8 ms, steps start at 0, 8 and 16 ms and
  // the slice ends at 24, so the limit can be passed by up to one step.
  bool more = true;
  while (more && clock.elapsed() < kSliceMilliseconds) more = search_->Step(kMessagesPerStep);
  in_slice_ = false;
  if (more) {
    ShowProgress();
    ScheduleSlice();
  } else {
    FinishSearch();
  }
}

void TfrmFindMessage::StopSearch() {
  if (!search_) return;
  // Only marks the search as stopped. Rows already found stay in the table.
  search_->Stop();
  // A slice on the stack finishes the search itself when its step returns.
  if (!in_slice_) FinishSearch();
}

void TfrmFindMessage::FinishSearch() {
  // The final counts come from search_, so they are shown before it is released. UpdateBegin comes
  // after the release, or the button would stay disabled.
  ShowProgress();
  search_.reset();
  setWindowTitle(QString::fromLatin1(kCaptionDone));
  stop_->setEnabled(false);
  UpdateBegin();
}

void TfrmFindMessage::ShowProgress() {
  if (!search_) return;
  QString text = QStringLiteral("%1 messages searched in %2 mailboxes, %3 found")
                     .arg(search_->MessagesSearched())
                     .arg(search_->MailboxesSearched())
                     .arg(search_->MessagesFound());
  if (search_->Stopped()) text += QStringLiteral(" (stopped)");
  progress_->setText(text);
}

void TfrmFindMessage::AddRows(const std::vector<FoundMessage>& batch) {
  // With sorting on, every added row would be placed separately. Switching it back on sorts once
  // by the column and direction the user has chosen.
  results_->setSortingEnabled(false);
  for (const FoundMessage& found : batch) {
    auto* item = new ResultItem;
    item->setIcon(0, WindowImage(static_cast<int>(found.mailbox_image)));
    item->setText(0, StoredText(found.mailbox_caption));
    item->setText(1, StoredText(found.subject));
    item->setText(2, StoredText(found.from_name));
    item->setText(3, QString::fromStdString(FormatShortDate(found.date) + " " + FormatLongTime(found.date)));
    item->setData(0, kPathRole, QString::fromStdString(found.mailbox_path));
    item->setData(0, kKeyRole, QString::fromStdString(found.key));
    // The number ResultItem compares; the text in this column is for display only.
    item->setData(3, kDateRole, found.date);
    results_->addTopLevelItem(item);
  }
  results_->setSortingEnabled(true);
}

void TfrmFindMessage::closeEvent(QCloseEvent* event) {
  // Stopped first, so that a slice still on the stack ends at its next step. The size is saved
  // while the window still exists.
  StopSearch();
  SaveSizes();
  QWidget::closeEvent(event);
}

void TfrmFindMessage::RestoreSizes() {
  RestoreWindowGeometry(*this, kFindWindowSection, QSize(kDefaultWidth, kDefaultHeight), QSize(320, 240),
                        parentWidget());
}

void TfrmFindMessage::SaveSizes() const {
  SaveWindowGeometry(*this, kFindWindowSection);
}

}  // namespace tw
