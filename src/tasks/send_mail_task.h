// TSendMailTask: the work of one send window, without the window. One task
// per account being sent from: it connects once with its own SMTP client,
// sends its queue in order, files each message that the server took for all
// its recipient lists by the outgoing rules (out of Unsent, by default into
// Sent Items), quits, and then closes itself or stays with its errors. The
// steps are chained through one-shot timers of the current event loop, so
// other tasks and the windows run between messages.
//
// A message leaves its mailbox only after every recipient list was accepted.
// The sent journal gets its line as soon as the server has taken it (the
// 250 after its data), before anything more goes out; the task writes the
// mailboxes it filed into, and then those messages left, once at its end.
// After a crash, or a filing that failed, the next sending files what the
// journal names instead of sending it again. A crash can at worst send a
// message again (one taken since the journal's last sync, after a power
// cut), never lose one. A server that ends the connection after taking a
// message (a limit of messages per connection) does not fail it: the task
// connects again for the rest. The first message the server refuses ends
// the task's work: it and the rest of the queue stay where they are and go
// out with the next sending.
//
// Ownership: created by a SendTaskRegistry (always held by a shared_ptr; its
// timers hold only weak references). The window must not destroy a task
// while TransferRunning(); it asks CanClose() and otherwise calls Stop().
// While the client waits on the network the task holds a TDataMain::BusyHold.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/data_main.h"
#include "rules/rule_problem_log.h"
#include "tasks/filing_holds.h"
#include "tasks/get_mail_texts.h"  // the texts and tray images both mail tasks share
#include "tasks/outgoing_queue.h"
#include "tasks/sent_journal.h"
#include "tasks/send_task_observer.h"
#include "transport/pim_smtp.h"

namespace tw {

inline constexpr const char* kSendCaption = "Corvane Tidewing - Sending mail";
inline constexpr const char* kSendTitle = "Sending mail...";
inline constexpr const char* kSendText = "Please wait while Tidewing is sending your e-mail to its recipients.";
inline constexpr const char* kSendAccountLabel = "Account used to send:";
inline constexpr const char* kNoAccountInUse = "No account in use";
inline constexpr const char* kSendQueuePage = "Send queue";
inline constexpr const char* kCommunicationsLogPage = "Communications log";
inline constexpr const char* kErrorsPage = "Errors";
inline constexpr const char* kSendOwnerTag = "SendMailWindow";

// The timings and limits of a task. The defaults are the send window's; the
// command-line tool, with no window to keep alive, does not pause between
// messages.
struct SendTaskSettings {
  int next_message_delay_ms = 50;
  int end_delay_ms = 1200;
  int close_delay_ms = 1200;
  uint32_t reply_timeout_ms = 60000;
  int connect_timeout_ms = 30000;
};

enum class SendTaskState {
  kCreated,        // invisible, the queue filling
  kSending,        // connecting, then item by item
  kEnding,         // the work is over; the end step runs from its timer
  kClosed,         // ended without errors and closed itself
  kShowingErrors,  // ended with errors; open until the user closes it
};

class TSendMailTask : public std::enable_shared_from_this<TSendMailTask> {
 public:
  TSendMailTask(TDataMain& data_main, std::string account, SendTaskSettings settings);
  ~TSendMailTask();
  TSendMailTask(const TSendMailTask&) = delete;
  TSendMailTask& operator=(const TSendMailTask&) = delete;

  // Not owned; nullptr for none. The window detaches before it goes.
  void SetObserver(SendTaskObserver* observer) { observer_ = observer ? observer : &silent_; }
  // Called once by the registry after the observer is attached: loads the
  // outgoing rules and sets the tray's sending state.
  void Created();
  // Called by the registry when the task has closed itself.
  std::function<void(TSendMailTask&)> on_closed;

  const std::string& AccountName() const { return account_; }
  // Appends the message unless the same mailbox and key are queued already.
  void QueueMessage(const std::string& mailbox_path, const std::string& key, const cTW3Message& message);
  // Starts sending; only the first call does anything.
  void StartSendingMail();
  // "&Stop": the task ends after the step that runs now.
  void Stop();

  SendTaskState State() const { return state_; }
  bool Started() const { return started_; }
  // True while a task can still take a message and send it.
  bool AcceptsMessages() const;
  // True while the client is inside a network operation.
  bool TransferRunning() const { return transfers_ > 0; }
  // A window may close (and so destroy) the task only when this holds.
  bool CanClose() const;

  const cOutgoingQueue& Queue() const { return queue_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::vector<std::string>& CommunicationsLog() const { return log_; }
  // The counter line for message n of m.
  static std::string CounterText(int current, int total);

 private:
  class Transfer;

  void WireClient();
  bool LoadSmtpSettings();
  void SendNextQueued();
  void SendQueuedMessage();
  void SendItem(int index);
  // Connects (again); false, with the error row, when that failed.
  bool Connect();
  // Sends `mail`, over new connections as long as the server takes a part
  // of it and then ends the connection.
  SmtpSendResult SendOverConnections(const SmtpOutgoingMail& mail, const SmtpOutgoingMail* next, int number);
  SmtpSendResult SendOnce(const SmtpOutgoingMail& mail, const SmtpOutgoingMail* next);
  // The server took the item's message: its journal line.
  void RecordAccepted(const cQueuedItem& item);
  // Reads the whole message into the item; false when it is gone.
  bool ReadQueuedMessage(cQueuedItem& item);
  // The item's message written out for sending (throws as the client does).
  SmtpOutgoingMail PrepareMail(const cQueuedItem& item);
  // With PIPELINING, the message after the one being sent is read and
  // written out first, so that its envelope goes out with this one's data;
  // nullptr when there is none or it cannot be (it fails at its turn).
  const SmtpOutgoingMail* PrepareFollowingMail(int index);
  // The mail PrepareFollowingMail made for `index`, if any.
  std::optional<SmtpOutgoingMail> TakePreparedMail(int index);
  void FileSentMessage(const cQueuedItem& item);
  // Writes the mailboxes the filings changed and lets them go.
  void WriteFilings();
  void QuitClient();
  void AddError(const std::string& text);
  void Log(const std::string& text, SendLogColour colour);
  void SetRow(int index, SendRowState state);
  void ScheduleEnd();
  void End();
  void CloseAfterSuccess();
  void After(int milliseconds, void (TSendMailTask::*step)());

  TDataMain& data_;
  std::string account_;
  SendTaskSettings settings_;
  SendTaskObserver silent_;
  SendTaskObserver* observer_ = &silent_;
  TPimSMTP smtp_;
  cOutgoingQueue queue_;
  int index_ = -1;
  bool started_ = false;
  bool stop_requested_ = false;
  bool logging_paused_ = false;
  // The server ended the connection after taking a message: the next
  // message connects again.
  bool reconnect_ = false;
  int transfers_ = 0;
  SendTaskState state_ = SendTaskState::kCreated;
  std::vector<std::string> errors_;
  std::vector<std::string> log_;
  // Mailboxes kept open while the task files messages, so that each filing
  // does not read and write whole files again; written at the end.
  FilingHolds holds_;
  // Rules that could not be followed, each noted once in this task's log.
  RuleProblemLog rule_problems_;
  // What was filed and not yet written, for a crash in between.
  SentJournal journal_;
  int accepted_since_sync_ = 0;
  // A sent message could not be filed: its journal line must stay.
  bool filing_failed_ = false;
  // The stored record of the message last read.
  std::string stored_;
  struct PreparedMail {
    int index;
    SmtpOutgoingMail mail;
  };
  std::optional<PreparedMail> prepared_;
};

}  // namespace tw
