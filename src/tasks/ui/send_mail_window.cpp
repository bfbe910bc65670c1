/*
 * Builds the send window's widgets and turns each report of the task into a change to one of them
 * or a call to the host. The user's commands go the other way: Stop to the task, closing to the
 * registry, which may refuse. A close by the task and one by the user both end in Finish, which
 * emits Finished once. The window can still take reports after that, until its owner deletes it
 * from the event loop.
 */
#include "tasks/ui/send_mail_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/stored_text.h"

namespace tw {
namespace {

// The item data role that holds a row's SendRowState, since the state cannot be read back from the
// icon.
constexpr int kStateRole = Qt::UserRole;

QColor LogColour(SendLogColour colour) {
  switch (colour) {
    case SendLogColour::kBlack: return QColor(0, 0, 0);
    case SendLogColour::kBlue: return QColor(0, 0, 255);
    case SendLogColour::kGreen: return QColor(0, 128, 0);
    case SendLogColour::kRed: return QColor(255, 0, 0);
  }
  return QColor(0, 0, 0);
}

QIcon RowIcon(SendRowState state) {
  QStyle* style = QApplication::style();
  switch (state) {
    case SendRowState::kWaiting: {
      // Keeps the subjects of waiting rows in line with the others.
      QPixmap blank(16, 16);
      blank.fill(Qt::transparent);
      return QIcon(blank);
    }
    case SendRowState::kWorking: return style->standardIcon(QStyle::SP_MediaPlay);
    case SendRowState::kDone: return style->standardIcon(QStyle::SP_DialogApplyButton);
    case SendRowState::kFailed: return style->standardIcon(QStyle::SP_MessageBoxCritical);
  }
  return QIcon();
}

QLabel* BoldLabel(const QString& text) {
  auto* label = new QLabel(text);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

// The task must already be owned by a shared_ptr, or shared_from_this throws. The window does not
// attach itself as observer here; SendMailWindows returns it to the registry for that.
TfrmSendMail::TfrmSendMail(SendTaskRegistry& registry, TSendMailTask& task, SendWindowHost& host)
    : QWidget(nullptr, Qt::Window), registry_(registry), task_(task.shared_from_this()), host_(host) {
  // Qt leaves this window out when it decides whether the last window has closed, so closing it
  // does not end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setObjectName(QStringLiteral("frmSendMail"));
  BuildWindow();
}

// Members are destroyed after this body, so task_ is still held while the observer is cleared, and
// a task that lives on has no pointer to a freed window.
TfrmSendMail::~TfrmSendMail() { task_->SetObserver(nullptr); }

void TfrmSendMail::BuildWindow() {
  setWindowTitle(QString::fromLatin1(kSendCaption));
  auto* layout = new QVBoxLayout(this);

  QLabel* title = BoldLabel(QString::fromLatin1(kSendTitle));
  QFont title_font = title->font();
  title_font.setPointSizeF(title_font.pointSizeF() * 1.3);
  title->setFont(title_font);
  layout->addWidget(title);
  auto* text = new QLabel(QString::fromLatin1(kSendText));
  text->setWordWrap(true);
  layout->addWidget(text);

  auto* account_line = new QHBoxLayout;
  account_line->addWidget(new QLabel(QStringLiteral("\u2022")));
  account_line->addWidget(new QLabel(QString::fromLatin1(kSendAccountLabel)));
  account_value_ = BoldLabel(QString::fromLatin1(kNoAccountInUse));
  account_line->addWidget(account_value_, 1);
  layout->addLayout(account_line);

  counter_line_ = new QLabel(StoredText(TSendMailTask::CounterText(0, 0)));
  operation_line_ = new QLabel;
  connection_line_ = new QLabel;
  layout->addWidget(counter_line_);
  auto* status_line = new QHBoxLayout;
  status_line->addWidget(operation_line_, 1);
  status_line->addWidget(connection_line_);
  layout->addLayout(status_line);

  auto* progress_line = new QHBoxLayout;
  progress_ = new QProgressBar;
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  percent_label_ = new QLabel(QStringLiteral("0%"));
  // Room for the widest text, so the bar beside it does not shrink as the label grows from "0%" to
  // "100%".
  percent_label_->setMinimumWidth(percent_label_->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
  percent_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  progress_line->addWidget(progress_, 1);
  progress_line->addWidget(percent_label_);
  layout->addLayout(progress_line);

  pages_ = new QTabWidget;
  queue_rows_ = new QTreeWidget;
  queue_rows_->setColumnCount(1);
  queue_rows_->setHeaderHidden(true);
  queue_rows_->setRootIsDecorated(false);
  queue_rows_->setSelectionMode(QAbstractItemView::NoSelection);
  log_list_ = new QListWidget;
  log_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  error_list_ = new QPlainTextEdit;
  error_list_->setReadOnly(true);
  // The tabs must be added in the order of the Tab enum, because ShowErrorsPage selects by number:
  // queue 0, log 1, errors 2.
  pages_->addTab(queue_rows_, QString::fromLatin1(kSendQueuePage));
  pages_->addTab(log_list_, QString::fromLatin1(kCommunicationsLogPage));
  pages_->addTab(error_list_, QString::fromLatin1(kErrorsPage));
  layout->addWidget(pages_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  hide_button_ = new QPushButton(QStringLiteral("&Hide"));
  stop_button_ = new QPushButton(QStringLiteral("&Stop"));
  buttons->addWidget(hide_button_);
  buttons->addWidget(stop_button_);
  layout->addLayout(buttons);
  // Minimizes instead of hiding, so the user can still bring the window back.
  connect(hide_button_, &QPushButton::clicked, this, [this] { showMinimized(); });
  connect(stop_button_, &QPushButton::clicked, this, [this] { task_->Stop(); });

  resize(520, 440);
}

// A row that does not exist reads as kWaiting, so a caller cannot tell it from a waiting one.
SendRowState TfrmSendMail::RowState(const QTreeWidget& rows, int row) {
  QTreeWidgetItem* item = rows.topLevelItem(row);
  return item ? static_cast<SendRowState>(item->data(0, kStateRole).toInt()) : SendRowState::kWaiting;
}

// --- What the task reports -------------------------------------------------

void TfrmSendMail::ShowWindow() {
  show();
  raise();
}

void TfrmSendMail::AccountShown(const std::string& account) { account_value_->setText(StoredText(account)); }

void TfrmSendMail::RowAdded(int row, const std::string& subject, int /*total*/) {
  auto* item = new QTreeWidgetItem(QStringList{StoredText(subject)});
  item->setData(0, kStateRole, static_cast<int>(SendRowState::kWaiting));
  item->setIcon(0, RowIcon(SendRowState::kWaiting));
  // The task's row number is the position in the tree, and RowChanged finds the item by it again;
  // sorting the tree would break that link.
  queue_rows_->insertTopLevelItem(row, item);
}

void TfrmSendMail::RowChanged(int row, SendRowState state) {
  QTreeWidgetItem* item = queue_rows_->topLevelItem(row);
  if (item == nullptr) return;
  item->setData(0, kStateRole, static_cast<int>(state));
  item->setIcon(0, RowIcon(state));
  // Keeps the message being sent in view when the queue is longer than the window.
  if (state == SendRowState::kWorking) queue_rows_->scrollToItem(item);
}

void TfrmSendMail::CounterChanged(const std::string& text, int, int) { counter_line_->setText(StoredText(text)); }

void TfrmSendMail::OperationChanged(const std::string& text) { operation_line_->setText(StoredText(text)); }

void TfrmSendMail::ConnectionChanged(const std::string& text) { connection_line_->setText(StoredText(text)); }

void TfrmSendMail::ProgressChanged(int percent) {
  // The bar ignores values outside 0 to 100 while the label prints whatever comes, so the two
  // agree only within that range.
  progress_->setValue(percent);
  percent_label_->setText(QString::number(percent) + QLatin1Char('%'));
}

void TfrmSendMail::LogLine(const std::string& text, SendLogColour colour) {
  auto* item = new QListWidgetItem(StoredText(text));
  item->setForeground(LogColour(colour));
  log_list_->addItem(item);
  log_list_->scrollToBottom();
}

void TfrmSendMail::ErrorRow(const std::string& text) { error_list_->appendPlainText(StoredText(text)); }

void TfrmSendMail::TrayState(int image, const std::string& tooltip) {
  // Calling an empty std::function throws, hence the test here and in the other host calls. The
  // host is read at each call, so it may be filled in after the window is created.
  if (host_.tray_state) host_.tray_state(image, tooltip);
}

void TfrmSendMail::MainStatus(const std::string& text) {
  if (host_.main_status) host_.main_status(text);
}

void TfrmSendMail::PlaySound(const std::string& key) {
  if (host_.play_sound) host_.play_sound(key);
}

void TfrmSendMail::ShowErrorsPage() {
  stop_button_->setEnabled(false);
  pages_->setCurrentIndex(kErrorsTab);
  // Only a minimized window is restored, so that a maximized one keeps its size.
  if (isMinimized()) showNormal();
  show();
  raise();
}

void TfrmSendMail::WindowClosed() {
  // The task plays its sound right after this; the window goes from the
  // event loop, so it is still there to pass it on.
  stop_button_->setEnabled(false);
  // Hiding does not pass through closeEvent, so the registry is not asked here.
  hide();
  Finish();
  // Finish has already told the owner, but the owner only schedules the deletion, so host_ can
  // still be used.
  if (host_.hang_up) host_.hang_up();
}

// --- The user ------------------------------------------------------------------

void TfrmSendMail::closeEvent(QCloseEvent* event) {
  // Already closed for good: the registry is not asked a second time.
  if (finished_) {
    event->accept();
    return;
  }
  // Refused while the task works: it is asked to stop, and the window stays
  // to show how it ended.
  if (!registry_.Close(*task_)) {
    event->ignore();
    return;
  }
  event->accept();
  // Unlike WindowClosed, a close by the user does not call hang_up.
  Finish();
}

void TfrmSendMail::Finish() {
  if (finished_) return;
  // Set before the signal, so a slot that closes the window again returns early and Windows()
  // already leaves it out.
  finished_ = true;
  emit Finished(this);
}

}  // namespace tw
