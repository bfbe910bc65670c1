// TfrmGetMail, the get-mail window: a thin view of the one running get-mail
// task. It shows what the task reports (the task rows, the coloured
// communications log, the error rows, the current-operation and connection
// lines, the summary lines of the message being fetched, the progress bar)
// and passes "&Stop", "&Hide" and closing to the task. Once the run has
// ended, "&Stop" gives way to "&Close". Closing is refused
// while the task still works (the task is told to stop instead), so the task
// is never freed in the middle of a network wait. The window deletes itself
// once the task has closed. What belongs to the main window (its status bar,
// the tray icon) goes through GetMailWindowLinks, since this layer does not
// know the main window. User-interface thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "tasks/get_mail_observer.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTreeWidget;

namespace tw {

class GetMailTask;

struct GetMailWindowLinks {
  // The first panel of the main window's status bar.
  std::function<void(const std::string&)> main_status;
  // SetTrayState: the tray icon's image and tooltip.
  std::function<void(int image, const std::string& tooltip)> tray_state;
};

// The text of a task row's state in the window ("Waiting", ...).
const char* TaskRowStateText(TaskRowState state);

class TfrmGetMail : public QDialog, public GetMailObserver {
  Q_OBJECT
 public:
  explicit TfrmGetMail(GetMailWindowLinks links, QWidget* parent = nullptr);

  // The task this window shows. Unset, it is the running task (the window is
  // made before StartGetMail makes the task).
  void SetTask(GetMailTask* task) { task_ = task; }
  bool TaskClosed() const { return task_closed_; }

  QTabWidget* Pages() const { return pages_; }
  QWidget* TasksPage() const;
  QWidget* LogPage() const;
  QWidget* ErrorsPage() const;
  QTreeWidget* TaskRows() const { return rows_; }
  QTextEdit* Log() const { return log_; }
  QListWidget* Errors() const { return errors_; }
  QLabel* CurrentAccountLine() const { return current_account_; }
  QLabel* StatusLine() const { return status_; }
  QLabel* ConnectionLine() const { return connection_; }
  QLabel* FromLine() const { return from_; }
  QLabel* SubjectLine() const { return subject_; }
  QProgressBar* ProgressBar() const { return progress_; }
  QLabel* PercentLabel() const { return percent_; }
  QPushButton* StopButton() const { return stop_; }
  QPushButton* HideButton() const { return hide_; }
  // Shown once the run has ended, with or without errors.
  QPushButton* CloseButton() const { return close_; }

  // GetMailObserver
  void RowAdded(size_t row, const std::string& text) override;
  void RowChanged(size_t row, TaskRowState state) override;
  void CurrentAccount(const std::string& name) override;
  void LogLine(const std::string& text, LogColour colour) override;
  void ErrorRow(const std::string& text) override;
  void StatusText(const std::string& text) override;
  void ConnectionText(const std::string& text) override;
  void MainStatusText(const std::string& text) override;
  void Summary(const std::string& from, const std::string& subject) override;
  void Progress(int percent) override;
  void TrayState(int image, const std::string& tooltip) override;
  void ShowRequested() override;
  void Ended(bool with_errors) override;
  void Closed() override;

 public slots:
  void reject() override;  // Esc closes as the frame's button does

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  GetMailTask* Task() const;
  void StopTask();

  GetMailWindowLinks links_;
  GetMailTask* task_ = nullptr;
  bool task_closed_ = false;

  QTabWidget* pages_;
  QTreeWidget* rows_;
  QTextEdit* log_;
  QListWidget* errors_;
  QLabel* current_account_;
  QLabel* status_;
  QLabel* connection_;
  QLabel* from_;
  QLabel* subject_;
  QProgressBar* progress_;
  QLabel* percent_;
  QPushButton* stop_;
  QPushButton* hide_;
  QPushButton* close_;
};

// The colour of a communications-log line.
QColor LogLineColour(LogColour colour);

}  // namespace tw
