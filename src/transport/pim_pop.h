// TPimPOP, the POP3 client (RFC 1939) of the mail components: one object per
// connection. The owner sets the server, port, user and password, calls the
// operations in protocol order (Connect, Login, GetMessageCount, then any of
// RetrieveMsg, RetrieveMsgHeaders, GetUIDL, DeleteMsg, and Quit) and listens
// to the events. Every command waits for its reply; while it waits the event
// loop runs, so the owner's handlers may run in the middle of an operation
// and must only set flags.
//
// Pipelining (RFC 2449): when the server announces PIPELINING (AskPipelining),
// the owner may send retrieves ahead (SendRetrieveAhead) and DeleteMsg no
// longer waits; replies are still read strictly in the order the commands
// went out, each when an operation needs what lies beyond it, and every one
// of them before QUIT. Without the announcement the session is one command
// at a time, as above. After Quit or an error report the connection is
// gone and the owner makes a new client for the next one.
//
// Errors are reported through OnError with a code (kPop3Error*, or the
// socket's code such as 10061 and 11001) and the text of the last reply; a
// socket error then also raises TcpSocketError out of the running operation
// (Connect catches it). A status line that is neither "+OK" nor "-ERR" ends
// the session: whatever follows could not be matched to the commands.
// Misuse raises MimeError ("Not connected.").
//
// Security: with kTls the connection is TLS from the start (POP3S); with
// kStartTls the client asks CAPA, then STLS, and goes on only through TLS: a
// server that does not offer STLS ends the session with an error. On a
// secured connection the client asks CAPA again and logs in with AUTH PLAIN
// (RFC 5034) when the server lists SASL PLAIN, else with USER and PASS. A
// clear-text session stays exactly as it always was. A certificate that does
// not verify is put to CurrentCertificateTrust().
//
// With a TokenSource the client logs in with an OAuth 2.0 access token
// instead of the password: AUTH OAUTHBEARER or XOAUTH2, only through TLS
// (without it the token is never asked for, let alone sent). A refusal that
// a fresh token may cure is tried once more with a token the source
// refreshes, over a new connection when the server closed this one.
//
// Message numbers are 32-bit: a mailbox kept on the server for years may hold
// more than 65,535 messages. User-interface thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mime/pim_msg.h"
#include "transport/access_token_source.h"
#include "platform/tcp_socket.h"
#include "transport/connection_security.h"
#include "transport/line_connection.h"
#include "transport/mail_client_events.h"
#include "transport/pop3_reply.h"
#include "transport/sasl_mechanisms.h"
#include "transport/token_login.h"

namespace tw {

inline constexpr int kPop3ErrorLogin = 2001;
inline constexpr int kPop3ErrorQuit = 2002;
inline constexpr int kPop3ErrorDelete = 2003;
inline constexpr int kPop3ErrorRetrieve = 2004;
inline constexpr int kPop3ErrorStat = 2006;
inline constexpr int kPop3ErrorTimeout = -1;
// The server answered with a reply line too long to be one, or with a line
// that is no POP3 status line.
inline constexpr int kPop3ErrorBadReply = -2;
// The connection could not be secured as the account requires.
inline constexpr int kPop3ErrorSecurity = -3;

inline constexpr const char* kPop3NoStlsText =
    "The server does not offer STLS, and the account requires a secure connection.";

inline constexpr const char* kPop3MessageTooLargeText = "The message is larger than Tidewing can retrieve.";
inline constexpr const char* kPop3MessageOverrunText =
    "The server sent far more than it announced for the message; the connection was closed.";
inline constexpr const char* kPop3CapabilitiesTooLongText =
    "The server sent a capability list that does not end; the connection was closed.";
inline constexpr const char* kPop3UidlListTooLongText =
    "The server sent a longer identifier list than its messages could have; the connection was closed.";
// What OnSendTextToSocket shows for the PASS command: the password itself
// never leaves the client except towards the server.
inline constexpr const char* kPop3MaskedPassCommand = "PASS <PASSWORD>\r\n";
inline constexpr const char* kPop3MaskedAuthPlainCommand = "AUTH PLAIN <CREDENTIALS>\r\n";
// What it shows for every line of an AUTH exchange after the command.
inline constexpr const char* kPop3MaskedCredentials = "<CREDENTIALS>\r\n";
inline constexpr const char* kPop3TokenNeedsTlsText =
    "Tidewing does not send the access token over a connection that is not encrypted: choose STLS or TLS for "
    "this server.";
inline constexpr const char* kPop3NoOAuthMechanismText =
    "The server offers no OAuth 2.0 sign-in (SASL OAUTHBEARER or XOAUTH2).";

class TPimPOP : public MailClientEvents<TPimPOP> {
 public:
  TPimPOP();
  ~TPimPOP();
  TPimPOP(const TPimPOP&) = delete;
  TPimPOP& operator=(const TPimPOP&) = delete;

  // Published properties.
  std::string UserId;
  std::string UserPasswd;
  std::string Port = "110";
  std::string Host;  // a host name or a numeric address
  uint16_t RetrieveProgressStep = 10;
  bool GetUIDLsOnRetrieve = false;
  ConnectionSecurity Security = ConnectionSecurity::kNone;
  // Set: Login signs in with an access token of this source, not UserPasswd.
  AccessTokenSource TokenSource;
  // The mechanism the token goes with; none: ChooseOAuthMechanism's choice.
  std::optional<OAuthMechanism> TokenMechanism;

  // How long one reply may keep the client waiting, and how long one write
  // or the opening of the connection may take.
  int ReplyTimeoutMs = 90000;
  int StreamTimeoutMs = 10000;
  int ConnectTimeoutMs = 30000;
  // A message above this many bytes is not retrieved: refused with an error
  // when LIST gives its size, read to its end and dropped when it only shows
  // on the wire. The session goes on either way.
  uint64_t MaxMessageBytes = uint64_t{256} << 20;
  // The most identifiers a UIDL list may hold, whatever STAT said.
  size_t MaxUidlEntries = 4'000'000;

  // Events (OnConnect, OnQuit, OnError, OnLookup, OnConnecting and the
  // text events come from MailClientEvents).
  std::function<void(TPimPOP&, uint32_t msg_index)> OnBeforeRetrieve;
  std::function<void(TPimPOP&)> OnAfterRetrieve;
  std::function<void(TPimPOP&, uint16_t percent)> OnRetrieveProgress;
  std::function<void(TPimPOP&, uint32_t msg_index)> OnDelete;

  // Opens the connection and reads the greeting; on failure Failed() is set.
  void Connect();
  bool Login();
  // STAT; the count is then in MessageCount().
  void GetMessageCount();
  // The parsed message (the caller owns it), or nullptr when refused. A
  // refused or too large message is reported through OnError and the
  // connection stays open for the next one. A message that cannot be read
  // whole comes back kept as it came (mime/unreadable_message.h).
  std::unique_ptr<TPimMsg> RetrieveMsg(uint32_t n);
  std::unique_ptr<TPimMsg> RetrieveMsgHeaders(uint32_t n);
  // The server's identifier of message n, or "" (Failed() set) when refused.
  std::string GetUIDL(uint32_t n);
  // Every message's identifier with one UIDL command; when the server
  // refuses the list and `one_by_one_when_refused`, one UIDL n for each
  // message up to MessageCount() (call GetMessageCount first), with "" where
  // it refuses one (otherwise none, Failed() set). Empty when the connection
  // ended (the error has been reported).
  std::vector<Pop3Uidl> GetUIDLList(bool one_by_one_when_refused = true);
  // DELE n. With a server that pipelines it does not wait: its reply is
  // read before the next reply an operation waits for (at the latest before
  // QUIT), and OnDelete, DeletedMsgNumbers and a refusal's error come then.
  // A refusal is reported and the session goes on.
  void DeleteMsg(uint32_t n);
  // Reads every reply still outstanding, then QUIT.
  void Quit();

  // Asks CAPA once per connection (a secured connection has asked already)
  // and tells whether the server announces PIPELINING. A server without CAPA
  // does not pipeline; false also when the connection ended.
  bool AskPipelining();
  bool Pipelining() const { return pipelining_; }
  // With a server that pipelines: LIST n and RETR n go out now, and
  // RetrieveMsg(n) later reads their replies, which have been coming in
  // meanwhile. False, with nothing sent, when the server does not pipeline
  // or GetUIDLsOnRetrieve is set. Retrieves sent ahead are read in order;
  // one the owner no longer asks for is read and dropped.
  bool SendRetrieveAhead(uint32_t n);
  // Commands sent whose replies have not been read.
  size_t RepliesOutstanding() const { return sent_ahead_.size(); }

  bool LoggedIn() const { return logged_in_; }
  // True while the connection runs through TLS.
  bool Secured() const { return connection_.Secured(); }
  // What the server listed for CAPA on the secured connection.
  const std::vector<std::string>& Capabilities() const { return capabilities_; }
  bool Failed() const { return failed_; }
  // The owner has dealt with a refusal (such as a refused UIDL list).
  void ClearFailed() { failed_ = false; }
  bool TimedOut() const { return timed_out_; }
  const std::string& ReplyStatus() const { return reply_status_; }
  const std::string& ReplyText() const { return reply_text_; }
  uint32_t MessageCount() const { return message_count_; }
  const std::vector<std::string>& DeletedMsgNumbers() const { return deleted_msg_numbers_; }

 private:
  void ConnectionFailed(int code, const std::string& text) override;
  void SendCommand(const std::string& text);
  // Sends `text` while the log is told `shown`.
  void SendMasked(const std::string& text, const std::string& shown);
  // Reads one status line. False (the error reported) after a time-out, a
  // line too long to be one, or a line that is neither "+OK" nor "-ERR"
  // (nor, where `continuation` allows it, an AUTH challenge "+ ...", whose
  // status is then "+" and its text the challenge).
  bool ReadReply(bool continuation = false);
  // The data of a multi-line reply into `collector`, at most `max_bytes`,
  // with progress events against `size` when `progress` is set; false when
  // the error is reported (`too_long_text` for data over its caps) and the
  // connection closed. `on_bytes` sees the byte count as it grows.
  bool ReadMultilineData(MultilineReplyCollector& collector, uint64_t max_bytes, const char* too_long_text,
                         int64_t size = 0, bool progress = false,
                         const std::function<void(uint64_t)>& on_bytes = nullptr);
  // True for data read to its end; otherwise reports why it was not, with
  // `too_long_text` for data over its caps, and closes the connection.
  bool DataRead(ReadOutcome outcome, const char* too_long_text);
  // A refusal the session survives: reported, the connection kept.
  void ReportRefusal(int code);
  void ReportTimeout();
  void ReportPopError(int code);
  void RequireConnection(const char* text) const;
  std::unique_ptr<TPimMsg> Retrieve(uint32_t n, const std::string& command, bool may_be_ahead);
  // A command sent without waiting, whose reply is still to be read.
  struct SentAhead {
    enum class Kind { kRetrieve, kDelete } kind;
    uint32_t number;
  };
  // Reads every reply outstanding; false when the connection ended.
  bool ReadRepliesSentAhead();
  // Reads the replies before those of the retrieve of n sent ahead; true
  // when they are next. When n was not sent ahead, reads every reply
  // outstanding and returns false.
  bool ReachRetrieveSentAhead(uint32_t n);
  bool ReadReplySentAhead(const SentAhead& entry);
  // Reads the data of a multi-line reply to its end and drops it.
  bool SkipMultilineData();
  void DeleteAccepted(uint32_t n);
  std::vector<Pop3Uidl> UidlsOneByOne();
  // The steps of Connect after the socket opened; false when the session ended.
  bool Secure(const std::string& host, int port);
  bool AskCapabilities();
  bool RequestStls();
  bool LoginWithAuthPlain();
  bool LoginWithToken();
  TokenExchange ExchangeToken(OAuthMechanism mechanism, const std::string& token, bool retry);
  // Sends AUTH with `response` (on its line where it fits, else after the
  // server's empty challenge) and reads the reply to it; false when the
  // session ended (reported). With `closed_is_quiet`, a connection the
  // server closed meanwhile is no error: a new one is made and AUTH sent
  // over it.
  bool SendAuth(OAuthMechanism mechanism, const std::string& response, bool closed_is_quiet);
  void ReportSecurityError(const std::string& text);

  LineConnection connection_{*this};
  bool logged_in_ = false;
  bool failed_ = false;
  // Set while a broken connection ends only the connection, unreported.
  bool quiet_drop_ = false;
  bool timed_out_ = false;
  std::string reply_status_;
  std::string reply_text_;
  uint32_t message_count_ = 0;
  std::vector<std::string> deleted_msg_numbers_;
  std::vector<std::string> capabilities_;
  bool capabilities_asked_ = false;
  bool pipelining_ = false;
  std::deque<SentAhead> sent_ahead_;
};

}  // namespace tw
