// The get-mail task: fetches new mail from the POP3 accounts into the local
// mailboxes, one account after the other. For each account it connects a
// fresh TPimPOP, logs in, counts the messages and, for accounts that keep
// mail on the server, compares the server's identifiers with popUIDL.dat;
// each new message is retrieved, converted, given to the incoming rules (and
// to the user when it is larger than the size limit), stored with its
// attachments and deleted on the server unless it stays there. Everything it
// shows goes to a GetMailObserver; questions go through CurrentPrompt().
//
// With a server that pipelines, the retrieves of the next few messages to
// fetch go out before they are needed (a fixed window, so memory stays
// bounded), and deletions do not wait: the server's time and the task's
// overlap. Nothing about when a message is deleted changes: DELE still
// follows its storing, and the server carries it out only at QUIT.
//
// The steps are chained through 500 ms timers of CurrentEventLoop(), so each
// account's work starts from the event loop, on the Qt loop and on
// PlainEventLoop alike. While the client waits for the server the event loop
// runs: Stop and Close may be called then and only set a flag that the task
// tests between its steps.
//
// What a crash can cost: before the QUIT of each account (the moment the
// server deletes what was DELEted), the fetch journal (fetch_journal.h), the
// attachment files and every mailbox that received a message are written to
// disk (fsynced), then popUIDL.dat is replaced atomically; when that writing
// fails, the session ends without QUIT and the server keeps everything. The
// identifiers of stored messages are kept in every mode, so a session that
// ends without QUIT (a crash, a dropped connection, a server that closes
// instead of answering) costs nothing: the next session deletes what was
// stored instead of storing it again. An identifier becomes known only when
// its message was stored or deliberately handled. So after a crash at any
// instant every message is still on the server or in a mailbox file that
// opens, and none is stored twice when the server lists identifiers.
//
// One message never stops the others: one the server refuses or that is
// over the size the client takes stays on the server and is reported; one
// that cannot be read whole is stored as it came (mime/unreadable_message.h).
//
// The task holds a TDataMain::BusyHold from its creation to its end, so no
// mailbox it uses is freed while it waits. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rules/incoming_rule.h"
#include "rules/rule_problem_log.h"
#include "store/data_main.h"
#include "tasks/get_mail_attachments.h"
#include "tasks/get_mail_mailboxes.h"
#include "tasks/get_mail_observer.h"
#include "tasks/fetch_journal.h"
#include "tasks/known_uidls.h"
#include "transport/account_store.h"
#include "transport/pim_pop.h"

namespace tw {

struct GetMailRequest {
  std::string account;                    // "" for every account that checks mail
  std::vector<uint32_t> message_numbers;  // empty: every message of the account
  // When given, the identifiers of those messages, by position ("" where
  // unknown): a message is found by its identifier in the new session, and
  // its number is used only when the server lists no identifiers.
  std::vector<std::string> message_uidls;
};

// What may follow a task that ended without errors.
struct GetMailFollowUp {
  // Sends the unsent mail ([Options] SendMailAfterFetch); true when a send
  // task took over (it hangs up itself when it ends).
  std::function<bool()> send_all_unsent;
  // The dial-up hang-up step.
  std::function<void()> hang_up;
};

class GetMailTask {
 public:
  // Reads the size limit, loads the incoming rules and sets the tray to
  // "checking". `data` and `observer` must outlive the task.
  GetMailTask(TDataMain& data, GetMailObserver& observer, GetMailFollowUp follow_up = {});
  ~GetMailTask();
  GetMailTask(const GetMailTask&) = delete;
  GetMailTask& operator=(const GetMailTask&) = delete;

  void Start(const GetMailRequest& request);
  // "&Stop".
  void Stop();
  // An attempt to close the window. Refused (and the task told to stop)
  // while the task still has work to do; true once it has closed.
  bool Close();

  bool Ended() const { return ended_; }
  bool IsClosed() const { return closed_; }
  int NewMailCount() const { return new_mail_count_; }
  bool SingleAccountMode() const { return single_account_mode_; }
  const std::vector<std::string>& Accounts() const { return accounts_; }
  TaskRowState RowState(size_t row) const { return rows_.at(row).state; }
  // Messages retrieved on each account, by row.
  uint32_t FetchedOn(size_t row) const { return rows_.at(row).fetched; }
  const std::vector<std::string>& ErrorRows() const { return error_rows_; }
  const std::vector<std::string>& CommunicationLog() const { return communication_log_; }

  GetMailObserver& Observer() const { return observer_; }
  // Called once the task has closed, after the observer heard of it.
  std::function<void()> OnClosed;

  // The pause between two steps; tests of many accounts may shorten it.
  int step_delay_ms = 500;
  // How long a task without errors stays before it closes.
  int close_delay_ms = 800;
  // How long the client waits for one reply (TPimPOP::ReplyTimeoutMs).
  int reply_timeout_ms = 90000;

 private:
  enum class MessageOutcome { kNext, kFailed, kAccountEnded };
  // What popUIDL.dat says of a message on the current account's server.
  enum class Known { kNew, kStoredBefore, kHandledBefore };
  struct PendingUidl {
    std::string uidl;
    bool left_on_server;
  };
  struct Row {
    TaskRowState state = TaskRowState::kWaiting;
    uint32_t fetched = 0;
  };

  void After(int milliseconds, void (GetMailTask::*step)());
  void NextAccount();
  enum class LoadOutcome { kLoaded, kMissingInformation, kNoPassword };
  LoadOutcome LoadAccount();
  void AccountWork();
  // Reads popUIDL.dat once per task, settling what a crashed task journalled.
  void LoadKnownUidls();
  // Reads the server's identifiers of every message; false when the
  // connection ended (the client reported why).
  bool ReadUidlList(uint32_t total);
  // `keeps_on_server`: whether the account still keeps mail on the server
  // at that message (a server that gives no identifier ends that).
  Known KnownState(const std::string& uidl, bool keeps_on_server) const;
  // Notes the identifier of a message handled by `action`, to become known
  // once the account's mail is on disk.
  void RememberHandled(const std::string& uidl, int action);
  // True when the account was ended inside (a stop).
  bool MessageLoop(uint32_t total);
  // The message number at `position` of the loop.
  uint32_t MessageAt(size_t position) const;
  // Turns the chosen identifiers into this session's message numbers.
  void FindChosenMessages();
  // Which positions of the loop will be fetched, as OneMessage will decide
  // from the identifiers.
  std::vector<bool> PlanFetches(size_t count) const;
  // With a server that pipelines: sends the retrieve of `position` if it is
  // not out yet, and keeps those of the next planned fetches going out
  // ahead, at most kRetrievesAhead of them beyond it.
  void SendRetrievesAhead(size_t position);
  MessageOutcome OneMessage(size_t position, uint32_t total);
  // A message kept as it came gets a note in the log and the error log.
  void NoteIfKeptAsReceived(const TPimMsg& parsed, uint32_t n);
  // Every identifier the current account's server listed.
  UidlList ListedUidls() const;
  // The identifier of message n, "" when the server gives none.
  std::string UidlOf(uint32_t n) const;
  void CarryOut(const cIncomingRule& rule, int action, cTW3Message& record, const TPimMsg& parsed, uint32_t n,
                const std::string& uidl);
  void Store(const std::string& destination, cTW3Message& record, const TPimMsg& parsed, const std::string& uidl,
             bool left_on_server);
  void Forward(const cTW3Message& record, const std::string& address);
  void EndAccount();
  // Writes what the account received; then QUIT, or, when that failed, the
  // connection dropped without QUIT so that the server deletes nothing.
  void QuitSafely();
  bool MakeReceivedMailDurable();
  void SaveKnownUidls();
  void DiscardClient();
  void SetRow(TaskRowState state);
  void End();
  void FinishWork();
  void ReportNewMail();
  void AfterClose();

  void AddErrorRow(const std::string& text);
  void Log(const std::string& text, LogColour colour);
  void Status(const std::string& text) { observer_.StatusText(text); }
  void ReportProgress();
  void ConnectClientEvents(TPimPOP& client);

  TDataMain& data_;
  GetMailObserver& observer_;
  GetMailFollowUp follow_up_;
  std::unique_ptr<TDataMain::BusyHold> busy_hold_;
  GetMailMailboxes mailboxes_;
  AttachmentSaver attachments_;

  bool size_limit_exists_ = false;
  int size_limit_kb_ = 500;

  std::vector<std::string> accounts_;
  std::vector<Row> rows_;
  int current_ = -1;
  bool single_account_mode_ = false;
  std::vector<uint32_t> message_numbers_;
  std::vector<std::string> message_uidls_;
  bool stop_requested_ = false;
  int new_mail_count_ = 0;

  std::unique_ptr<TPimPOP> client_;
  AccountRecord account_;
  bool leave_on_server_ = false;
  bool account_ended_ = false;
  bool client_reported_error_ = false;
  bool log_texts_ = true;
  AccountProgress progress_;
  // The server's identifiers by message number, for an account that keeps mail.
  std::vector<std::string> uidl_by_number_;
  bool uidl_list_read_ = false;
  // With a server that pipelines, which loop positions will be fetched
  // (empty otherwise); the positions before sent_ahead_until_ have had their
  // retrieves sent, and retrieves_ahead_ of those lie beyond the one in hand.
  std::vector<bool> fetch_plan_;
  size_t sent_ahead_until_ = 0;
  size_t retrieves_ahead_ = 0;

  std::optional<KnownUidls> known_;
  FetchJournal journal_;
  // Identifiers of messages handled since the account's mail was last
  // written to disk: they become known only once it has been.
  std::vector<PendingUidl> pending_known_;
  // Identifiers kept from files that named no account are forgotten only
  // when every account listed its identifiers.
  bool every_uidl_list_read_ = true;

  // Rules that could not be followed: noted once per task in its log, never
  // asked about while the task runs.
  RuleProblemLog rule_problems_;
  std::vector<std::string> error_rows_;
  std::vector<std::string> communication_log_;
  bool step_pending_ = false;
  bool ended_ = false;
  bool ended_without_errors_ = false;
  bool closed_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Format ("(%s) Error #%d: %s"): the row of a POP3 client error, with the
// texts of the refused connection (10061) and the failed lookup (11001).
std::string Pop3ErrorRow(const std::string& account, int code, const std::string& text);

}  // namespace tw
