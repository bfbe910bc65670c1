#include "tasks/preview_session.h"

#include <algorithm>

#include "app/error_report.h"
#include "app/user_prompt.h"
#include "mime/internet_date.h"
#include "platform/clock.h"
#include "transport/account_clients.h"
#include "transport/account_store.h"

namespace tw {
namespace {

PreviewRow RowOf(uint32_t number, const TPimMsg& headers) {
  PreviewRow row;
  row.number = number;
  row.subject = headers.Subject;
  row.from = headers.From;
  row.to = headers.SendTo;
  row.date_value = ParseInternetDate(headers.Date);
  row.date = FormatShortDate(row.date_value);
  row.size = headers.Size;
  return row;
}

// Marks an operation under way for as long as it runs.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

}  // namespace

PreviewSession::~PreviewSession() {
  // Nothing goes over the network here: a session dropped without Disconnect
  // leaves the server's mailbox as it was (DELE counts only at QUIT).
  // The client's events must not reach a session that is going away.
  if (!client_) return;
  client_->OnConnecting = nullptr;
  client_->OnConnect = nullptr;
  client_->OnQuit = nullptr;
  client_->OnError = nullptr;
}

void PreviewSession::SetCommands(const PreviewCommands& commands) {
  if (commands == commands_) return;
  commands_ = commands;
  observer_.CommandsChanged(commands_);
}

void PreviewSession::ConnectionGone() {
  PreviewCommands commands = commands_;
  commands.account_chooser = commands.fetch = true;
  commands.stop = commands.download = commands.erase = commands.disconnect = false;
  SetCommands(commands);
}

void PreviewSession::ConnectClientEvents(TPimPOP& client) {
  client.OnConnecting = [this](TPimPOP&, TcpSocket&) {
    PreviewCommands commands = commands_;
    commands.account_chooser = commands.fetch = false;
    commands.stop = true;
    SetCommands(commands);
  };
  client.OnConnect = [this](TPimPOP&) {
    PreviewCommands commands = commands_;
    commands.disconnect = true;
    SetCommands(commands);
  };
  client.OnQuit = [this](TPimPOP&) { ConnectionGone(); };
  client.OnError = [](TPimPOP&, int code, const std::string& text) {
    ReportError("POP3 Error: #" + std::to_string(code) + ":" + text);
  };
}

bool PreviewSession::MayContinue() {
  if (client_->Connected() && !client_->Failed() && !stop_requested_) return true;
  if (client_->Connected()) Quit();
  return false;
}

bool PreviewSession::FetchHeaders(const std::string& account) {
  if (busy_) return false;
  if (Connected()) Quit();
  stop_requested_ = false;
  AccountRecord record = ReadAccount(account);
  // A stored password that cannot be read is no missing information: the
  // client set-up below says why it cannot be used.
  bool no_password = !record.UsesOAuth() && record.Password.empty() && record.PasswordProblem.empty();
  if (record.POP3Server.empty() || record.UserID.empty() || no_password) {
    // No password prompt here: a preview is no reason to ask for one.
    ReportError(account + kPreviewMissingInfoText);
    return false;
  }
  auto client = std::make_unique<TPimPOP>();
  std::string unusable;
  if (!ConfigurePop3Client(record, *client, unusable)) {
    ReportError(unusable);
    return false;
  }
  client->ReplyTimeoutMs = reply_timeout_ms;
  ConnectClientEvents(*client);
  client_ = std::move(client);
  account_ = account;

  BusyScope busy(busy_);
  observer_.RowsCleared();
  bool complete = ListEveryHeader();
  // A connection that never opened heard no OnQuit; the commands must come
  // back all the same, or the user could not try again.
  if (!Connected()) ConnectionGone();
  return complete;
}

bool PreviewSession::ListEveryHeader() {
  Status("Connecting...");
  PreviewCommands commands = commands_;
  commands.fetch = false;
  SetCommands(commands);
  try {
    client_->Connect();
    if (!MayContinue()) return false;
    Status("Connected, authorizing...");
    client_->Login();
    if (!MayContinue()) return false;
    Status("Retrieving message count");
    client_->GetMessageCount();
    if (!MayContinue()) return false;
    ReadIdentifiers();
    if (!MayContinue()) return false;
    if (!ListHeaders(client_->MessageCount()) || !MayContinue()) return false;
  } catch (const std::exception&) {
    // The client has reported the broken connection already.
    return false;
  }
  Status("All headers retrieved.");
  PreviewCommands done = commands_;
  done.stop = false;
  done.download = done.erase = true;
  SetCommands(done);
  return true;
}

void PreviewSession::ReadIdentifiers() {
  uidl_by_number_.clear();
  erased_.clear();
  if (client_->MessageCount() == 0) return;
  std::vector<Pop3Uidl> list = client_->GetUIDLList(false);
  if (list.empty()) {
    client_->ClearFailed();  // no identifiers: the numbers will have to do
    return;
  }
  uidl_by_number_ = UidlsByNumber(std::move(list));
}

bool PreviewSession::ListHeaders(uint32_t count) {
  for (uint32_t n = 1; n <= count; ++n) {
    if (!MayContinue()) return false;
    Status("Fetching header #" + std::to_string(n) + " out of " + std::to_string(count));
    std::unique_ptr<TPimMsg> headers = client_->RetrieveMsgHeaders(n);
    if (!MayContinue()) return false;
    if (!headers) {
      // Refused without ending the session: the list would be incomplete,
      // and saying "All headers retrieved." would be untrue.
      Quit();
      return false;
    }
    observer_.RowAdded(RowOf(n, *headers));
  }
  return true;
}

void PreviewSession::Stop() {
  stop_requested_ = true;
  PreviewCommands commands = commands_;
  commands.stop = false;
  SetCommands(commands);
}

bool PreviewSession::EraseSelected(const std::vector<uint32_t>& numbers) {
  if (busy_ || !Connected()) return false;
  if (CurrentPrompt().AskWarningYesNo(kPreviewEraseCaption, kPreviewEraseQuestion) != PromptAnswer::kYes)
    return false;
  BusyScope busy(busy_);
  stop_requested_ = false;
  try {
    for (uint32_t number : numbers) {
      // A disconnect asked for meanwhile ends the erasing; QUIT then still
      // carries out the deletions made so far.
      if (!MayContinue()) return false;
      Status("Erasing email #" + std::to_string(number));
      client_->DeleteMsg(number);
      if (client_->Failed()) return false;
      erased_.push_back(number);
      observer_.RowRemoved(number);
    }
  } catch (const std::exception&) {
    return false;  // reported by the client
  }
  Status("Done erasing flagged emails.");
  return true;
}

std::optional<GetMailStart> PreviewSession::DownloadSelected(const std::vector<uint32_t>& numbers) {
  if (busy_) return std::nullopt;
  if (numbers.empty()) {
    ReportError(kPreviewNothingSelectedText);
    return std::nullopt;
  }
  Quit();
  // The QUIT carried out this session's erasures: a message's number is now
  // its old one less the erased ones before it.
  std::vector<uint32_t> renumbered;
  std::vector<std::string> uidls;
  for (uint32_t number : numbers) {
    auto erased_before = std::count_if(erased_.begin(), erased_.end(), [&](uint32_t erased) { return erased < number; });
    renumbered.push_back(number - static_cast<uint32_t>(erased_before));
    uidls.push_back(number < uidl_by_number_.size() ? uidl_by_number_[number] : std::string());
  }
  return GetMailStart{.account = account_,
                      .message_numbers = renumbered,
                      .ask_for_account = true,
                      .hidden = false,
                      .ask_to_go_online = true,
                      .message_uidls = uidls};
}

void PreviewSession::Disconnect() {
  if (busy_) {
    // Called back while an operation waits on the network: that operation
    // owns the connection, so it is asked to end and disconnects itself.
    Stop();
    return;
  }
  Quit();
}

void PreviewSession::Quit() {
  if (!Connected()) return;
  Status("Disconnecting...");
  try {
    client_->Quit();
  } catch (const std::exception&) {
    // The client has reported the broken connection.
  }
  Status("Disconnected");
}

}  // namespace tw
