// TPimSMTP, the SMTP client (RFC 821) of the mail components: one object per
// connection. Connect greets with EHLO (HELO when the server refuses it);
// SendMail writes the message with the outgoing writer and delivers it in up
// to three transactions (the To, the CC and the BCC recipients), each ended
// with RSET; Quit says QUIT. When EHLO lists PIPELINING (RFC 2920), MAIL
// FROM, every RCPT TO and DATA go out in one write, and RSET with the end of
// the data; the replies are read in order and judged one by one as without
// pipelining, so a refusal is reported for the command it answers. The
// envelope of the transaction that follows (the next recipient list, or the
// next message given to SendPreparedMail) goes out with the end of the data
// too.
//
// An account that asks for security or authentication gets more: Connect
// secures the
// connection with TLS from the start (kTls, SMTPS) or after STARTTLS
// (kStartTls; a server that does not offer it is an error, never a reason to
// stay in clear text), greets again, and authenticates with the mechanism
// the account forces or the strongest the server lists: SCRAM-SHA-256 (whose
// server signature is checked), CRAM-MD5, PLAIN, LOGIN. The password never
// goes over a connection without TLS unless AllowAuthOverPlain is set; even
// then the automatic choice takes PLAIN or LOGIN only when the server offers
// nothing that keeps the password secret, and says so through OnNote. The
// communication log never shows what an AUTH exchange sends. A clear-text
// account without authentication goes no further than EHLO.
//
// With a TokenSource the client authenticates with an OAuth 2.0 access
// token instead (AUTH OAUTHBEARER or XOAUTH2), only through TLS whatever
// AllowAuthOverPlain says. A refusal that a fresh token may cure (535, or a
// 5.7.x reply, after a challenge that blames the token or none) is tried
// once more with a token the source refreshes: a new AUTH on the same
// connection, or a new connection when the server closed it. A temporary
// refusal (4xx) is reported as it is.
//
// Every reply is bounded by TimeOut as a whole, however its bytes trickle
// in, and by a count of lines and bytes that fits the command it answers (an
// EHLO list is longer than a reply to RCPT, but never endless); a server
// that is silent, closes the connection, sends more, or sends a line no SMTP
// server would send ends the operation with Failed() set and the connection
// closed, and so does a reply line whose code is not three digits from 2xx
// to 5xx. Errors are reported through OnError with the code and text of the
// last reply (-1 and "A timeout has occured." after a time-out). A
// connection that could not be made reports nothing, but leaves the
// socket's reason in ReplyText. Misuse raises MimeError.
//
// Once the server has answered a message's data with 250 for its last
// recipient list, the message is sent: OnMessageAccepted fires before
// anything more goes out on the connection. A server that then refuses RSET
// or goes away (servers with a limit of messages per connection do) ends the
// connection without an error: the message still counts as sent, and
// SmtpSendResult::ended_after_acceptance tells the owner to connect again
// for what is left.
//
// SendMailReport tells, for each of the three transactions, whether the
// server took the message, so that a retry can leave out what went through.
// Composing never changes the message, so a retry sends the same text.
// User-interface thread only; the event loop runs while the client waits.
#pragma once

#include <cstdint>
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
#include "transport/sasl_mechanisms.h"
#include "transport/mail_client_events.h"
#include "transport/token_login.h"

namespace tw {

inline constexpr int kSmtpErrorTimeout = -1;
inline constexpr int kSmtpErrorBadReply = -2;
// The connection could not be secured or authenticated as the account
// requires, for a reason found on this side (the server's refusals carry
// its own code).
inline constexpr int kSmtpErrorSecurity = -3;

inline constexpr const char* kSmtpNoStartTlsText =
    "The server does not offer STARTTLS, and the account requires a secure connection.";
inline constexpr const char* kSmtpAuthNeedsTlsText =
    "Tidewing does not send the SMTP password over a connection that is not encrypted: choose STARTTLS or TLS "
    "for this server, or allow authentication without encryption.";
inline constexpr const char* kSmtpNoAuthMechanismText =
    "The server offers no authentication method that Tidewing can use.";
inline constexpr const char* kSmtpUnreadableChallengeText = "The server's authentication challenge cannot be read.";
inline constexpr const char* kSmtpWrongServerSignatureText =
    "The server's SCRAM-SHA-256 signature is wrong: the server does not know the password, so it is not trusted.";
inline constexpr const char* kSmtpTokenNeedsTlsText =
    "Tidewing does not send the access token over a connection that is not encrypted: choose STARTTLS or TLS "
    "for this server.";
inline constexpr const char* kSmtpNoOAuthMechanismText =
    "The server offers no OAuth 2.0 sign-in (AUTH OAUTHBEARER or XOAUTH2).";
// What the communication log shows for everything an AUTH exchange sends.
inline constexpr const char* kSmtpMaskedCredentials = "<CREDENTIALS>";

// What one reply may hold, by the command it answers: far more than any
// server sends (an EHLO list has a few dozen lines, other replies a few),
// and little enough to hold.
struct SmtpReplyLimit {
  size_t lines;
  size_t bytes;
};
inline constexpr SmtpReplyLimit kSmtpGreetingLimit = {100, 32 * 1024};
inline constexpr SmtpReplyLimit kSmtpEhloLimit = {1000, 128 * 1024};
inline constexpr SmtpReplyLimit kSmtpReplyLimit = {50, 16 * 1024};

// What became of one of the three transactions (To, CC, BCC) of a message.
enum class SmtpTransactionOutcome {
  kNotTried,      // an earlier transaction failed, so this one never started
  kNoRecipients,  // the list was empty: nothing to send
  kAccepted,      // the server took the message (250 after its data)
  kRefused,       // refused, or the connection failed before the server took it
};

struct SmtpTransactionResult {
  SmtpTransactionOutcome outcome = SmtpTransactionOutcome::kNotTried;
  // The step that failed: -1 MAIL FROM, -2 a recipient, -3 DATA, -4 the
  // message, -5 RSET (the message was taken), -6 writing the data; 1 when
  // none did.
  int step = 0;
  std::string reply_code;  // of the last reply in the transaction
  std::string reply_text;
};

// A message written out for sending: the envelope sender, the recipients of
// its three transactions (To, CC, BCC) and its lines.
struct SmtpOutgoingMail {
  std::string sender;
  std::vector<std::string> recipients[3];
  std::vector<std::string> lines;
};

struct SmtpSendResult {
  SmtpTransactionResult to, cc, bcc;
  // What SendMail returns: the server took the message for every list.
  bool sent = false;
  // The server took a data and then refused RSET or went away: the
  // connection is closed (without OnError), that transaction counts as
  // accepted (its step is -5), and what is left needs a new connection.
  bool ended_after_acceptance = false;
};

class TPimSMTP : public MailClientEvents<TPimSMTP> {
 public:
  TPimSMTP();
  ~TPimSMTP();
  TPimSMTP(const TPimSMTP&) = delete;
  TPimSMTP& operator=(const TPimSMTP&) = delete;

  // Published properties.
  std::string Port = "25";
  std::string Host;
  uint16_t EncodeProgressStep = 10;
  uint16_t SendProgressStep = 10;

  // Events (OnConnect, OnQuit, OnError, OnLookup, OnConnecting and the
  // text events come from MailClientEvents).
  std::function<void(TPimSMTP&)> OnBeforeSend;
  std::function<void(TPimSMTP&)> OnAfterSend;
  std::function<void(TPimSMTP&, const std::string& file_name, int64_t bytes_count)> OnEncodeStart;
  std::function<void(TPimSMTP&, uint16_t percent)> OnEncodeProgress;
  std::function<void(TPimSMTP&)> OnEncodeEnd;
  std::function<void(TPimSMTP&, uint16_t percent)> OnSendProgress;
  // The server took the message for its last recipient list; nothing more
  // has been sent since its 250.
  std::function<void(TPimSMTP&)> OnMessageAccepted;
  // A line for the communication log that is no protocol text.
  std::function<void(TPimSMTP&, const std::string& note)> OnNote;

  // Milliseconds one reply may take; also bounds every write.
  uint32_t TimeOut = 15000;
  int ConnectTimeoutMs = 30000;

  // Security and authentication; the defaults keep the plain HELO session.
  ConnectionSecurity Security = ConnectionSecurity::kNone;
  AuthSetting Auth = AuthSetting::kNone;
  std::string AuthUser;
  std::string AuthPassword;
  bool AllowAuthOverPlain = false;
  // Set: the client authenticates with an access token of this source,
  // whatever Auth says, and never with AuthPassword.
  AccessTokenSource TokenSource;
  // The mechanism the token goes with; none: ChooseOAuthMechanism's choice.
  std::optional<OAuthMechanism> TokenMechanism;

  // Connects, reads the greeting (220) and sends HELO (250); with security
  // or authentication asked for, EHLO, STARTTLS and AUTH as above.
  void Connect();
  // True when the server took the message for every recipient list.
  bool SendMail(TPimMsg& message) { return SendMailReport(message).sent; }
  // The same, with the result of each transaction. Sets message.Date; the
  // message is not otherwise changed.
  SmtpSendResult SendMailReport(TPimMsg& message);
  // SendMailReport in two steps, so that the next message can be written
  // out while this one is sent. PrepareMail sets message.Date and writes the
  // message out (the encode events fire; a missing attachment raises
  // MimeError). With PIPELINING, the first envelope of `next` goes out with
  // this mail's end of data and needs no round trip of its own; `next` must
  // then be the mail sent next on this connection (or Quit closes it
  // without QUIT, which drops the transaction begun).
  SmtpOutgoingMail PrepareMail(TPimMsg& message);
  SmtpSendResult SendPreparedMail(const SmtpOutgoingMail& mail, const SmtpOutgoingMail* next = nullptr);
  void Quit();

  bool Failed() const { return failed_; }
  bool Secured() const { return connection_.Secured(); }
  // The extension lines of the last EHLO reply ("AUTH PLAIN LOGIN", ...).
  const std::vector<std::string>& Extensions() const { return extensions_; }
  // True when the last EHLO listed PIPELINING.
  bool Pipelining() const { return pipelining_; }
  const std::string& ReplyCode() const { return reply_code_; }
  const std::string& ReplyText() const { return reply_text_; }

 private:
  void ConnectionFailed(int code, const std::string& text) override;
  void SendCommand(const std::string& text);
  // Sends `text` while the log is told `shown`.
  void SendMasked(const std::string& text, const std::string& shown);
  // What the next reply answers, for its limit and its error texts.
  void Await(std::string what) { awaited_ = std::move(what); }
  SmtpReplyLimit AwaitedLimit() const;
  // False, reported, when the reply so far is over its limit.
  bool WithinLimit(size_t lines, size_t bytes);
  // Opens the connection, reads the greeting, greets and secures it as the
  // account asks: everything of Connect before AUTH. False when it ended.
  bool OpenSession();
  // EHLO, or HELO when the server refuses it; false when the session ended.
  bool Greet();
  bool StartTls(int port);
  bool Authenticate();
  bool AuthenticateWithToken();
  TokenExchange ExchangeToken(OAuthMechanism mechanism, const std::string& token, bool retry);
  // Sends AUTH with `response` (on its line where it fits, else after the
  // server's empty challenge) and reads the reply to it; false when the
  // session ended (reported). With `closed_is_quiet`, a connection the
  // server closed meanwhile is no error: a new one is made and AUTH sent
  // over it.
  bool SendAuth(OAuthMechanism mechanism, const std::string& response, bool closed_is_quiet);
  bool RunMechanism(SaslMechanism mechanism);
  bool ScramExchange();
  // The last reply line's text after its code, whole and base64-decoded.
  std::string DecodedChallenge() const;
  void ReportSecurityError(const std::string& text);
  // Reads one complete reply (the last line of a multi-line one); false
  // after a time-out or a bad line, which are reported.
  bool ReadReply();
  // Sends `command` and reads its reply; false unless the code is `expected`.
  bool Command(const std::string& command, const char* expected);
  bool Expect(const char* code);
  // MAIL FROM, RCPT TO for each recipient, DATA.
  static std::vector<std::string> EnvelopeCommands(const std::string& sender,
                                                   const std::vector<std::string>& recipients);
  // The envelope of the transaction after `list` of `mail` (in `mail`, or
  // the first of `next`) when it may go out ahead; none without PIPELINING.
  std::vector<std::string> FollowingEnvelope(const SmtpOutgoingMail& mail, int list,
                                             const SmtpOutgoingMail* next) const;
  // `following` (an envelope, or none) goes out with the end of the data.
  int SendTransaction(const std::string& sender, const std::vector<std::string>& recipients,
                      const std::vector<std::string>& lines, const std::vector<std::string>& following,
                      bool last_list, bool& data_accepted);
  SmtpTransactionResult Transaction(const std::string& sender, const std::vector<std::string>& recipients,
                                    const std::vector<std::string>& lines, const std::vector<std::string>& following,
                                    bool last_list);
  // After a data the server took: RSET (sent already with pipelining) and
  // its reply; false when the connection ended there, which is no error.
  bool ResetAfterAcceptance(const std::string& rset);
  // The data, then `after_data` (the final "." and what may follow it) in
  // the same last write.
  bool SendDataLines(const std::vector<std::string>& lines, const std::vector<std::string>& after_data);
  void ReportSmtpError(int code);
  void ReportSmtpError();

  LineConnection connection_{*this};
  bool failed_ = false;
  // Set while a failure ends only the connection, not the operation.
  bool quiet_failure_ = false;
  // Set while a broken connection ends only the connection, unreported.
  bool quiet_drop_ = false;
  bool reply_received_ = false;
  std::string awaited_;
  std::string reply_code_;
  std::string reply_text_;
  // Each line of the last reply after its code and separator, untrimmed.
  std::vector<std::string> reply_lines_;
  std::vector<std::string> extensions_;
  bool pipelining_ = false;
  // The envelope sent with the last data whose replies are still to read.
  std::vector<std::string> envelope_sent_ahead_;
  int64_t last_percent_ = 0;
};

}  // namespace tw
