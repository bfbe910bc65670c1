// TfrmPreviewMail, the "Preview Mail" window: a thin view of a
// PreviewSession. It shows the headers of the messages waiting on one
// account's server, lets the user check rows (a click switches a row,
// Ctrl+A checks all) and passes the toolbar's commands to the session. The
// rows may be sorted by any column; each keeps its server number, which is
// what erase and download use.
//
// Closing while the session works on the network is put off: the session is
// asked to stop, and the window closes once the operation has returned, so
// the session is never freed in the middle of a wait. The window deletes
// itself when closed. What belongs to the main window (starting the get-mail
// task, hanging up) goes through PreviewMailLinks. User-interface thread only.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

#include "tasks/preview_session.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;
class QTreeWidget;

namespace tw {

struct PreviewMailLinks {
  // StartGetMail with the chosen messages, once the window has closed.
  std::function<void(const GetMailStart&)> start_get_mail;
  // Hangs up the dial-up connection at once.
  std::function<void()> hang_up;
};

// The columns of the message list.
enum PreviewColumn { kPreviewCheck, kPreviewSubject, kPreviewFrom, kPreviewTo, kPreviewDate, kPreviewSize };

class TfrmPreviewMail : public QMainWindow, public PreviewObserver {
  Q_OBJECT
 public:
  explicit TfrmPreviewMail(PreviewMailLinks links, QWidget* parent = nullptr);
  ~TfrmPreviewMail() override;

  PreviewSession& Session() { return session_; }
  QComboBox* AccountChooser() const { return accounts_; }
  QPushButton* FetchButton() const { return fetch_; }
  QAction* Command(const char* name) const;
  QTreeWidget* Messages() const { return messages_; }
  QLabel* StatusLine() const { return status_; }

  // The server numbers of the checked rows, in the order shown.
  std::vector<uint32_t> CheckedNumbers() const;
  void CheckAll();

  void FetchHeaders();
  void StopFetch();
  void EraseSelected();
  void DownloadSelected();
  void Disconnect();
  void HangUp();

  // PreviewObserver
  void StatusText(const std::string& text) override;
  void RowsCleared() override;
  void RowAdded(const PreviewRow& row) override;
  void RowRemoved(uint32_t number) override;
  void CommandsChanged(const PreviewCommands& commands) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* AddCommand(const char* name, const char* text, const char* shortcut, void (TfrmPreviewMail::*handler)());
  void ApplyCommands();
  // Closes now when a close was put off while the session worked.
  void CloseIfAsked();
  struct ToolbarLayout {
    int area = 0;  // a Qt::ToolBarArea
    bool visible = true;
    bool operator==(const ToolbarLayout&) const = default;
  };
  ToolbarLayout CurrentLayout() const;
  void RestoreLayout();
  void SaveLayout();

  PreviewMailLinks links_;
  PreviewSession session_{*this};
  bool close_pending_ = false;
  ToolbarLayout layout_read_;

  QToolBar* toolbar_;
  QComboBox* accounts_;
  QPushButton* fetch_;
  QTreeWidget* messages_;
  QLabel* status_;
};

// The window over the accounts of the accounts file, shown; nullptr (and the
// error reported) when there is no account.
TfrmPreviewMail* OpenPreviewMail(PreviewMailLinks links, QWidget* parent);

}  // namespace tw
