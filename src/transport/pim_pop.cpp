/*
 * Runs a POP3 session over one connection: connect and secure it, log in, count, list, fetch and
 * delete messages, quit. POP3 replies carry no number, so they are matched to commands by order
 * alone. Commands sent ahead therefore wait in sent_ahead_, and a method that sends a new command
 * first reads the replies still owed. ReadReply returns false when no usable reply came and the
 * session is over; a server's refusal returns true with failed_ set. Errors go out through
 * FireError, either ending the session (ReportPopError) or leaving it open (ReportRefusal).
 */
#include "transport/pim_pop.h"

#include <algorithm>
#include <thread>

#include "mime/mime_error.h"
#include "mime/server_text.h"
#include "mime/text_helpers.h"
#include "mime/unreadable_message.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "transport/certificate_trust.h"
#include "transport/command_text.h"
#include "transport/sasl_mechanisms.h"
#include "transport/multiline_reply.h"
#include "transport/pop3_reply.h"

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLineEnd = "\r\n";

constexpr size_t kMaxCapabilityLines = 1000;
constexpr uint64_t kMaxCapabilityBytes = 64 * 1024;
// Room for mail that arrives between STAT and UIDL.
constexpr size_t kUidlSlackLines = 1000;
// "n identifier": a number, a blank, at most 70 characters (RFC 1939), CR LF.
constexpr uint64_t kMaxUidlLineBytes = 84;
constexpr uint64_t kOverrunSlackBytes = 1 << 20;
// The longest AUTH line with its initial response (RFC 5034 4); a longer
// response, as an access token makes, goes after the server's challenge.
constexpr size_t kMaxAuthLineBytes = 255;

std::string NumberText(uint32_t n) { return std::to_string(n); }

// A message whose parts cannot be decoded is kept as it came instead.
void ParseOrKeepAsReceived(TPimMsg& message) {
  // The raw lines must outlive a failed parse, because the handler below rebuilds the message from
  // them.
  message.ClearRawMailAfterParse = false;
  try {
    message.ParseRawMail();
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<std::string>().swap(message.RawMail);
  } catch (const MimeError& error) {
    KeepAsReceivedText(message, JoinLinesWithCrLf(message.RawMail), error.what());
  }
}

// The progress event takes 16 bits; a server that sends far more than it announced could otherwise
// wrap the percentage, 65537 becoming 1.
uint16_t ClampToUint16(int64_t value) { return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 65535)); }

}  // namespace

TPimPOP::TPimPOP() = default;
TPimPOP::~TPimPOP() = default;

// While SendAuth has quiet_drop_ set, a lost connection is put away without an error event,
// because a reconnect follows. At other times it is reported like any error that ends the session.
void TPimPOP::ConnectionFailed(int code, const std::string& text) {
  reply_text_ = text;
  if (!quiet_drop_) return ReportPopError(code);
  failed_ = true;
  sent_ahead_.clear();
  connection_.Close();
  connected_ = false;
}

// Ends the session. The caller sets reply_text_ first, as that is the text reported; the event
// fires last, so its handler finds the connection already closed and the queue empty.
void TPimPOP::ReportPopError(int code) {
  failed_ = true;
  deleted_msg_numbers_.clear();
  sent_ahead_.clear();
  connection_.Close();
  connected_ = false;
  FireError(code, reply_text_);
}

// For a refusal that concerns one message: the connection and the queue stay as they are and the
// next command can follow.
void TPimPOP::ReportRefusal(int code) {
  failed_ = true;
  FireError(code, reply_text_);
}

// The connection cannot be kept after a timeout: the late reply would be taken for the answer to
// the next command.
void TPimPOP::ReportTimeout() {
  timed_out_ = true;
  failed_ = true;
  reply_text_ = kReplyTimeoutText;
  ReportPopError(kPop3ErrorTimeout);
}

void TPimPOP::ReportSecurityError(const std::string& text) {
  reply_text_ = text;
  ReportPopError(kPop3ErrorSecurity);
}

void TPimPOP::RequireConnection(const char* text) const {
  if (!connected_) throw MimeError(text);
}

// Picks out the two commands that carry a password by how they begin, so that the text passed on
// for showing is a mask. The match minds letter case: a new command with a secret needs its own
// entry here or must go through SendMasked.
void TPimPOP::SendCommand(const std::string& text) {
  const char* shown = nullptr;
  if (text.compare(0, 5, "PASS ") == 0) shown = kPop3MaskedPassCommand;
  if (text.compare(0, 11, "AUTH PLAIN ") == 0) shown = kPop3MaskedAuthPlainCommand;
  connection_.Send(text, shown ? shown : text, StreamTimeoutMs);
}

void TPimPOP::SendMasked(const std::string& text, const std::string& shown) {
  connection_.Send(text, shown, StreamTimeoutMs);
}

// True means that a status line was read, even a refusal, so callers test failed_ next. With
// continuation set a lone "+" is accepted as well, which SendAuth needs for the server's
// challenge.
bool TPimPOP::ReadReply(bool continuation) {
  timed_out_ = false;
  std::string line;
  switch (connection_.ReadLine(line, Clock::now() + std::chrono::milliseconds(ReplyTimeoutMs))) {
    case ReadOutcome::kTimedOut:
      ReportTimeout();
      return false;
    case ReadOutcome::kTooLong:
      reply_text_ = kReplyTooLongText;
      ReportPopError(kPop3ErrorBadReply);
      return false;
    case ReadOutcome::kDone:
      break;
  }
  Pop3StatusLine status = ReadPop3StatusLine(line, continuation);
  reply_status_ = std::move(status.status);
  reply_text_ = std::move(status.text);
  // Fired before the line is judged, so that a line that is not POP3 is passed on too.
  FireReceived(line);
  if (status.kind == Pop3StatusLine::Kind::kNotProtocol) {
    reply_text_ = kReplyNotProtocolText;
    ReportPopError(kPop3ErrorBadReply);
    return false;
  }
  failed_ = status.kind == Pop3StatusLine::Kind::kError;
  return true;
}

bool TPimPOP::ReadMultilineData(MultilineReplyCollector& collector, uint64_t max_bytes, const char* too_long_text,
                                int64_t size, bool progress, const std::function<void(uint64_t)>& on_bytes) {
  // A size that is unknown or 0 counts as 1, so that the percentage has no zero as its base.
  uint64_t whole = size > 0 ? static_cast<uint64_t>(size) : 1;
  int64_t threshold = RetrieveProgressStep;
  int64_t last_percent = 0;
  auto on_piece = [&](const std::string& piece, uint64_t total) {
    FireReceived(piece);
    if (on_bytes) on_bytes(total);
    if (!progress) return;
    // Each piece reports at most once and moves the threshold by one step. With a step of 10, a
    // first piece reaching 35 percent reports 35 and sets the threshold to 20, so the next piece
    // reports again even at 36.
    last_percent = RoundedPercent(total, whole);
    if (last_percent >= threshold) {
      if (OnRetrieveProgress) OnRetrieveProgress(*this, ClampToUint16(last_percent));
      threshold += RetrieveProgressStep;
    }
  };
  timed_out_ = false;
  ReadOutcome outcome = connection_.ReadMultiline(collector, max_bytes, ReplyTimeoutMs, on_piece);
  // An incomplete reply must not be mistaken for a whole one, so what has been collected is
  // dropped.
  if (outcome != ReadOutcome::kDone) collector.Discard();
  if (!DataRead(outcome, too_long_text)) return false;
  // The announced size may be larger than what came; the last event still says 100.
  if (progress && last_percent < 100 && OnRetrieveProgress) OnRetrieveProgress(*this, 100);
  return true;
}

// Starts from nothing, since SendAuth also calls it in the middle of a login: replies owed and
// capabilities learned belong to the old connection. A socket error is caught and ends in failed_,
// not in an exception.
void TPimPOP::Connect() {
  deleted_msg_numbers_.clear();
  capabilities_.clear();
  capabilities_asked_ = false;
  pipelining_ = false;
  sent_ahead_.clear();
  message_count_ = 0;
  int port = PortOrDefault(Port, 110);
  TcpSocket& socket = connection_.NewSocket();
  if (OnConnecting) OnConnecting(*this, socket);
  failed_ = false;
  try {
    if (!connection_.Open(Host, port, IsDottedAddress(Host), ConnectTimeoutMs) || !Secure(Host, port)) {
      failed_ = true;
      return;
    }
    logged_in_ = false;
  } catch (const TcpSocketError&) {
    failed_ = true;
  }
}

// With kTls the handshake comes before the greeting; with kStartTls the greeting and STLS pass in
// clear text first. Without TLS the capabilities are not asked here, so AskPipelining does it when
// needed.
bool TPimPOP::Secure(const std::string& host, int port) {
  if (Security == ConnectionSecurity::kTls &&
      !connection_.StartTls(host, ConnectTimeoutMs, CertificateHandlerFor(host, port)))
    return false;
  if (!ReadReply()) return false;
  if (Security == ConnectionSecurity::kNone) return true;
  if (Security == ConnectionSecurity::kStartTls) {
    if (!RequestStls() || !connection_.StartTls(host, ConnectTimeoutMs, CertificateHandlerFor(host, port)))
      return false;
  }
  // What a server offers in clear text may differ from what it offers
  // through TLS (RFC 2595): ask again.
  return AskCapabilities();
}

// A refused CAPA still returns true, with failed_ left set and the list empty; RequestStls reads
// that flag, and AskPipelining clears it.
bool TPimPOP::AskCapabilities() {
  capabilities_.clear();
  capabilities_asked_ = true;
  pipelining_ = false;
  SendCommand(std::string("CAPA") + kLineEnd);
  if (!ReadReply()) return false;
  if (failed_) return true;  // a server without CAPA: USER and PASS, no STLS known
  MultilineReplyCollector collector(capabilities_, {.max_lines = kMaxCapabilityLines, .line_budget = false});
  if (!ReadMultilineData(collector, kMaxCapabilityBytes, kPop3CapabilitiesTooLongText)) return false;
  for (const std::string& capability : capabilities_) {
    std::vector<std::string> words = SplitAtBlanks(UpperCase(capability));
    // Only the first word counts, in any letter case: "pipelining" turns it on, "X-PIPELINING"
    // does not.
    pipelining_ = pipelining_ || (!words.empty() && words[0] == "PIPELINING");
  }
  return true;
}

// Asks the server at most once per connection. The replies owed are read first, or the answer to
// CAPA would be confused with them.
bool TPimPOP::AskPipelining() {
  RequireConnection("Not connected.");
  if (!capabilities_asked_) {
    if (!ReadRepliesSentAhead() || !AskCapabilities()) return false;
    failed_ = false;  // a server without CAPA is no failure: it just does not pipeline
  }
  return pipelining_;
}

// Does not go on in clear text when STLS is missing or refused: both end the session with a
// security error, before any login.
bool TPimPOP::RequestStls() {
  if (!AskCapabilities()) return false;
  bool offered = failed_;  // no CAPA: STLS may still work, so ask
  for (const std::string& capability : capabilities_) offered = offered || UpperCase(Trim(capability)) == "STLS";
  if (!offered) {
    ReportSecurityError(kPop3NoStlsText);
    return false;
  }
  SendCommand(std::string("STLS") + kLineEnd);
  if (!ReadReply()) return false;
  if (failed_) {
    ReportSecurityError("The server refused STLS: " + reply_text_);
    return false;
  }
  return true;
}

// A refusal ends the session; USER and PASS are not tried afterwards.
bool TPimPOP::LoginWithAuthPlain() {
  SendCommand("AUTH PLAIN " + SaslBase64(PlainMessage(SingleLineArgument(UserId), UserPasswd)) + kLineEnd);
  if (!ReadReply()) return false;
  if (failed_) {
    ReportPopError(kPop3ErrorLogin);
    return false;
  }
  logged_in_ = true;
  return true;
}

// The TLS and mechanism checks come before the token source is asked, so no token is fetched for a
// login that cannot take place. A TokenMechanism set by the caller wins over what the server
// lists.
bool TPimPOP::LoginWithToken() {
  if (!connection_.Secured()) {
    ReportSecurityError(kPop3TokenNeedsTlsText);
    return false;
  }
  std::optional<OAuthMechanism> mechanism = TokenMechanism ? TokenMechanism : ChooseOAuthMechanism(SaslMechanismsOfCapabilities(capabilities_));
  if (!mechanism) {
    ReportSecurityError(kPop3NoOAuthMechanismText);
    return false;
  }
  TokenLoginResult result = LogInWithToken(TokenSource, [&](const std::string& token, bool retry) {
    return ExchangeToken(*mechanism, token, retry);
  });
  switch (result.outcome) {
    case TokenLoginOutcome::kLoggedIn:
      logged_in_ = true;
      return true;
    case TokenLoginOutcome::kNoToken:
      reply_text_ = result.error;
      ReportPopError(kPop3ErrorLogin);
      return false;
    case TokenLoginOutcome::kRefused:
      // reply_text_ still holds the server's own words from the last reply.
      ReportPopError(kPop3ErrorLogin);
      return false;
    case TokenLoginOutcome::kEnded:
      // The exchange broke off without a verdict from the server, so no login refusal is reported
      // on top.
      break;
  }
  return false;
}

// Sorts one attempt into four outcomes. A plain refusal is kRefused; only a refusal that came with
// a challenge hinting at a stale token becomes kTokenRefused; kEnded means that no usable reply
// was left to judge.
TokenExchange TPimPOP::ExchangeToken(OAuthMechanism mechanism, const std::string& token, bool retry) {
  const int port = PortOrDefault(Port, 110);
  const std::string response =
      SaslBase64(OAuthInitialResponse(mechanism, SingleLineArgument(UserId), token, Host, port));
  if (!SendAuth(mechanism, response, retry)) return TokenExchange::kEnded;
  if (reply_status_ != "+") return failed_ ? TokenExchange::kRefused : TokenExchange::kAccepted;
  // A challenge after the token is the server's reason for refusing it; the
  // answer fetches the refusal itself.
  std::string challenge = SaslDecodeBase64(reply_text_);
  // The server waits for a line after its challenge and sends its final verdict only then, so the
  // answer must go out even though the token has already been turned down.
  SendMasked(SaslBase64(OAuthErrorChallengeAnswer(mechanism)) + kLineEnd, kPop3MaskedCredentials);
  if (!ReadReply()) return TokenExchange::kEnded;
  if (!failed_) return TokenExchange::kAccepted;
  return FreshTokenMayHelp(challenge) ? TokenExchange::kTokenRefused : TokenExchange::kRefused;
}

// closed_is_quiet is set for the second token only. If the connection is then found closed, the
// method reconnects and calls itself with false, so a second drop is thrown to the caller and
// there is no loop.
bool TPimPOP::SendAuth(OAuthMechanism mechanism, const std::string& response, bool closed_is_quiet) {
  const std::string command = "AUTH " + OAuthMechanismName(mechanism);
  quiet_drop_ = closed_is_quiet;
  bool read = false;
  try {
    // Counts the blank and the CR LF as well: with a command of 12 characters, a response of 240
    // gives 12 + 1 + 240 + 2 = 255 and still fits; one of 241 waits for the challenge.
    if (command.size() + 1 + response.size() + 2 <= kMaxAuthLineBytes) {
      SendMasked(command + " " + response + kLineEnd, command + " " + kPop3MaskedCredentials);
      read = ReadReply(true);
    } else {
      SendCommand(command + kLineEnd);
      read = ReadReply(true);
      // A refusal here came before the token went out: the mechanism's.
      if (read && reply_status_ == "+") {
        SendMasked(response + kLineEnd, kPop3MaskedCredentials);
        read = ReadReply(true);
      }
    }
  } catch (const TcpSocketError&) {
    // Reset before the throw and before Connect, so that later failures are reported again.
    quiet_drop_ = false;
    if (!closed_is_quiet) throw;
    // A server may hang up after a refusal: the fresh token gets a new
    // connection, once.
    Connect();
    return connected_ && SendAuth(mechanism, response, false);
  }
  quiet_drop_ = false;
  return read;
}

// Tries one way only: the token when there is a source, else AUTH PLAIN when the connection is
// secured and the server lists it, else USER and PASS. The capabilities used are those Secure
// fetched.
bool TPimPOP::Login() {
  RequireConnection("Invalid Op. Not connected.");
  if (TokenSource) return LoginWithToken();
  const std::vector<std::string> mechanisms = SaslMechanismsOfCapabilities(capabilities_);
  if (connection_.Secured() && std::find(mechanisms.begin(), mechanisms.end(), "PLAIN") != mechanisms.end())
    return LoginWithAuthPlain();
  SendCommand("USER " + SingleLineArgument(UserId) + kLineEnd);
  if (!ReadReply()) return false;
  if (!failed_) {
    SendCommand("PASS " + SingleLineArgument(UserPasswd) + kLineEnd);
    if (!ReadReply()) return false;
    if (!failed_) {
      logged_in_ = true;
      return true;
    }
  }
  // Reached by a refused USER, after which PASS is not sent, and by a refused PASS.
  ReportPopError(kPop3ErrorLogin);
  return false;
}

void TPimPOP::GetMessageCount() {
  if (!ReadRepliesSentAhead()) return;
  SendCommand(std::string("STAT") + kLineEnd);
  if (!ReadReply()) return;
  if (failed_) {
    ReportPopError(kPop3ErrorStat);
    return;
  }
  // For "3 4096" the first word gives 3. A negative number becomes 0, as the cast would turn -1
  // into 4294967295. GetUIDLList takes its limits from this count, so STAT should come first.
  message_count_ = static_cast<uint32_t>(std::max(NthWordAsInteger(reply_text_, 1, 0), 0));
}

std::unique_ptr<TPimMsg> TPimPOP::RetrieveMsg(uint32_t n) {
  return Retrieve(n, "RETR " + NumberText(n) + kLineEnd, true);
}

// TOP with 0 body lines fetches the headers alone. The false keeps it from taking the reply of a
// RETR sent ahead for the same message.
std::unique_ptr<TPimMsg> TPimPOP::RetrieveMsgHeaders(uint32_t n) {
  return Retrieve(n, "TOP " + NumberText(n) + " 0" + kLineEnd, false);
}

bool TPimPOP::SendRetrieveAhead(uint32_t n) {
  RequireConnection("Not connected.");
  // GetUIDLsOnRetrieve rules this out: the UIDL after each message would first read all replies
  // owed, and so throw away the messages already on their way.
  if (!pipelining_ || GetUIDLsOnRetrieve) return false;
  connection_.SendAhead({"LIST " + NumberText(n) + kLineEnd, "RETR " + NumberText(n) + kLineEnd}, StreamTimeoutMs);
  // One entry stands for two replies, LIST and then RETR; the code that reads them relies on this.
  sent_ahead_.push_back({SentAhead::Kind::kRetrieve, n});
  return true;
}

// Asks for the size with LIST, then for the text, and builds the message from it. For a message
// sent ahead both commands are already out, so only the replies are read. Returns null on any
// failure; connected_ tells whether the session goes on.
std::unique_ptr<TPimMsg> TPimPOP::Retrieve(uint32_t n, const std::string& command, bool may_be_ahead) {
  RequireConnection("Not connected.");
  if (OnBeforeRetrieve) OnBeforeRetrieve(*this, n);
  bool sent_ahead = may_be_ahead && ReachRetrieveSentAhead(n);
  if (!sent_ahead) ReadRepliesSentAhead();
  if (!connected_) return nullptr;
  if (!sent_ahead) SendCommand("LIST " + NumberText(n) + kLineEnd);
  if (!ReadReply()) return nullptr;
  // The reply "5 1200" holds the message number and then the size, hence the second word.
  int64_t size = NthWordAsInteger(reply_text_, 2, 100);
  bool too_large = size > 0 && static_cast<uint64_t>(size) > MaxMessageBytes;
  // A RETR sent ahead cannot be taken back: its data will come and must be read, so that case goes
  // on with a collector that discards.
  if (too_large && !sent_ahead) {
    // Not asked for at all: the next message is still reachable.
    reply_text_ = kPop3MessageTooLargeText;
    ReportRefusal(kPop3ErrorRetrieve);
    return nullptr;
  }
  if (!sent_ahead) SendCommand(command);
  if (!ReadReply()) return nullptr;
  if (failed_) {
    // The server could not give this one (a lock, a damaged file): the
    // session goes on, so the deletions before it still happen at QUIT.
    ReportRefusal(kPop3ErrorRetrieve);
    return nullptr;
  }
  // The data goes straight into the message's lines: the message is held
  // once while it arrives, not as text and lines besides.
  auto message = std::make_unique<TPimMsg>();
  MultilineReplyCollector collector(message->RawMail, {.keep_raw_over_budget = true, .discard = too_large});
  // A message past the limit is still read to its end, kept nowhere, so
  // the session stays in step; a server that sends far more than it
  // announced is cut off.
  uint64_t allowance = std::max<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(size, 0)), MaxMessageBytes) +
                       kOverrunSlackBytes;
  // Catches a message whose announced size was small or missing: once the bytes read pass the
  // limit, what was kept so far is dropped and the rest is only read past.
  auto on_bytes = [&](uint64_t total) {
    if (total > MaxMessageBytes && !too_large) {
      too_large = true;
      collector.Discard();
    }
  };
  // With a limit of 20 MiB, a message announced as 5 MiB is cut off past 21 MiB, one announced as
  // 30 MiB past 31 MiB. Past the cut-off the session ends, since the rest would be read as
  // replies.
  if (!ReadMultilineData(collector, allowance, kPop3MessageOverrunText, size, true, on_bytes)) return nullptr;
  if (too_large) {
    reply_text_ = kPop3MessageTooLargeText;
    ReportRefusal(kPop3ErrorRetrieve);
    return nullptr;
  }
  message->Size = size;
  if (collector.OverLineBudget())
    KeepAsReceivedText(*message, std::move(collector.RawText()), collector.OverLineBudgetText());
  else
    ParseOrKeepAsReceived(*message);
  // Sends a command of its own, so it has to wait until the message's data has been read to the
  // end.
  if (GetUIDLsOnRetrieve) message->UIDL = GetUIDL(n);
  if (OnAfterRetrieve) OnAfterRetrieve(*this);
  return message;
}

// For "5 abc" returns "abc"; a reply without a blank is returned whole. A refusal gives "" with no
// error event, so a caller tells it from a lost session by connected_.
std::string TPimPOP::GetUIDL(uint32_t n) {
  if (!ReadRepliesSentAhead()) return "";
  SendCommand("UIDL " + NumberText(n) + kLineEnd);
  if (!ReadReply() || failed_) return "";
  size_t blank = reply_text_.find(' ');
  return blank == std::string::npos ? reply_text_ : reply_text_.substr(blank + 1);
}

// An empty list may mean an empty mailbox, a refusal or a lost session; failed_ and connected_
// tell them apart.
std::vector<Pop3Uidl> TPimPOP::GetUIDLList(bool one_by_one_when_refused) {
  if (!ReadRepliesSentAhead()) return {};
  SendCommand(std::string("UIDL") + kLineEnd);
  if (!ReadReply()) return {};
  if (failed_) return one_by_one_when_refused ? UidlsOneByOne() : std::vector<Pop3Uidl>();
  // A million messages kept on a server is a real mailbox; more lines than
  // STAT counted (with room for mail that arrived since) is not.
  size_t max_lines = std::min<size_t>(size_t{message_count_} + kUidlSlackLines, MaxUidlEntries);
  std::vector<std::string> lines;
  MultilineReplyCollector collector(lines, {.max_lines = max_lines, .line_budget = false});
  // With 20 messages counted, the limits are 1020 lines and 1020 * 84 = 85680 bytes, unless
  // MaxUidlEntries is lower.
  if (!ReadMultilineData(collector, uint64_t{max_lines} * kMaxUidlLineBytes, kPop3UidlListTooLongText)) return {};
  std::vector<Pop3Uidl> list;
  if (!ReadUidlList(lines, max_lines, list)) {
    // A list we cannot read would pair identifiers with the wrong messages.
    reply_text_ = kReplyNotProtocolText;
    ReportPopError(kPop3ErrorBadReply);
    return {};
  }
  return list;
}

// Asks for the numbers 1 to message_count_, which fits only while nothing has been deleted: the
// server keeps its numbering, so after one deletion out of three, number 3 would not be asked for.
// A refused number stays in the list with an empty identifier.
std::vector<Pop3Uidl> TPimPOP::UidlsOneByOne() {
  std::vector<Pop3Uidl> list;
  list.reserve(message_count_);
  for (uint32_t n = 1; n <= message_count_; ++n) {
    std::string uidl = GetUIDL(n);
    if (!connected_) return {};
    list.push_back({n, std::move(uidl)});
  }
  return list;
}

// With pipelining the method returns before the server has answered: the count, OnDelete and a
// possible refusal follow when a later call reads the reply.
void TPimPOP::DeleteMsg(uint32_t n) {
  RequireConnection("Not connected.");
  CurrentEventLoop().ProcessPendingEvents();
  std::string command = "DELE " + NumberText(n) + kLineEnd;
  if (pipelining_) {
    connection_.SendAhead({command}, StreamTimeoutMs);
    sent_ahead_.push_back({SentAhead::Kind::kDelete, n});
    return;
  }
  SendCommand(command);
  if (!ReadReply()) return;
  if (failed_) {
    ReportRefusal(kPop3ErrorDelete);
    return;
  }
  DeleteAccepted(n);
}

// Runs once the server has said yes, for both ways of deleting. The count is unsigned, so it is
// not taken below 0.
void TPimPOP::DeleteAccepted(uint32_t n) {
  deleted_msg_numbers_.push_back(NumberText(n));
  if (message_count_ > 0) --message_count_;
  if (OnDelete) OnDelete(*this, n);
}

bool TPimPOP::ReadRepliesSentAhead() {
  while (!sent_ahead_.empty() && connected_) {
    // Copied and taken off the queue before its reply is read, since an error while reading clears
    // the queue.
    SentAhead entry = sent_ahead_.front();
    sent_ahead_.pop_front();
    if (!ReadReplySentAhead(entry)) return false;
  }
  // False tells the caller that the session is gone and no command may follow.
  return connected_;
}

// Reads up to the retrieve of n and leaves its LIST reply as the next thing to come. With retrieve
// 4, delete 3 and retrieve 5 queued, asking for 5 reads past message 4, settles the deletion and
// returns true. When n is not queued, everything owed is read and the caller sends its own
// commands.
bool TPimPOP::ReachRetrieveSentAhead(uint32_t n) {
  auto is_retrieve_of_n = [n](const SentAhead& entry) {
    return entry.kind == SentAhead::Kind::kRetrieve && entry.number == n;
  };
  if (std::none_of(sent_ahead_.begin(), sent_ahead_.end(), is_retrieve_of_n)) {
    ReadRepliesSentAhead();
    return false;
  }
  while (connected_) {
    SentAhead entry = sent_ahead_.front();
    sent_ahead_.pop_front();
    if (is_retrieve_of_n(entry)) return true;
    if (!ReadReplySentAhead(entry)) return false;
  }
  return false;
}

// False means that the session ended. A refused deletion is reported but returns true, because the
// replies behind it are still in step.
bool TPimPOP::ReadReplySentAhead(const SentAhead& entry) {
  if (entry.kind == SentAhead::Kind::kDelete) {
    if (!ReadReply()) return false;
    if (failed_) {
      ReportRefusal(kPop3ErrorDelete);
      return true;
    }
    DeleteAccepted(entry.number);
    return true;
  }
  // A retrieve nobody asks for any more: its LIST, then its RETR.
  if (!ReadReply() || !ReadReply()) return false;
  // A refused RETR has no data after it; waiting for some would swallow the next reply.
  return failed_ || SkipMultilineData();
}

bool TPimPOP::SkipMultilineData() {
  std::vector<std::string> lines;
  // The data is not shown: a message's text never goes to the log.
  MultilineReplyCollector collector(lines, {.discard = true});
  timed_out_ = false;
  // No byte limit is set, as nothing is kept and the session is in step again only after the
  // data's last line.
  return DataRead(connection_.ReadMultiline(collector, UINT64_MAX, ReplyTimeoutMs, nullptr), kPop3MessageOverrunText);
}

// Turns the way a multi-line read ended into the matching error. All but kDone close the
// connection, because the unread rest would be taken for the next reply.
bool TPimPOP::DataRead(ReadOutcome outcome, const char* too_long_text) {
  switch (outcome) {
    case ReadOutcome::kTimedOut:
      ReportTimeout();
      return false;
    case ReadOutcome::kTooSlow:
      reply_text_ = kReplyTooSlowText;
      ReportPopError(kPop3ErrorTimeout);
      return false;
    case ReadOutcome::kTooLong:
    case ReadOutcome::kTooManyLines:
      reply_text_ = too_long_text;
      ReportPopError(kPop3ErrorBadReply);
      return false;
    case ReadOutcome::kDone:
      return true;
  }
  return true;
}

// The replies owed are read first, so that each deletion sent ahead is settled before QUIT. A
// server removes the marked messages only at QUIT (RFC 1939): when the session is lost before it,
// they stay in the mailbox.
void TPimPOP::Quit() {
  if (!connected_) return;
  if (!ReadRepliesSentAhead()) return;
  SendCommand(std::string("QUIT") + kLineEnd);
  if (!ReadReply()) return;
  if (failed_) {
    ReportPopError(kPop3ErrorQuit);
    return;
  }
  deleted_msg_numbers_.clear();
  connection_.Close();
  CurrentEventLoop().ProcessPendingEvents();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace tw
