#include "tasks/get_mail_task.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/log_file.h"
#include "app/options.h"
#include "app/user_prompt.h"
#include "mime/text_helpers.h"
#include "mime/unreadable_message.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "rules/forwarding.h"
#include "rules/incoming_rule_matching.h"
#include "rules/incoming_rules.h"
#include "rules/mailbox_paths.h"
#include "rules/received_message_conversion.h"
#include "transport/account_clients.h"
#include "tasks/get_mail_new_mail.h"
#include "tasks/get_mail_texts.h"
#include "tasks/popuidl_file.h"

namespace tw {
namespace {

constexpr int kRefusedConnection = 10061;
// Retrieves in flight ahead of the message being handled: enough to keep the
// server sending while one is stored, few enough that what waits in the
// connection stays small.
constexpr size_t kRetrievesAhead = 12;
constexpr int kHostLookupFailed = 11001;

std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string RowText(const std::string& account) { return "Check mail on account " + Quoted(account); }

bool DeletesOnServer(int action) {
  return action == kIncomingDeleteFromServer || action == kIncomingDownloadTo || action == kIncomingPlaySound ||
         action == kIncomingForward;
}

}  // namespace

std::string Pop3ErrorRow(const std::string& account, int code, const std::string& text) {
  std::string shown = code == kRefusedConnection ? "Port not responding."
                      : code == kHostLookupFailed ? "Host lookup failed."
                                                  : text;
  return "(" + account + ") Error #" + std::to_string(code) + ": " + shown;
}

GetMailTask::GetMailTask(TDataMain& data, GetMailObserver& observer, GetMailFollowUp follow_up)
    : data_(data),
      observer_(observer),
      follow_up_(std::move(follow_up)),
      busy_hold_(std::make_unique<TDataMain::BusyHold>(data)),
      mailboxes_(data),
      attachments_(WithTrailingSlash(AppLocations().attachments_folder)),
      journal_(FetchJournalPath(AppLocations().uidl_file)),
      rule_problems_([this](const std::string& line) { Log(line, LogColour::kNote); }) {
  IniFile options = OptionsFile();
  size_limit_exists_ = options.ReadBool("Options", "FetchSizeLimitExists", false);
  size_limit_kb_ = options.ReadInteger("Options", "FetchSizeLimit", 500);
  LoadIncomingRules();
  observer_.TrayState(kTrayCheckingImage, kCheckingTrayText);
}

GetMailTask::~GetMailTask() {
  // Dropped without QUIT: the server keeps whatever this session deleted.
  client_.reset();
  mailboxes_.ReleaseAll();
}

// --- Steps ------------------------------------------------------------------

void GetMailTask::After(int milliseconds, void (GetMailTask::*step)()) {
  step_pending_ = true;
  std::weak_ptr<int> alive = alive_;
  CurrentEventLoop().SingleShot(milliseconds, [this, alive, step] {
    if (alive.expired()) return;
    step_pending_ = false;
    (this->*step)();
  });
}

void GetMailTask::Start(const GetMailRequest& request) {
  single_account_mode_ = !request.account.empty() || !request.message_numbers.empty();
  if (!request.account.empty()) {
    accounts_ = {request.account};
  } else {
    for (const std::string& name : ListAccounts())
      if (!ReadAccount(name).DoNotCheckMail) accounts_.push_back(name);
  }
  message_numbers_ = request.message_numbers;
  message_uidls_ = request.message_uidls;
  rows_.resize(accounts_.size());
  for (size_t row = 0; row < accounts_.size(); ++row) observer_.RowAdded(row, RowText(accounts_[row]));
  current_ = -1;
  if (accounts_.empty()) {
    After(step_delay_ms, &GetMailTask::End);
    return;
  }
  NextAccount();
}

void GetMailTask::NextAccount() {
  for (;;) {
    ++current_;
    if (current_ >= static_cast<int>(accounts_.size())) {
      After(step_delay_ms, &GetMailTask::End);
      return;
    }
    if (stop_requested_) {
      AddErrorRow(kTransferCancelledText);
      After(step_delay_ms, &GetMailTask::End);
      return;
    }
    const std::string& name = accounts_[current_];
    LoadOutcome loaded = LoadAccount();
    if (loaded == LoadOutcome::kLoaded) {
      SetRow(TaskRowState::kWorking);
      observer_.CurrentAccount(name);
      After(step_delay_ms, &GetMailTask::AccountWork);
      return;
    }
    SetRow(TaskRowState::kFailed);
    // Its identifiers stay known: the account could not say which are gone.
    every_uidl_list_read_ = false;
    if (loaded == LoadOutcome::kNoPassword)
      AddErrorRow("Account " + Quoted(name) + " " + kNoPasswordText);
    else
      AddErrorRow("Account " + Quoted(name) + " is missing information. Skipped.");
  }
}

GetMailTask::LoadOutcome GetMailTask::LoadAccount() {
  client_.reset();
  account_ = {};
  account_ended_ = false;
  client_reported_error_ = false;
  log_texts_ = true;
  uidl_by_number_.clear();
  uidl_list_read_ = false;
  const std::string& name = accounts_[current_];
  try {
    account_ = ReadAccount(name);
    auto client = std::make_unique<TPimPOP>();
    ConnectClientEvents(*client);
    // Server, port, user and how the connection is secured, as the account says.
    std::string unusable;
    if (!ConfigurePop3Client(account_, *client, unusable)) {
      ReportError(unusable);
      return LoadOutcome::kMissingInformation;
    }
    client->Host = account_.POP3Server;
    if (client->Host.empty()) return LoadOutcome::kMissingInformation;
    client->UserId = account_.UserID;
    if (client->UserId.empty()) return LoadOutcome::kMissingInformation;
    // An account that signs in with OAuth has no password to ask for.
    if (client->UserPasswd.empty() && !client->TokenSource) {
      std::string typed;
      switch (CurrentPrompt().AskPop3Password(kPop3PromptCaption, "Password for " + Quoted(name), kPop3PromptText,
                                              typed)) {
        case PasswordAnswer::kEntered:
          client->UserPasswd = typed;  // for this task only; never saved
          break;
        case PasswordAnswer::kCancelled:
          break;  // the server refuses the empty password
        case PasswordAnswer::kNobodyToAsk:
          return LoadOutcome::kNoPassword;
      }
    }
    client->Port = std::to_string(account_.Pop3PortNumber());
    client->ReplyTimeoutMs = reply_timeout_ms;
    leave_on_server_ = account_.LeaveMailOnServer;
    if (!known_) LoadKnownUidls();
    client_ = std::move(client);
    return LoadOutcome::kLoaded;
  } catch (const std::exception& error) {
    ReportError(QuoteForReport(error.what()) + " has occured while loading account settings for: " + Quoted(name));
    return LoadOutcome::kMissingInformation;
  }
}

void GetMailTask::LoadKnownUidls() {
  known_.emplace();
  const std::string& path = AppLocations().uidl_file;
  // A task that stopped before it wrote popUIDL.dat: what reached its
  // mailbox becomes known, and what did not leaves no attachment behind.
  std::string error;
  if (!SettleInterruptedFetches(data_, path, error))
    ReportError(QuoteForReport(error) + " has occured while saving the UIDL to file " + path);
  if (!known_->Load(path)) ReportError("Error loading UIDL list from file " + path);
}

void GetMailTask::AccountWork() {
  const std::string name = accounts_[current_];
  try {
    if (stop_requested_) return EndAccount();
    client_->Connect();
    if (!client_->Connected()) {
      AddErrorRow(kCouldNotConnectText);
      return EndAccount();
    }
    if (stop_requested_) return EndAccount();
    Status("Authenticating...");
    if (!client_->Login()) {
      AddErrorRow(client_->ReplyText());
      return EndAccount();
    }
    if (stop_requested_) return EndAccount();
    client_->AskPipelining();
    if (!client_->Connected()) return EndAccount();
    Status("Getting message count");
    client_->GetMessageCount();
    if (client_->Failed()) {
      AddErrorRow(client_->ReplyText());
      return EndAccount();
    }
    if (stop_requested_) return EndAccount();
    // The messages themselves are not logged.
    log_texts_ = false;
    uint32_t total = client_->MessageCount();
    bool listed = ReadUidlList(total);
    if (listed) FindChosenMessages();
    if (listed && MessageLoop(total)) return;
    log_texts_ = true;
    Status("Disconnecting...");
    SetRow(client_reported_error_ ? TaskRowState::kFailed : TaskRowState::kDone);
    QuitSafely();
    DiscardClient();
    Status(kNoOperationText);
  } catch (const std::exception& error) {
    log_texts_ = true;
    AddErrorRow(QuoteForReport(error.what()) + " has occured while checking mail on " + name);
    SetRow(TaskRowState::kFailed);
    // What is stored is written; without QUIT the server deletes nothing.
    MakeReceivedMailDurable();
    DiscardClient();
  }
  NextAccount();
}

bool GetMailTask::ReadUidlList(uint32_t total) {
  if (total > 0) {
    // Asked in every mode: knowing what was stored is what keeps a session
    // that ends without QUIT from storing it all again. Only an account that
    // keeps its mail asks one by one when the list is refused.
    std::vector<Pop3Uidl> list = client_->GetUIDLList(leave_on_server_);
    if (!client_->Connected()) return false;
    if (list.empty() && client_->Failed()) {
      client_->ClearFailed();
      return true;  // no identifiers from this server: nothing is known
    }
    // A list with gaps cannot say which known identifiers are gone.
    bool gaps = std::any_of(list.begin(), list.end(), [](const Pop3Uidl& entry) { return entry.uidl.empty(); });
    uidl_by_number_ = UidlsByNumber(std::move(list), total);
    if (gaps) return true;
  }
  uidl_list_read_ = true;
  return true;
}

GetMailTask::Known GetMailTask::KnownState(const std::string& uidl, bool keeps_on_server) const {
  if (uidl.empty()) return Known::kNew;
  const std::string& account = accounts_[current_];
  if (known_->Fetched(account, uidl)) return Known::kStoredBefore;
  if (known_->LeftOnServer(account, uidl)) return Known::kHandledBefore;
  // Files of older versions named no account; only accounts that keep their
  // mail wrote them.
  if (keeps_on_server && known_->Unowned(uidl)) return Known::kHandledBefore;
  return Known::kNew;
}

void GetMailTask::RememberHandled(const std::string& uidl, int action) {
  if (uidl.empty()) return;
  if (DeletesOnServer(action)) {
    pending_known_.push_back({uidl, false});
  } else if (leave_on_server_ || IncomingActionStores(action)) {
    // Stored but kept on the server by a rule, or left alone on an account
    // that keeps mail: not fetched again, never deleted unseen. Left alone
    // on an account that deletes, it is put to the rules again next time.
    pending_known_.push_back({uidl, true});
  }
}

UidlList GetMailTask::ListedUidls() const {
  UidlList listed;
  for (const std::string& uidl : uidl_by_number_)
    if (!uidl.empty()) listed.Add(uidl);
  return listed;
}

std::string GetMailTask::UidlOf(uint32_t n) const {
  return n < uidl_by_number_.size() ? uidl_by_number_[n] : std::string();
}

void GetMailTask::FindChosenMessages() {
  if (message_uidls_.empty() || !uidl_list_read_) return;
  std::vector<uint32_t> found;
  for (size_t i = 0; i < message_numbers_.size(); ++i) {
    const std::string uidl = i < message_uidls_.size() ? message_uidls_[i] : std::string();
    if (uidl.empty()) {
      found.push_back(message_numbers_[i]);
      continue;
    }
    uint32_t number = 0;
    for (size_t n = 1; n < uidl_by_number_.size() && number == 0; ++n)
      if (LowerCase(uidl_by_number_[n]) == LowerCase(uidl)) number = static_cast<uint32_t>(n);
    if (number != 0)
      found.push_back(number);
    else
      Log("A chosen message is no longer on the server.", LogColour::kNote);
  }
  message_numbers_ = std::move(found);
}

uint32_t GetMailTask::MessageAt(size_t position) const {
  return message_numbers_.empty() ? static_cast<uint32_t>(position + 1) : message_numbers_[position];
}

std::vector<bool> GetMailTask::PlanFetches(size_t count) const {
  std::vector<bool> plan(count, true);
  bool keeps_on_server = leave_on_server_;
  for (size_t i = 0; i < count; ++i) {
    std::string uidl = UidlOf(MessageAt(i));
    if (uidl.empty())
      keeps_on_server = false;  // as OneMessage: from here on the account's mail is deleted
    else
      plan[i] = KnownState(uidl, keeps_on_server) == Known::kNew;
  }
  return plan;
}

void GetMailTask::SendRetrievesAhead(size_t position) {
  if (fetch_plan_.empty()) return;
  if (position >= sent_ahead_until_) {
    sent_ahead_until_ = position;
    retrieves_ahead_ = 0;
  } else if (fetch_plan_[position]) {
    --retrieves_ahead_;  // sent before, taken now
  }
  while (sent_ahead_until_ < fetch_plan_.size() && retrieves_ahead_ < kRetrievesAhead) {
    if (fetch_plan_[sent_ahead_until_]) {
      if (!client_->SendRetrieveAhead(MessageAt(sent_ahead_until_))) return;
      if (sent_ahead_until_ != position) ++retrieves_ahead_;
    }
    ++sent_ahead_until_;
  }
}

bool GetMailTask::MessageLoop(uint32_t total) {
  size_t count = message_numbers_.empty() ? total : message_numbers_.size();
  progress_ = {accounts_[current_], 0, static_cast<uint32_t>(count), 0, 0};
  ReportProgress();
  sent_ahead_until_ = retrieves_ahead_ = 0;
  fetch_plan_ = client_->Pipelining() ? PlanFetches(count) : std::vector<bool>();
  for (size_t i = 0; i < count; ++i) {
    if (stop_requested_) {
      EndAccount();
      return true;
    }
    MessageOutcome outcome = OneMessage(i, total);
    if (outcome == MessageOutcome::kAccountEnded) return true;
    progress_.examined = static_cast<uint32_t>(i + 1);
    ReportProgress();
    if (outcome == MessageOutcome::kFailed || !client_->Connected()) break;
  }
  return false;
}

GetMailTask::MessageOutcome GetMailTask::OneMessage(size_t position, uint32_t total) {
  const uint32_t n = MessageAt(position);
  std::unique_ptr<TPimMsg> parsed;
  cTW3Message record;
  cIncomingRule rule;
  std::string uidl;
  try {
    SendRetrievesAhead(position);
    Status("Retrieving message #" + std::to_string(n) + " out of " + std::to_string(total));
    Log("Retrieving message #" + std::to_string(n), LogColour::kNote);
    uidl = UidlOf(n);
    if (leave_on_server_ && uidl.empty()) {
      // From here on the account's mail is fetched and deleted as if it
      // did not keep mail on the server.
      Log(kUidlUnsupportedText, LogColour::kNote);
      leave_on_server_ = false;
    }
    Known known = KnownState(uidl, leave_on_server_);
    if (stop_requested_) {
      EndAccount();
      return MessageOutcome::kAccountEnded;
    }
    if (known != Known::kNew) {
      Log("Msg #" + std::to_string(n) + " already downloaded.", LogColour::kReceived);
      // Stored by a session that ended without QUIT: its deletion is
      // completed now instead of storing it again.
      if (known == Known::kStoredBefore && !leave_on_server_) client_->DeleteMsg(n);
      return MessageOutcome::kNext;
    }
    parsed = client_->RetrieveMsg(n);
    // Refused or too large: reported by the client; it stays on the server
    // and the session goes on with the next message.
    if (!parsed || client_->Failed() || stop_requested_) return MessageOutcome::kNext;
    ++rows_[current_].fetched;
    ++progress_.fetched;
    progress_.bytes += static_cast<uint64_t>(std::max<int64_t>(parsed->Size, 0));
    observer_.Summary(parsed->From, parsed->Subject);
    Log(Quoted(parsed->Subject) + " from " + parsed->From, LogColour::kSent);
    NoteIfKeptAsReceived(*parsed, n);
    record = ConvertToStoredMessage(*parsed, accounts_[current_]);
    rule = MatchIncomingRulesWithIndex(record, rule_problems_.Sink()).result;
  } catch (const std::exception& error) {
    // This message stays on the server; the ones behind it still come.
    ReportError(QuoteForReport(error.what()) + " has occured while fetching msg #" + std::to_string(n));
    return client_ && client_->Connected() ? MessageOutcome::kNext : MessageOutcome::kFailed;
  }
  // Told to stop while the rules asked the user: nothing is stored or deleted.
  if (stop_requested_) return MessageOutcome::kNext;
  try {
    int action = rule.ActionType;
    if (size_limit_exists_ && size_limit_kb_ < parsed->Size / 1024) {
      ExceedingSizeQuestion question{size_limit_kb_, parsed->From, parsed->Subject, parsed->SendTo, parsed->Date,
                                     parsed->Size};
      switch (CurrentPrompt().AskExceedingSize(question)) {
        case SizePromptAnswer::kSkipIt:
          action = kIncomingIgnore;
          break;
        case SizePromptAnswer::kEraseFromServer:
          action = kIncomingDeleteFromServer;
          break;
        case SizePromptAnswer::kFetch:
          break;
      }
    }
    CarryOut(rule, action, record, *parsed, n, uidl);
    if (IncomingActionStores(action)) ++new_mail_count_;
    // Known once handled, but only when its mailbox is on disk: see
    // MakeReceivedMailDurable.
    RememberHandled(uidl, action);
  } catch (const std::exception& error) {
    ReportError(QuoteForReport(error.what()) + " has occured applying an incoming rule for msg #" + std::to_string(n));
    return MessageOutcome::kFailed;
  }
  return MessageOutcome::kNext;
}

void GetMailTask::NoteIfKeptAsReceived(const TPimMsg& parsed, uint32_t n) {
  if (!IsKeptAsReceived(parsed)) return;
  std::string note = "Msg #" + std::to_string(n) + " on " + accounts_[current_] +
                     " could not be read whole; it is stored as it came, in the attached file " +
                     kUnreadableAttachmentName + ".";
  Log(note, LogColour::kNote);
  if (OptionsFile().ReadBool("Logging", "LogErrors", false)) AppendToLog(AppLocations().errors_log, {note});
}

void GetMailTask::CarryOut(const cIncomingRule& rule, int action, cTW3Message& record, const TPimMsg& parsed,
                           uint32_t n, const std::string& uidl) {
  if (IncomingActionStores(action)) Store(rule.DownloadDestination, record, parsed, uidl, !DeletesOnServer(action));
  if (action == kIncomingPlaySound) observer_.SoundFile(rule.SoundFile);
  if (action == kIncomingForward) Forward(record, rule.ForwardAddress);
  if (DeletesOnServer(action) && !leave_on_server_) client_->DeleteMsg(n);
}

void GetMailTask::Store(const std::string& destination, cTW3Message& record, const TPimMsg& parsed,
                        const std::string& uidl, bool left_on_server) {
  TQDB* mailbox = mailboxes_.GetQDBForFile(destination);
  // A message that is not stored must not be deleted on the server.
  if (!mailbox) throw std::runtime_error("The mailbox " + destination + " could not be opened.");
  attachments_.SaveAttachments(parsed, record);
  std::string key, fingerprint;
  if (!data_.AddMessage(*mailbox, record, "", key, &fingerprint))
    throw std::runtime_error("The message could not be added to " + destination + ".");
  mailboxes_.MarkReceived(mailbox);
  if (uidl.empty()) return;
  // Were the task to stop before popUIDL.dat is written, this tells the next
  // one that the message reached its mailbox (or which files to clear away).
  journal_.Add({left_on_server, accounts_[current_], uidl, data_.MailboxPath(*mailbox), key, fingerprint,
                record.Attachments});
}

void GetMailTask::Forward(const cTW3Message& record, const std::string& address) {
  // Held open by the task, so the queued copy is written with the account's
  // other mail before its QUIT.
  TQDB* unsent = mailboxes_.GetQDBForFile(FullMailboxPath(kUnsentMailbox));
  if (QueueForwardCopy(data_, record, address) && unsent) mailboxes_.MarkReceived(unsent);
}

void GetMailTask::EndAccount() {
  if (account_ended_) return;
  account_ended_ = true;
  log_texts_ = true;
  SetRow(TaskRowState::kFailed);
  QuitSafely();
  DiscardClient();
  NextAccount();
}

// --- Writing before QUIT ------------------------------------------------------

void GetMailTask::QuitSafely() {
  bool durable = MakeReceivedMailDurable();
  if (!client_ || !client_->Connected()) return;
  if (durable) {
    try {
      client_->Quit();
    } catch (const TcpSocketError&) {
      // The client has reported the broken connection.
    }
    return;
  }
  AddErrorRow(kKeptOnServerText);
  client_.reset();
  observer_.ConnectionText("Disconnected");
}

bool GetMailTask::MakeReceivedMailDurable() {
  // The journal first: it must name every message a mailbox write may carry.
  journal_.Sync();
  bool synced = attachments_.SyncSavedAttachments();
  bool flushed = mailboxes_.FlushReceived();
  if (!synced || !flushed) {
    // Not on disk: these messages must be fetched again.
    pending_known_.clear();
    return false;
  }
  bool changed = !pending_known_.empty();
  if (current_ >= 0 && current_ < static_cast<int>(accounts_.size())) {
    const std::string& account = accounts_[current_];
    for (const PendingUidl& pending : pending_known_) {
      if (pending.left_on_server)
        known_->AddLeftOnServer(account, pending.uidl);
      else
        known_->AddFetched(account, pending.uidl);
    }
    // Forgotten only once the account's own server no longer lists them.
    if (uidl_list_read_) changed = known_->Reconcile(account, ListedUidls(), leave_on_server_) || changed;
  }
  pending_known_.clear();
  if (changed || !journal_.Empty()) SaveKnownUidls();
  return true;
}

void GetMailTask::SaveKnownUidls() {
  const std::string& path = AppLocations().uidl_file;
  std::string error;
  if (!known_->Save(path, error)) {
    // The journal stays: the next task learns from it what was stored.
    ReportError(QuoteForReport(error) + " has occured while saving the UIDL to file " + path);
    return;
  }
  journal_.Remove();
}

void GetMailTask::DiscardClient() {
  if (!uidl_list_read_) every_uidl_list_read_ = false;
  client_.reset();
}

void GetMailTask::SetRow(TaskRowState state) {
  rows_[current_].state = state;
  observer_.RowChanged(static_cast<size_t>(current_), state);
}

// --- End and closing ----------------------------------------------------------

void GetMailTask::End() {
  observer_.Summary("", "");
  if (OptionsFile().ReadBool("Logging", "LogPOP3", false))
    AppendToLog(AppLocations().pop3_log, communication_log_);
  FinishWork();
  ended_ = true;
  if (error_rows_.empty() || OptionsFile().ReadBool("Options", "Advanced_SuppressErrors", false)) {
    ended_without_errors_ = true;
    Status(kAllTasksCompletedText);
    ReportNewMail();
    observer_.Ended(false);
    After(close_delay_ms, &GetMailTask::AfterClose);
    return;
  }
  // The closing line must not stay behind once the work is done.
  Status(kAllTasksCompletedText);
  observer_.MainStatusText(kMailCheckErrorsText);
  observer_.Ended(true);
  observer_.TrayState(kTrayErrorsImage, kErrorsTrayText);
  observer_.Sound("MailErrorSound");
}

void GetMailTask::FinishWork() {
  if (known_) {
    MakeReceivedMailDurable();
    // The identifiers of accounts that are gone go too; those kept from
    // files that named no account, once every account listed its own.
    std::vector<std::string> existing = ListAccounts();
    bool every_account_listed = every_uidl_list_read_ && !stop_requested_ && accounts_.size() == existing.size();
    known_->KeepAccounts(existing, every_account_listed);
    SaveKnownUidls();
  }
  Status("Closing all opened mailboxes...");
  // Nothing waits on the network any more: the mailboxes may close now.
  busy_hold_.reset();
  mailboxes_.ReleaseAll();
}

void GetMailTask::ReportNewMail() {
  NewMailIndicator& indicator = NewMail();
  if (new_mail_count_ > 0 || indicator.pending) {
    if (new_mail_count_ > 0) observer_.Sound("NewMailSound");
    indicator.total += new_mail_count_;
    indicator.pending = true;
    observer_.MainStatusText(std::to_string(indicator.total) + " new emails");
    observer_.TrayState(kTrayNewMailImage, std::to_string(indicator.total) + " new email(s) - Corvane Tidewing");
  } else {
    observer_.MainStatusText(kNoNewEmailsText);
    observer_.TrayState(kTrayIdleImage, kNoNewMailTrayText);
  }
  observer_.NewMailCounts(indicator.total, indicator.pending);
}

void GetMailTask::AfterClose() { Close(); }

bool GetMailTask::Close() {
  if (closed_) return true;
  if (!ended_ || client_) {
    // Work is still to do: it ends at its next check, then the window closes.
    stop_requested_ = true;
    return false;
  }
  closed_ = true;
  bool follow = ended_without_errors_;
  GetMailFollowUp follow_up = follow_up_;
  std::function<void()> on_closed = OnClosed;
  observer_.Closed();
  if (on_closed) on_closed();
  // Nothing of the task is touched from here: its owner may let it go.
  if (!follow) return true;
  bool send_took_over = false;
  if (OptionsFile().ReadBool("Options", "SendMailAfterFetch", false) && follow_up.send_all_unsent)
    send_took_over = follow_up.send_all_unsent();
  if (!send_took_over && follow_up.hang_up) follow_up.hang_up();
  return true;
}

void GetMailTask::Stop() {
  stop_requested_ = true;
  Log(kStoppingText, LogColour::kStop);
}

// --- What the task shows --------------------------------------------------------

void GetMailTask::AddErrorRow(const std::string& text) {
  error_rows_.push_back(text);
  observer_.ErrorRow(text);
  if (OptionsFile().ReadBool("Logging", "LogErrors", false)) AppendToLog(AppLocations().errors_log, {text});
}

void GetMailTask::Log(const std::string& text, LogColour colour) {
  communication_log_.push_back(text);
  observer_.LogLine(text, colour);
}

void GetMailTask::ReportProgress() {
  observer_.AccountProgressed(progress_);
  observer_.Progress(FetchPercent(progress_, 0));
}

void GetMailTask::ConnectClientEvents(TPimPOP& client) {
  client.OnConnecting = [this](TPimPOP&, TcpSocket&) { observer_.ConnectionText("Connecting..."); };
  client.OnConnect = [this](TPimPOP&) { observer_.ConnectionText("Connected"); };
  client.OnQuit = [this](TPimPOP&) { observer_.ConnectionText("Disconnected"); };
  // The bar runs over the whole account, not over each message: the loop
  // moves it on after each message.
  client.OnRetrieveProgress = [this](TPimPOP&, uint16_t percent) {
    observer_.Progress(FetchPercent(progress_, percent));
  };
  client.OnError = [this](TPimPOP&, int code, const std::string& text) {
    client_reported_error_ = true;
    AddErrorRow(Pop3ErrorRow(accounts_[current_], code, text));
  };
  client.OnSendTextToSocket = [this](TPimPOP& sender, const std::string& text) {
    if (!log_texts_) return;
    bool is_password = !sender.LoggedIn() && LowerCase(text.substr(0, 4)) == "pass";
    Log(is_password ? "PASS <PASSWORD>" : WithoutLineEnd(text), LogColour::kSent);
  };
  client.OnReceiveTextFromSocket = [this](TPimPOP&, const std::string& text) {
    if (log_texts_) Log(WithoutLineEnd(text), LogColour::kReceived);
  };
}

}  // namespace tw
