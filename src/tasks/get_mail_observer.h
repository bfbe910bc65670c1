// What a get-mail task shows while it runs, for the window that is its thin
// view and for the command-line tool: the task rows, the three logs (the
// communications log, the error rows, the status texts), the summary lines,
// the progress bar, the tray state, the new-mail counts and the sounds. Every
// method has an empty default (the sounds play by default), so a view
// implements what it shows. Calls come on the user-interface thread, often
// from inside a network wait.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/options.h"

namespace tw {

enum class TaskRowState { kWaiting, kWorking, kDone, kFailed };

// The colours of the communications log.
enum class LogColour {
  kSent,      // blue: what was sent, and the subject and sender of each message
  kReceived,  // green: what was received, and the "already downloaded" notes
  kNote,      // black: progress notes
  kStop,      // red: the stop note
};

// How far the work on one account has come, for a progress line.
struct AccountProgress {
  std::string account;
  uint32_t examined = 0;  // messages looked at so far
  uint32_t total = 0;     // messages to look at
  uint32_t fetched = 0;   // messages retrieved
  uint64_t bytes = 0;     // bytes retrieved, as the server reported them
};

// The progress bar's percent for an account: the messages looked at, plus
// the share of the one arriving now (`message_percent`, by its bytes). An
// account with nothing to look at is complete.
inline int FetchPercent(const AccountProgress& progress, int message_percent) {
  if (progress.total == 0) return 100;
  uint64_t done = uint64_t{progress.examined} * 100 + static_cast<uint64_t>(std::clamp(message_percent, 0, 100));
  return static_cast<int>(std::min<uint64_t>(done / progress.total, 100));
}

class GetMailObserver {
 public:
  virtual ~GetMailObserver() = default;

  // One row per account, "Check mail on account '<name>'", added waiting.
  virtual void RowAdded(size_t row, const std::string& text) { (void)row, (void)text; }
  virtual void RowChanged(size_t row, TaskRowState state) { (void)row, (void)state; }
  // The "Current account" label.
  virtual void CurrentAccount(const std::string& name) { (void)name; }

  virtual void LogLine(const std::string& text, LogColour colour) { (void)text, (void)colour; }
  virtual void ErrorRow(const std::string& text) { (void)text; }
  // The current-operation line and the first panel of the main status bar.
  virtual void StatusText(const std::string& text) { (void)text; }
  // The connection line and the first panel of the main status bar.
  virtual void ConnectionText(const std::string& text) { (void)text; }
  // The first panel of the main status bar alone.
  virtual void MainStatusText(const std::string& text) { (void)text; }

  // The summary lines of the message being fetched; both "" clear them.
  virtual void Summary(const std::string& from, const std::string& subject) { (void)from, (void)subject; }
  // The progress bar and the percent label ("<n>%"), over the current
  // account's messages (FetchPercent).
  virtual void Progress(int percent) { (void)percent; }
  virtual void AccountProgressed(const AccountProgress& progress) { (void)progress; }

  virtual void TrayState(int image, const std::string& tooltip) { (void)image, (void)tooltip; }
  // NewMailTotal and NewMailPending after the task added its count.
  virtual void NewMailCounts(int total, bool pending) { (void)total, (void)pending; }
  // A sound of [Sounds] by key ("NewMailSound", "MailErrorSound").
  virtual void Sound(const std::string& key) { PlaySound(key); }
  // A rule's sound file.
  virtual void SoundFile(const std::string& path) { PlaySoundFile(path); }

  // A second start while this task runs: show the window, bring it to front.
  virtual void ShowRequested() {}
  // The task has ended. Without errors it closes by itself 800 ms later;
  // with errors the window shows its "Errors" page and stays until closed.
  virtual void Ended(bool with_errors) { (void)with_errors; }
  // The task has closed: identifiers saved, mailboxes released. The view
  // may go.
  virtual void Closed() {}
};

}  // namespace tw
