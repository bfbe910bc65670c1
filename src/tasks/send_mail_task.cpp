#include "tasks/send_mail_task.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/log_file.h"
#include "app/options.h"
#include "platform/event_loop.h"
#include "rules/outgoing_rules.h"
#include "store/message_stored_form.h"
#include "tasks/send_outgoing_msg.h"
#include "transport/account_clients.h"
#include "transport/account_store.h"

namespace tw {
namespace {

std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

const char* ListName(int list) {
  static const char* const kNames[] = {"To", "CC", "BCC"};
  return kNames[list];
}

SmtpTransactionResult* Lists(SmtpSendResult& result, int list) {
  SmtpTransactionResult* lists[] = {&result.to, &result.cc, &result.bcc};
  return lists[list];
}

void AddName(std::string& names, int list) { names += (names.empty() ? "" : " and ") + std::string(ListName(list)); }

// What the user reads when the server took the message for some recipient
// lists and not for another: it is not sent, it stays in its mailbox, and
// sending it again reaches the first recipients a second time.
std::string PartlySentText(SmtpSendResult& result, const SmtpOutgoingMail& mail, int number) {
  std::string accepted, refused, missed;
  for (int i = 0; i < 3; ++i) {
    SmtpTransactionOutcome outcome = Lists(result, i)->outcome;
    if (outcome == SmtpTransactionOutcome::kAccepted)
      AddName(accepted, i);
    else if (outcome == SmtpTransactionOutcome::kRefused)
      AddName(refused, i);
    else if (!mail.recipients[i].empty())
      AddName(missed, i);
  }
  if (accepted.empty()) return "";
  // After a refusal the lists behind it are never tried; without one, the
  // connection ended before them.
  std::string text = "Message #" + std::to_string(number) + " reached its " + accepted + " recipients but " +
                     (refused.empty() ? "could not be sent to its " + missed : "was refused for its " + refused) +
                     " recipients.";
  return text + " It stays in its mailbox; sending it again sends it to the " + accepted +
         " recipients a second time.";
}

// The lists of `mail` that the server has not taken yet.
SmtpOutgoingMail WithoutAcceptedLists(const SmtpOutgoingMail& mail, SmtpSendResult& result) {
  SmtpOutgoingMail rest = mail;
  for (int i = 0; i < 3; ++i)
    if (Lists(result, i)->outcome == SmtpTransactionOutcome::kAccepted) rest.recipients[i].clear();
  return rest;
}

// `later` (the send of what `earlier` left) added to `earlier`.
void Merge(SmtpSendResult& earlier, SmtpSendResult& later) {
  for (int i = 0; i < 3; ++i)
    if (Lists(earlier, i)->outcome != SmtpTransactionOutcome::kAccepted) *Lists(earlier, i) = *Lists(later, i);
  earlier.sent = later.sent;
  earlier.ended_after_acceptance = later.ended_after_acceptance;
}

// How soon a step that found the mailbox service busy tries again.
constexpr int kBusyRetryMs = 10;

// Filings between two syncs of the sent journal: what a power cut can make
// the next sending send again.
constexpr int kFilingsPerJournalSync = 25;

}  // namespace

// Marks the client's network work: the task counts as transferring, and the
// mailbox service as busy, for its length.
class TSendMailTask::Transfer {
 public:
  explicit Transfer(TSendMailTask& task) : task_(task), hold_(task.data_) { ++task_.transfers_; }
  ~Transfer() { --task_.transfers_; }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

 private:
  TSendMailTask& task_;
  TDataMain::BusyHold hold_;
};

TSendMailTask::TSendMailTask(TDataMain& data_main, std::string account, SendTaskSettings settings)
    : data_(data_main),
      account_(std::move(account)),
      settings_(settings),
      holds_(data_main, kSendOwnerTag),
      rule_problems_([this](const std::string& line) { Log(line, SendLogColour::kRed); }),
      journal_(AppLocations().mail_folder) {
  // Filing runs in the middle of the task: a box there would hold the
  // connection until someone answers it.
  holds_.SetRuleProblems(rule_problems_.Sink());
  smtp_.SendProgressStep = 5;
  smtp_.EncodeProgressStep = 10;
  smtp_.TimeOut = settings_.reply_timeout_ms;
  smtp_.ConnectTimeoutMs = settings_.connect_timeout_ms;
  WireClient();
}

TSendMailTask::~TSendMailTask() { WriteFilings(); }

void TSendMailTask::WireClient() {
  smtp_.OnConnecting = [this](TPimSMTP&, TcpSocket&) {
    observer_->ConnectionChanged("Connecting...");
    observer_->MainStatus("Connecting...");
  };
  smtp_.OnConnect = [this](TPimSMTP&) {
    observer_->ConnectionChanged("Connected");
    observer_->MainStatus("Connected");
  };
  smtp_.OnQuit = [this](TPimSMTP&) {
    observer_->ConnectionChanged("Disconnected");
    observer_->MainStatus("Disconnected");
  };
  smtp_.OnSendProgress = [this](TPimSMTP&, uint16_t percent) {
    observer_->ProgressChanged(percent);
    CurrentEventLoop().ProcessPendingEvents();
  };
  smtp_.OnAfterSend = [this](TPimSMTP&) { observer_->ProgressChanged(0); };
  smtp_.OnMessageAccepted = [this](TPimSMTP&) { RecordAccepted(queue_.Item(index_)); };
  smtp_.OnNote = [this](TPimSMTP&, const std::string& note) { Log(note, SendLogColour::kRed); };
  smtp_.OnError = [this](TPimSMTP&, int error, const std::string& msg) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "Err #%d: ", error);
    AddError(prefix + msg);
    if (index_ >= 0 && index_ < queue_.Count()) SetRow(index_, SendRowState::kFailed);
  };
  smtp_.OnSendTextToSocket = [this](TPimSMTP&, const std::string& text) {
    if (!logging_paused_) Log(WithoutLineEnd(text), SendLogColour::kBlue);
  };
  smtp_.OnReceiveTextFromSocket = [this](TPimSMTP&, const std::string& text) {
    if (!logging_paused_) Log(WithoutLineEnd(text), SendLogColour::kGreen);
  };
}

void TSendMailTask::Created() {
  LoadOutgoingRules();
  observer_->TrayState(kTrayCheckingImage, "Sending mail - Corvane Tidewing");
}

std::string TSendMailTask::CounterText(int current, int total) {
  return "Sending message #" + std::to_string(current) + " out of a total of " + std::to_string(total) + ".";
}

bool TSendMailTask::AcceptsMessages() const {
  if (state_ == SendTaskState::kCreated) return true;
  return state_ == SendTaskState::kSending && !stop_requested_ && (!smtp_.Failed() || reconnect_);
}

bool TSendMailTask::CanClose() const {
  if (TransferRunning()) return false;
  return state_ == SendTaskState::kCreated || state_ == SendTaskState::kClosed ||
         state_ == SendTaskState::kShowingErrors;
}

void TSendMailTask::QueueMessage(const std::string& mailbox_path, const std::string& key,
                                 const cTW3Message& message) {
  if (!queue_.Add(mailbox_path, key, message)) return;
  // Held from now on: letting the mailbox go in between would write it back
  // and read it in again for nothing.
  holds_.Hold(mailbox_path);
  int row = queue_.Count() - 1;
  observer_->RowAdded(row, message.Subject, queue_.Count());
  observer_->CounterChanged(CounterText(std::max(index_ + 1, 0), queue_.Count()), index_ + 1, queue_.Count());
}

void TSendMailTask::Stop() {
  stop_requested_ = true;
  Log("Stopping all tasks", SendLogColour::kRed);
}

void TSendMailTask::StartSendingMail() {
  if (started_) return;
  started_ = true;
  state_ = SendTaskState::kSending;
  auto keep = shared_from_this();
  try {
    observer_->AccountShown(account_);
    observer_->ShowWindow();
    CurrentEventLoop().ProcessPendingEvents();
    if (!LoadSmtpSettings()) {
      ScheduleEnd();
      return;
    }
    if (!Connect()) {
      ScheduleEnd();
      return;
    }
    SendNextQueued();
  } catch (const std::exception& error) {
    ReportError(QuoteForReport(ExceptionText(error)) + " has occured in unitSendMail -> StartSendingMail");
    ScheduleEnd();
  }
}

bool TSendMailTask::LoadSmtpSettings() {
  try {
    AccountRecord account = ReadAccount(account_);
    if (account.SMTPServer.empty()) {
      AddError(account_ + " has missing vital info.");
      return false;
    }
    // Server, port, security and authentication, as the account says.
    std::string unusable;
    if (!ConfigureSmtpClient(account, smtp_, unusable)) {
      AddError(unusable);
      return false;
    }
    return true;
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(ExceptionText(error), "loading settings for the account " + account_));
    return false;
  }
}

void TSendMailTask::SendNextQueued() {
  if (index_ != -1 && queue_.RowState(index_) != SendRowState::kFailed) SetRow(index_, SendRowState::kDone);
  ++index_;
  if (index_ >= queue_.Count() || (smtp_.Failed() && !reconnect_)) {
    observer_->OperationChanged("All tasks completed, quitting...");
    QuitClient();
    ScheduleEnd();
  } else if (stop_requested_) {
    AddError(kTransferCancelledText);
    QuitClient();
    ScheduleEnd();
  } else {
    observer_->OperationChanged("Proceeding to next message...");
    After(settings_.next_message_delay_ms, &TSendMailTask::SendQueuedMessage);
  }
}

void TSendMailTask::SendQueuedMessage() {
  int number = index_ + 1;
  observer_->CounterChanged(CounterText(number, queue_.Count()), number, queue_.Count());
  observer_->OperationChanged("Sending message...");
  SetRow(index_, SendRowState::kWorking);
  try {
    if (stop_requested_) {
      SetRow(index_, SendRowState::kFailed);
      QuitClient();
    } else if (reconnect_ && !Connect()) {
      SetRow(index_, SendRowState::kFailed);
    } else {
      SendItem(index_);
    }
  } catch (const std::exception& error) {
    logging_paused_ = false;
    char text[64];
    std::snprintf(text, sizeof text, " has occured when sending message #%d on account ", number);
    std::string report = QuoteForReport(ExceptionText(error)) + text + account_;
    ReportError(report);
    // The message did not go out: its row fails and the window ends on its
    // errors, instead of counting it as sent.
    SetRow(index_, SendRowState::kFailed);
    AddError(report);
  }
  SendNextQueued();
}

void TSendMailTask::SendItem(int index) {
  cQueuedItem& item = queue_.Item(index);
  int number = index + 1;
  std::optional<SmtpOutgoingMail> mail = TakePreparedMail(index);
  if (!mail) {
    if (!ReadQueuedMessage(item)) {
      SetRow(index, SendRowState::kFailed);
      AddError("Message #" + std::to_string(number) + " is no longer in its mailbox, so it was not sent.");
      return;
    }
    mail = PrepareMail(item);
  }
  const SmtpOutgoingMail* next = PrepareFollowingMail(index + 1);
  Log("Sending queued msg #" + std::to_string(number), SendLogColour::kBlack);
  SmtpSendResult result = SendOverConnections(*mail, next, number);
  if (result.sent) {
    FileSentMessage(item);
    observer_->MessageSent(index, item.MailboxPath, item.Key);
  } else {
    SetRow(index, SendRowState::kFailed);
    std::string partly = PartlySentText(result, *mail, number);
    if (!partly.empty()) AddError(partly);
  }
  // The lines are no longer needed; the texts stay for the rows.
  tw3m_Dispose(item.Message);
}

SmtpSendResult TSendMailTask::SendOverConnections(const SmtpOutgoingMail& mail, const SmtpOutgoingMail* next,
                                                  int number) {
  SmtpSendResult result = SendOnce(mail, next);
  // Each round the server took at least one more list, so this ends.
  while (result.ended_after_acceptance) {
    reconnect_ = true;
    Log("The server ended the connection after it took message #" + std::to_string(number) + " (" +
            smtp_.ReplyText() + ")",
        SendLogColour::kBlack);
    if (result.sent || stop_requested_ || !Connect()) break;
    SmtpSendResult rest = SendOnce(WithoutAcceptedLists(mail, result), next);
    Merge(result, rest);
  }
  return result;
}

SmtpSendResult TSendMailTask::SendOnce(const SmtpOutgoingMail& mail, const SmtpOutgoingMail* next) {
  // The message itself is not logged, only the commands around it.
  logging_paused_ = true;
  SmtpSendResult result;
  {
    Transfer transfer(*this);
    result = smtp_.SendPreparedMail(mail, next);
  }
  logging_paused_ = false;
  return result;
}

bool TSendMailTask::Connect() {
  reconnect_ = false;
  {
    Transfer transfer(*this);
    smtp_.Connect();
  }
  if (smtp_.Connected() && !smtp_.Failed()) return true;
  AddError("Could not connect: " + smtp_.ReplyText());
  return false;
}

SmtpOutgoingMail TSendMailTask::PrepareMail(const cQueuedItem& item) {
  TPimMsg outgoing;
  BuildOutgoingMsg(item.Message, outgoing);
  return smtp_.PrepareMail(outgoing);
}

const SmtpOutgoingMail* TSendMailTask::PrepareFollowingMail(int index) {
  prepared_.reset();
  if (!smtp_.Pipelining() || stop_requested_ || index >= queue_.Count()) return nullptr;
  cQueuedItem& item = queue_.Item(index);
  try {
    if (!ReadQueuedMessage(item)) return nullptr;
    prepared_ = PreparedMail{index, PrepareMail(item)};
  } catch (const std::exception&) {
    // It fails again at its turn, and is reported then.
    return nullptr;
  }
  return &prepared_->mail;
}

std::optional<SmtpOutgoingMail> TSendMailTask::TakePreparedMail(int index) {
  if (!prepared_ || prepared_->index != index) return std::nullopt;
  std::optional<SmtpOutgoingMail> mail = std::move(prepared_->mail);
  prepared_.reset();
  return mail;
}

bool TSendMailTask::ReadQueuedMessage(cQueuedItem& item) {
  TQDB* mailbox = holds_.Hold(item.MailboxPath);
  if (!mailbox || !data_.ReadStoredMessage(*mailbox, item.Key, stored_)) return false;
  tw3m_LoadFromStream(stored_, true, item.Message);
  item.Fingerprint = StoredMessageFingerprint(stored_);
  return true;
}

void TSendMailTask::RecordAccepted(const cQueuedItem& item) {
  // Written before anything more goes out: should the program die from
  // here on, the next sending files the message instead of sending it again.
  journal_.Add(item.MailboxPath, item.Key, item.Fingerprint);
  if (++accepted_since_sync_ >= kFilingsPerJournalSync) {
    journal_.Sync();
    accepted_since_sync_ = 0;
  }
}

void TSendMailTask::FileSentMessage(const cQueuedItem& item) {
  // A filing that failed leaves a sent message where it was; its journal
  // line stays, so the next sending files it instead of sending it again.
  if (!holds_.FileAfterSend(item.Message, item.MailboxPath, item.Key)) filing_failed_ = true;
}

void TSendMailTask::WriteFilings() {
  // Where messages went reaches the disk before the mailboxes they left; the
  // journal says so, and goes once both are written. When a write or a
  // filing failed it stays, and the filings are completed the next time.
  bool destinations_written = holds_.WriteDestinations();
  if (destinations_written && !filing_failed_) journal_.MarkDestinationsWritten();
  bool sources_written = holds_.WriteSourcesAndRelease();
  if (!destinations_written || !sources_written)
    journal_.Sync();
  else if (filing_failed_)
    journal_.Release();
  else
    journal_.Remove();
}

void TSendMailTask::QuitClient() {
  prepared_.reset();
  Transfer transfer(*this);
  smtp_.Quit();
}

void TSendMailTask::AddError(const std::string& text) {
  errors_.push_back(text);
  observer_->ErrorRow(text);
  if (OptionsFile().ReadBool("Logging", "LogErrors", false))
    AppendToLog(AppLocations().errors_log, {"While Sending mail:", text});
}

void TSendMailTask::Log(const std::string& text, SendLogColour colour) {
  log_.push_back(text);
  observer_->LogLine(text, colour);
}

void TSendMailTask::SetRow(int index, SendRowState state) {
  if (queue_.RowState(index) == state) return;
  queue_.SetRowState(index, state);
  observer_->RowChanged(index, state);
}

void TSendMailTask::After(int milliseconds, void (TSendMailTask::*step)()) {
  std::weak_ptr<TSendMailTask> task = weak_from_this();
  CurrentEventLoop().SingleShot(milliseconds, [task, step] {
    auto alive = task.lock();
    if (!alive) return;
    // A timer also fires inside somebody's wait (a mailbox being written, a
    // client waiting for its server). A step opens and files mailboxes, so
    // it runs only from the top of the event loop.
    if (alive->data_.InOperation())
      alive->After(kBusyRetryMs, step);
    else
      ((*alive).*step)();
  });
}

void TSendMailTask::ScheduleEnd() {
  state_ = SendTaskState::kEnding;
  After(settings_.end_delay_ms, &TSendMailTask::End);
}

void TSendMailTask::End() {
  auto keep = shared_from_this();
  WriteFilings();
  IniFile options = OptionsFile();
  if (options.ReadBool("Logging", "LogSMTP", false)) AppendToLog(AppLocations().smtp_log, log_);
  observer_->OperationChanged("Closing window...");
  if (errors_.empty() || options.ReadBool("Options", "Advanced_SuppressErrors", false)) {
    observer_->TrayState(28, "Corvane Tidewing");
    observer_->OperationChanged("All tasks completed.");
    // Counts what went out; with errors suppressed, the rest did not.
    observer_->MainStatus(" " + std::to_string(queue_.CountInState(SendRowState::kDone)) + " email(s) sent.");
    After(settings_.close_delay_ms, &TSendMailTask::CloseAfterSuccess);
    return;
  }
  state_ = SendTaskState::kShowingErrors;
  observer_->ShowErrorsPage();
  observer_->TrayState(kTrayErrorsImage, "Errors during mail sending - Tidewing");
  observer_->MainStatus("Error sending mail");
  observer_->PlaySound("MailErrorSound");
}

void TSendMailTask::CloseAfterSuccess() {
  auto keep = shared_from_this();
  state_ = SendTaskState::kClosed;
  observer_->WindowClosed();
  observer_->PlaySound("MailSentSound");
  if (on_closed) on_closed(*this);
}

}  // namespace tw
