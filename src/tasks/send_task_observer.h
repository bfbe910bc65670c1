// What a send task tells the one who shows it: the send window (a thin Qt
// view), the command-line tool, or a test. Every row, log line, status text,
// counter, progress value, sound and tray state the window shows comes
// through here; the task keeps no window state of its own beyond what it
// reports. Every method has an empty default, so a listener overrides only
// what it shows. Called on the user-interface thread, from inside the task
// (sometimes in the middle of a network wait): a handler may only look and
// set flags (Stop), never destroy the task.
#pragma once

#include <string>

namespace tw {

// The state of one task row (one queued message).
enum class SendRowState { kWaiting, kWorking, kDone, kFailed };

// The colours of the communications log.
enum class SendLogColour { kBlack, kBlue, kGreen, kRed };

class SendTaskObserver {
 public:
  virtual ~SendTaskObserver() = default;

  // The window appears when the task starts sending.
  virtual void ShowWindow() {}
  // "Account used to send:" and the account name.
  virtual void AccountShown(const std::string& /*account*/) {}
  // A message joined the queue: its row (0-based), its subject, and the new
  // total of the counter line.
  virtual void RowAdded(int /*row*/, const std::string& /*subject*/, int /*total*/) {}
  virtual void RowChanged(int /*row*/, SendRowState /*state*/) {}
  // The counter line: "Sending message #" n " out of a total of " m ".".
  virtual void CounterChanged(const std::string& /*text*/, int /*current*/, int /*total*/) {}
  // The current-operation line ("Sending message...", "Closing window...").
  virtual void OperationChanged(const std::string& /*text*/) {}
  // The connection line: "Connecting...", "Connected", "Disconnected"; the
  // main window's second status panel shows the same.
  virtual void ConnectionChanged(const std::string& /*text*/) {}
  // The progress bar and its percent label.
  virtual void ProgressChanged(int /*percent*/) {}
  virtual void LogLine(const std::string& /*text*/, SendLogColour /*colour*/) {}
  virtual void ErrorRow(const std::string& /*text*/) {}
  // A message went out to every recipient list and was filed (or filing
  // failed, reported separately): its row, mailbox and key.
  virtual void MessageSent(int /*row*/, const std::string& /*mailbox_path*/, const std::string& /*key*/) {}

  // The tray icon's image number and tooltip.
  virtual void TrayState(int /*image*/, const std::string& /*tooltip*/) {}
  // The main window's second status panel.
  virtual void MainStatus(const std::string& /*text*/) {}
  // Plays the sound of a [Sounds] key ("MailSentSound", "MailErrorSound").
  virtual void PlaySound(const std::string& /*key*/) {}
  // The task ended with errors: show the "Errors" page and stay open.
  virtual void ShowErrorsPage() {}
  // The task ended without errors and closed itself; the dial-up hang-up
  // step follows here.
  virtual void WindowClosed() {}
};

}  // namespace tw
