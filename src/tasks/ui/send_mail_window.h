// TfrmSendMail: the send window of one account, a thin view of its send task.
// It shows what the task reports (the account, the counter line, the
// current operation and connection, the progress, one row per queued
// message, the communications log in its colours and the error rows) and
// hands the user's "&Stop", "&Hide" and closing to the task and its
// registry. It decides nothing about sending.
//
// Ownership: SendMailWindows creates one per task and deletes it once it is
// closed for good (Finished). The window keeps its task alive while it
// exists and detaches from it before it goes. Closing is refused while the
// task still works (the task is then asked to stop), so the window never
// disappears under a running SMTP operation. User-interface thread only.
#pragma once

#include <QWidget>
#include <memory>

#include "tasks/send_mail_support.h"
#include "tasks/send_task_observer.h"
#include "tasks/ui/send_window_host.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace tw {

class TfrmSendMail : public QWidget, public SendTaskObserver {
  Q_OBJECT
 public:
  // The tab numbers of Pages().
  enum Tab { kQueueTab = 0, kLogTab = 1, kErrorsTab = 2 };

  // `registry` and `host` must outlive the window.
  TfrmSendMail(SendTaskRegistry& registry, TSendMailTask& task, SendWindowHost& host);
  ~TfrmSendMail() override;

  TSendMailTask& Task() const { return *task_; }
  // True once the window has closed for good (it is about to be deleted).
  bool IsFinished() const { return finished_; }

  // The parts, for tests.
  QLabel* AccountValue() const { return account_value_; }
  QLabel* CounterLine() const { return counter_line_; }
  QLabel* OperationLine() const { return operation_line_; }
  QLabel* ConnectionLine() const { return connection_line_; }
  QProgressBar* Progress() const { return progress_; }
  QLabel* PercentLabel() const { return percent_label_; }
  QTabWidget* Pages() const { return pages_; }
  QTreeWidget* QueueRows() const { return queue_rows_; }
  QListWidget* CommunicationsLog() const { return log_list_; }
  // One paragraph per error row, so that long server replies wrap.
  QPlainTextEdit* ErrorRows() const { return error_list_; }
  QPushButton* HideButton() const { return hide_button_; }
  QPushButton* StopButton() const { return stop_button_; }
  // The state a queue row shows (stored with the row).
  static SendRowState RowState(const QTreeWidget& rows, int row);

  // SendTaskObserver
  void ShowWindow() override;
  void AccountShown(const std::string& account) override;
  void RowAdded(int row, const std::string& subject, int total) override;
  void RowChanged(int row, SendRowState state) override;
  void CounterChanged(const std::string& text, int current, int total) override;
  void OperationChanged(const std::string& text) override;
  void ConnectionChanged(const std::string& text) override;
  void ProgressChanged(int percent) override;
  void LogLine(const std::string& text, SendLogColour colour) override;
  void ErrorRow(const std::string& text) override;
  void TrayState(int image, const std::string& tooltip) override;
  void MainStatus(const std::string& text) override;
  void PlaySound(const std::string& key) override;
  void ShowErrorsPage() override;
  void WindowClosed() override;

 signals:
  // The window closed for good: its owner deletes it.
  void Finished(TfrmSendMail* window);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWindow();
  void Finish();

  SendTaskRegistry& registry_;
  std::shared_ptr<TSendMailTask> task_;
  SendWindowHost& host_;
  bool finished_ = false;

  QLabel* account_value_ = nullptr;
  QLabel* counter_line_ = nullptr;
  QLabel* operation_line_ = nullptr;
  QLabel* connection_line_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* percent_label_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTreeWidget* queue_rows_ = nullptr;
  QListWidget* log_list_ = nullptr;
  QPlainTextEdit* error_list_ = nullptr;
  QPushButton* hide_button_ = nullptr;
  QPushButton* stop_button_ = nullptr;
};

}  // namespace tw
