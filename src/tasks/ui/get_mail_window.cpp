/*
 * Builds the get-mail window and turns the task's reports into changes of its widgets. Status and
 * connection texts go to their own label and on to the main window through links_. In the other
 * direction, the stop button and closeEvent look up the task with Task() and ask it to stop or
 * close. Ended puts the close button in the place of the stop button; Closed cuts the tie to the
 * task and has the window deleted.
 */
#include "tasks/ui/get_mail_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/stored_text.h"
#include "tasks/get_mail_start.h"
#include "tasks/get_mail_task.h"

namespace tw {
namespace {

// The object name lets findChild reach the label from outside, and the selectable text lets the
// user copy an address or a subject.
QLabel* NamedLabel(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QIcon RowStateIcon(TaskRowState state) {
  QStyle* style = QApplication::style();
  switch (state) {
    case TaskRowState::kWaiting: return style->standardIcon(QStyle::SP_MediaPause);
    case TaskRowState::kWorking: return style->standardIcon(QStyle::SP_MediaPlay);
    case TaskRowState::kDone: return style->standardIcon(QStyle::SP_DialogApplyButton);
    case TaskRowState::kFailed: return style->standardIcon(QStyle::SP_MessageBoxCritical);
  }
  // Reached only by a value outside the enumeration; the row then has an empty icon.
  return {};
}

}  // namespace

const char* TaskRowStateText(TaskRowState state) {
  switch (state) {
    case TaskRowState::kWaiting: return "Waiting";
    case TaskRowState::kWorking: return "Working";
    case TaskRowState::kDone: return "Done";
    case TaskRowState::kFailed: return "Failed";
  }
  return "";
}

QColor LogLineColour(LogColour colour) {
  switch (colour) {
    case LogColour::kSent: return QColor(Qt::blue);
    case LogColour::kReceived: return QColor(0, 128, 0);
    case LogColour::kNote: return QColor(Qt::black);
    case LogColour::kStop: return QColor(Qt::red);
  }
  return QColor(Qt::black);
}

// The widgets are made without a parent. Adding them to a layout under this window, or to the
// tabs, gives them one, so they are freed with the window and need no destructor here.
TfrmGetMail::TfrmGetMail(GetMailWindowLinks links, QWidget* parent) : QDialog(parent), links_(std::move(links)) {
  setObjectName("TfrmGetMail");
  setWindowTitle("Get mail");
  resize(560, 420);
  auto* layout = new QVBoxLayout(this);

  auto* lines = new QFormLayout;
  current_account_ = NamedLabel("currentAccount");
  status_ = NamedLabel("status");
  connection_ = NamedLabel("connection");
  from_ = NamedLabel("from");
  subject_ = NamedLabel("subject");
  lines->addRow("Current account:", current_account_);
  lines->addRow("Status:", status_);
  lines->addRow("Connection:", connection_);
  lines->addRow("From:", from_);
  lines->addRow("Subject:", subject_);
  layout->addLayout(lines);

  auto* progress_line = new QHBoxLayout;
  progress_ = new QProgressBar;
  progress_->setObjectName("progress");
  progress_->setRange(0, 100);
  progress_->setValue(0);
  // The bar's own text is off because percent_ beside it shows the number; Progress has to set
  // both.
  progress_->setTextVisible(false);
  percent_ = NamedLabel("percent");
  percent_->setText("0%");
  percent_->setMinimumWidth(40);
  progress_line->addWidget(progress_, 1);
  progress_line->addWidget(percent_);
  layout->addLayout(progress_line);

  pages_ = new QTabWidget;
  pages_->setObjectName("pages");
  rows_ = new QTreeWidget;
  rows_->setObjectName("taskRows");
  rows_->setColumnCount(2);
  rows_->setHeaderLabels({"Task", "Status"});
  rows_->setRootIsDecorated(false);
  rows_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  log_ = new QTextEdit;
  log_->setObjectName("communicationsLog");
  log_->setReadOnly(true);
  log_->setLineWrapMode(QTextEdit::NoWrap);
  errors_ = new QListWidget;
  errors_->setObjectName("errors");
  pages_->addTab(rows_, "Tasks");
  pages_->addTab(log_, "Communications log");
  pages_->addTab(errors_, "Errors");
  layout->addWidget(pages_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  stop_ = new QPushButton("&Stop");
  stop_->setObjectName("stop");
  hide_ = new QPushButton("&Hide");
  hide_->setObjectName("hide");
  close_ = new QPushButton("&Close");
  close_->setObjectName("close");
  // Stays hidden until Ended shows it, so during a run the row holds the stop and hide buttons.
  close_->hide();
  buttons->addWidget(stop_);
  buttons->addWidget(close_);
  buttons->addWidget(hide_);
  layout->addLayout(buttons);
  connect(stop_, &QPushButton::clicked, this, [this] { StopTask(); });
  // Hiding does not touch the task, which runs on and keeps reporting to the hidden widgets.
  connect(hide_, &QPushButton::clicked, this, [this] { hide(); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
}

QWidget* TfrmGetMail::TasksPage() const { return rows_; }
QWidget* TfrmGetMail::LogPage() const { return log_; }
QWidget* TfrmGetMail::ErrorsPage() const { return errors_; }

// Null once Closed has been reported, even if another task is running by then, so an old window
// never acts on a newer task. Before that it is the task given to SetTask, or else the running
// one, which may also be null; callers must test the result.
GetMailTask* TfrmGetMail::Task() const {
  if (task_closed_) return nullptr;
  return task_ ? task_ : RunningGetMailTask();
}

void TfrmGetMail::StopTask() {
  if (GetMailTask* task = Task(); task && !task->Ended()) task->Stop();
}

// --- What the task reports ------------------------------------------------------

void TfrmGetMail::RowAdded(size_t row, const std::string& text) {
  // The tree is not sortable, so a row's position stays its number and RowChanged can find the
  // item by index.
  auto* item = new QTreeWidgetItem({StoredText(text), TaskRowStateText(TaskRowState::kWaiting)});
  item->setIcon(0, RowStateIcon(TaskRowState::kWaiting));
  rows_->insertTopLevelItem(static_cast<int>(row), item);
}

void TfrmGetMail::RowChanged(size_t row, TaskRowState state) {
  QTreeWidgetItem* item = rows_->topLevelItem(static_cast<int>(row));
  // topLevelItem gives null for a row that was never added; such a report is dropped.
  if (item == nullptr) return;
  item->setIcon(0, RowStateIcon(state));
  item->setText(1, TaskRowStateText(state));
}

void TfrmGetMail::CurrentAccount(const std::string& name) { current_account_->setText(StoredText(name)); }

void TfrmGetMail::LogLine(const std::string& text, LogColour colour) {
  // Writes through a cursor of its own, placed at the end, so a click or selection of the user's
  // in the log cannot decide where the line lands. A new block is started before the text, and not
  // in an empty document, so the log has no blank line at its start or end.
  QTextCursor cursor(log_->document());
  cursor.movePosition(QTextCursor::End);
  if (!log_->document()->isEmpty()) cursor.insertBlock();
  QTextCharFormat format;
  format.setForeground(LogLineColour(colour));
  cursor.insertText(StoredText(text), format);
  // Moves the view's own cursor to the end as well, so that ensureCursorVisible scrolls to the new
  // line; a selection in the log is lost by this.
  log_->setTextCursor(cursor);
  log_->ensureCursorVisible();
}

void TfrmGetMail::ErrorRow(const std::string& text) {
  auto* item = new QListWidgetItem(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical), StoredText(text));
  errors_->addItem(item);
}

void TfrmGetMail::StatusText(const std::string& text) {
  status_->setText(StoredText(text));
  MainStatusText(text);
}

void TfrmGetMail::ConnectionText(const std::string& text) {
  connection_->setText(StoredText(text));
  MainStatusText(text);
}

void TfrmGetMail::MainStatusText(const std::string& text) {
  // An empty std::function throws when called, so a link that was not set has to be skipped.
  if (links_.main_status) links_.main_status(text);
}

void TfrmGetMail::Summary(const std::string& from, const std::string& subject) {
  from_->setText(StoredText(from));
  subject_->setText(StoredText(subject));
}

void TfrmGetMail::Progress(int percent) {
  // QProgressBar ignores a value outside its range of 0 to 100, while the label would show it as
  // it is, so the two agree only within that range.
  progress_->setValue(percent);
  percent_->setText(QStringLiteral("%1%").arg(percent));
}

void TfrmGetMail::TrayState(int image, const std::string& tooltip) {
  if (links_.tray_state) links_.tray_state(image, tooltip);
}

void TfrmGetMail::ShowRequested() {
  // show() is enough for a hidden window; one that is already open behind others needs raise() and
  // activateWindow() to come forward.
  show();
  raise();
  activateWindow();
}

void TfrmGetMail::Ended(bool with_errors) {
  // Nothing is left to stop; the run's end is the user's to close.
  stop_->setEnabled(false);
  stop_->hide();
  close_->show();
  // Enter now closes the window, and with the focus on the button so does the space bar.
  close_->setDefault(true);
  close_->setFocus();
  if (!with_errors) {
    // Draws the changed buttons at once instead of waiting for the event loop to get to them.
    repaint();
    return;
  }
  // A hidden task shows itself when it has errors to report.
  pages_->setCurrentWidget(errors_);
  ShowRequested();
}

void TfrmGetMail::Closed() {
  // Set first, so that Task() gives null from here on and a later close goes through without
  // asking a task that is gone.
  task_closed_ = true;
  hide();
  // Deletion waits for the event loop, because this report may arrive while closeEvent of the same
  // window is still waiting for the task's Close() to return.
  deleteLater();
}

// --- Closing --------------------------------------------------------------------

void TfrmGetMail::reject() { close(); }

// Esc ends here too, since reject() calls close(). QDialog's own closeEvent must not be called
// from here: it calls reject(), which would start another close.
void TfrmGetMail::closeEvent(QCloseEvent* event) {
  GetMailTask* task = Task();
  // Refused while the task works: it is told to stop, and the user closes the
  // window once it has ended.
  if (task != nullptr && !task->Close()) {
    event->ignore();
    return;
  }
  // Accepting merely hides the window, as it has no delete-on-close attribute; Closed is what
  // deletes it.
  event->accept();
}

}  // namespace tw
