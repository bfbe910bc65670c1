#include "transport/pim_smtp.h"

#include <algorithm>

#include "mime/addresses.h"
#include "mime/internet_date.h"
#include "mime/message_writer.h"
#include "mime/mime_error.h"
#include "mime/server_text.h"
#include "mime/text_helpers.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "platform/system_shell.h"
#include "platform/tls_stream.h"
#include "transport/certificate_trust.h"
#include "transport/command_text.h"
#include "transport/multiline_reply.h"
#include "transport/smtp_reply.h"

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReplyTextLength = 64;
// DATA goes out in large writes: one send per line costs a round trip each.
constexpr size_t kDataBufferBytes = 64 * 1024;
constexpr const char* kLineEnd = "\r\n";
// The longest AUTH line with its initial response (RFC 4954 4); a longer
// response goes after the server's empty challenge.
constexpr size_t kMaxAuthLineBytes = 12288;

uint16_t PercentForEvent(int64_t percent) { return static_cast<uint16_t>(std::clamp<int64_t>(percent, 0, 65535)); }

std::string WithoutLineEnd(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The command a line sends, as its replies' error texts name it.
std::string CommandVerb(const std::string& text) {
  std::string verb = WithoutLineEnd(text.substr(0, text.find(' ')));
  return verb.empty() ? "the empty line" : verb;
}

constexpr const char* kGreeting = "greeting";
constexpr const char* kEndOfData = "the end of the message";

}  // namespace

TPimSMTP::TPimSMTP() = default;
TPimSMTP::~TPimSMTP() = default;

void TPimSMTP::ConnectionFailed(int code, const std::string& text) {
  failed_ = true;
  // Before the first reply there is nothing to tell: the operation fails,
  // and the reason stays for the owner ("Connection refused"). A connection
  // that cannot be secured is told all the same: the user must learn why
  // (an untrusted certificate, a server that is no TLS server).
  reply_text_ = text;
  if (quiet_drop_) {
    connection_.Close();
    connected_ = false;
    return;
  }
  bool tls_failure = code == kSocketErrorTls || code == kSocketErrorCertificate;
  if (!reply_received_ && !tls_failure) return;
  ReportSmtpError(code);
}

void TPimSMTP::ReportSmtpError(int code) {
  failed_ = true;
  connection_.Close();
  connected_ = false;
  if (!quiet_failure_) FireError(code, reply_text_);
}

void TPimSMTP::ReportSmtpError() {
  int code = 0;
  ParseDecimalInteger(reply_code_, code);
  ReportSmtpError(code);
}

void TPimSMTP::SendCommand(const std::string& text) {
  Await(CommandVerb(text));
  connection_.Send(text, static_cast<int>(TimeOut));
}

void TPimSMTP::SendMasked(const std::string& text, const std::string& shown) {
  Await("AUTH");
  connection_.Send(text, shown + kLineEnd, static_cast<int>(TimeOut));
}

SmtpReplyLimit TPimSMTP::AwaitedLimit() const {
  if (awaited_ == kGreeting) return kSmtpGreetingLimit;
  if (awaited_ == "EHLO" || awaited_ == "HELO") return kSmtpEhloLimit;
  return kSmtpReplyLimit;
}

bool TPimSMTP::WithinLimit(size_t lines, size_t bytes) {
  const SmtpReplyLimit limit = AwaitedLimit();
  if (lines <= limit.lines && bytes <= limit.bytes) return true;
  std::string reply = awaited_ == kGreeting ? "The server's greeting" : "The server's reply to " + awaited_;
  if (lines > limit.lines)
    reply_text_ = reply + " has more than " + std::to_string(limit.lines) + " lines.";
  else
    reply_text_ = reply + " is larger than " + std::to_string(limit.bytes / 1024) + " KB.";
  ReportSmtpError(kSmtpErrorBadReply);
  return false;
}

void TPimSMTP::ReportSecurityError(const std::string& text) {
  reply_text_ = text;
  ReportSmtpError(kSmtpErrorSecurity);
}

bool TPimSMTP::ReadReply() {
  // One deadline for the whole reply: a server that trickles its bytes, or
  // sends continuation lines without end, is cut off all the same.
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(TimeOut);
  reply_lines_.clear();
  size_t reply_bytes = 0;
  for (;;) {
    std::string line;
    switch (connection_.ReadLine(line, deadline)) {
      case ReadOutcome::kTimedOut:
        reply_text_ = kReplyTimeoutText;
        ReportSmtpError(kSmtpErrorTimeout);
        return false;
      case ReadOutcome::kTooLong:
        reply_text_ = kReplyTooLongText;
        ReportSmtpError(kSmtpErrorBadReply);
        return false;
      case ReadOutcome::kDone:
        break;
    }
    reply_bytes += line.size();
    line = WithoutLineEnd(std::move(line));
    reply_received_ = true;
    if (!IsSmtpReplyLine(line)) {
      // Whatever follows could not be matched to the commands sent.
      reply_code_ = Trim(std::string_view(line).substr(0, std::min<size_t>(3, line.size())));
      reply_text_ = kReplyNotProtocolText;
      FireReceived(line);
      ReportSmtpError(kSmtpErrorBadReply);
      return false;
    }
    reply_lines_.push_back(line.size() > 4 ? line.substr(4) : "");
    if (!WithinLimit(reply_lines_.size(), reply_bytes)) return false;
    // "250-..." continues the reply; its last line counts.
    if (line.size() >= 4 && line[3] == '-') continue;
    reply_code_ = line.substr(0, 3);
    reply_text_ = line.size() > 3 ? Trim(std::string_view(line).substr(3, kReplyTextLength)) : "";
    FireReceived(line);
    return true;
  }
}

bool TPimSMTP::Expect(const char* code) {
  if (reply_code_ != code) failed_ = true;
  return reply_code_ == code;
}

bool TPimSMTP::Command(const std::string& command, const char* expected) {
  SendCommand(command);
  return ReadReply() && Expect(expected);
}

void TPimSMTP::Connect() {
  try {
    if (OpenSession() && (Auth != AuthSetting::kNone || TokenSource)) Authenticate();
  } catch (const TcpSocketError&) {
    failed_ = true;
  }
}

bool TPimSMTP::OpenSession() {
  int port = PortOrDefault(Port, 25);
  reply_received_ = false;
  pipelining_ = false;
  envelope_sent_ahead_.clear();
  TcpSocket& socket = connection_.NewSocket();
  failed_ = false;
  if (OnConnecting) OnConnecting(*this, socket);
  if (!connection_.Open(Host, port, IsDottedAddress(Host), ConnectTimeoutMs) ||
      (Security == ConnectionSecurity::kTls &&
       !connection_.StartTls(Host, ConnectTimeoutMs, CertificateHandlerFor(Host, port)))) {
    failed_ = true;
    return false;
  }
  Await(kGreeting);
  if (!ReadReply()) return false;
  if (!Expect("220")) {
    ReportSmtpError();
    return false;
  }
  if (!Greet()) return false;
  return Security != ConnectionSecurity::kStartTls || (StartTls(port) && Greet());
}

bool TPimSMTP::Greet() {
  extensions_.clear();
  pipelining_ = false;
  const std::string host = SingleLineArgument(LocalHostName());
  if (Command("EHLO " + host + kLineEnd, "250")) {
    extensions_.assign(reply_lines_.begin() + 1, reply_lines_.end());
    for (const std::string& extension : extensions_) {
      std::vector<std::string> words = SplitAtBlanks(UpperCase(extension));
      pipelining_ = pipelining_ || (!words.empty() && words[0] == "PIPELINING");
    }
    return true;
  }
  if (!connected_) return false;
  // A server that knows no EHLO still takes HELO, without extensions.
  if (reply_code_.empty() || reply_code_[0] != '5') {
    ReportSmtpError();
    return false;
  }
  failed_ = false;
  if (Command("HELO " + host + kLineEnd, "250")) return true;
  if (connected_) ReportSmtpError();
  return false;
}

bool TPimSMTP::StartTls(int port) {
  bool offered = false;
  for (const std::string& extension : extensions_) offered = offered || UpperCase(Trim(extension)) == "STARTTLS";
  if (!offered) {
    ReportSecurityError(kSmtpNoStartTlsText);
    return false;
  }
  if (!Command(std::string("STARTTLS") + kLineEnd, "220")) {
    if (connected_) ReportSmtpError();
    return false;
  }
  if (!connection_.StartTls(Host, ConnectTimeoutMs, CertificateHandlerFor(Host, port))) {
    failed_ = true;
    return false;
  }
  return true;
}

bool TPimSMTP::Authenticate() {
  if (TokenSource) return AuthenticateWithToken();
  if (!connection_.Secured() && !AllowAuthOverPlain) {
    ReportSecurityError(kSmtpAuthNeedsTlsText);
    return false;
  }
  const bool clear_text = !connection_.Secured();
  std::optional<SaslMechanism> mechanism = ChooseMechanism(Auth, SaslMechanismsOfExtensions(extensions_), clear_text);
  if (!mechanism) {
    ReportSecurityError(kSmtpNoAuthMechanismText);
    return false;
  }
  if (clear_text && SendsThePassword(*mechanism) && OnNote)
    OnNote(*this, "The password goes out with AUTH " + MechanismName(*mechanism) +
                      " over a connection that is not encrypted, as the account allows" +
                      (Auth == AuthSetting::kAuto ? ": the server offers no method that keeps it secret." : "."));
  if (RunMechanism(*mechanism)) return true;
  if (connected_) ReportSmtpError();
  return false;
}

bool TPimSMTP::AuthenticateWithToken() {
  if (!connection_.Secured()) {
    ReportSecurityError(kSmtpTokenNeedsTlsText);
    return false;
  }
  std::optional<OAuthMechanism> mechanism = TokenMechanism ? TokenMechanism : ChooseOAuthMechanism(SaslMechanismsOfExtensions(extensions_));
  if (!mechanism) {
    ReportSecurityError(kSmtpNoOAuthMechanismText);
    return false;
  }
  TokenLoginResult result = LogInWithToken(TokenSource, [&](const std::string& token, bool retry) {
    return ExchangeToken(*mechanism, token, retry);
  });
  switch (result.outcome) {
    case TokenLoginOutcome::kLoggedIn:
      return true;
    case TokenLoginOutcome::kNoToken:
      ReportSecurityError(result.error);
      return false;
    case TokenLoginOutcome::kRefused:
      ReportSmtpError();
      return false;
    case TokenLoginOutcome::kEnded:
      break;
  }
  return false;
}

TokenExchange TPimSMTP::ExchangeToken(OAuthMechanism mechanism, const std::string& token, bool retry) {
  const std::string response =
      SaslBase64(OAuthInitialResponse(mechanism, AuthUser, token, Host, PortOrDefault(Port, 25)));
  failed_ = false;  // the first try's refusal is not the outcome
  if (!SendAuth(mechanism, response, retry)) return TokenExchange::kEnded;
  std::string challenge;
  if (reply_code_ == "334") {
    // A challenge after the token is the server's reason for refusing it;
    // the answer fetches the refusal itself.
    challenge = DecodedChallenge();
    SendMasked(SaslBase64(OAuthErrorChallengeAnswer(mechanism)) + kLineEnd, kSmtpMaskedCredentials);
    if (!ReadReply()) return TokenExchange::kEnded;
  }
  if (Expect("235")) return TokenExchange::kAccepted;
  // 535, or Microsoft's 535 5.7.3 and the like; a 4xx is a passing trouble
  // of the server's that a new token does not cure.
  const bool about_credentials = reply_code_ == "535" || (reply_code_[0] == '5' && reply_text_.starts_with("5.7."));
  return about_credentials && FreshTokenMayHelp(challenge) ? TokenExchange::kTokenRefused : TokenExchange::kRefused;
}

bool TPimSMTP::SendAuth(OAuthMechanism mechanism, const std::string& response, bool closed_is_quiet) {
  const std::string command = "AUTH " + OAuthMechanismName(mechanism);
  quiet_drop_ = closed_is_quiet;
  bool read = false;
  try {
    if (command.size() + 1 + response.size() + 2 <= kMaxAuthLineBytes) {
      SendMasked(command + " " + response + kLineEnd, command + " " + kSmtpMaskedCredentials);
      read = ReadReply();
    } else {
      SendCommand(command + kLineEnd);
      read = ReadReply();
      // A refusal here came before the token went out: the mechanism's.
      if (read && reply_code_ == "334") {
        SendMasked(response + kLineEnd, kSmtpMaskedCredentials);
        read = ReadReply();
      }
    }
  } catch (const TcpSocketError&) {
    quiet_drop_ = false;
    if (!closed_is_quiet) throw;
    // A server may hang up after a refusal: the fresh token gets a new
    // connection, once.
    return OpenSession() && SendAuth(mechanism, response, false);
  }
  quiet_drop_ = false;
  return read;
}

bool TPimSMTP::RunMechanism(SaslMechanism mechanism) {
  const std::string masked = kSmtpMaskedCredentials;
  switch (mechanism) {
    case SaslMechanism::kPlain:
      SendMasked("AUTH PLAIN " + SaslBase64(PlainMessage(AuthUser, AuthPassword)) + kLineEnd, "AUTH PLAIN " + masked);
      return ReadReply() && Expect("235");
    case SaslMechanism::kLogin:
      if (!Command(std::string("AUTH LOGIN") + kLineEnd, "334")) return false;
      SendMasked(SaslBase64(AuthUser) + kLineEnd, masked);
      if (!ReadReply() || !Expect("334")) return false;
      SendMasked(SaslBase64(AuthPassword) + kLineEnd, masked);
      return ReadReply() && Expect("235");
    case SaslMechanism::kCramMd5:
      if (!Command(std::string("AUTH CRAM-MD5") + kLineEnd, "334")) return false;
      SendMasked(SaslBase64(CramMd5Response(AuthUser, AuthPassword, DecodedChallenge())) + kLineEnd, masked);
      return ReadReply() && Expect("235");
    case SaslMechanism::kScramSha256:
      return ScramExchange();
  }
  return false;
}

bool TPimSMTP::ScramExchange() {
  ScramSha256 scram(AuthUser, AuthPassword);
  SendMasked("AUTH SCRAM-SHA-256 " + SaslBase64(scram.ClientFirst()) + kLineEnd,
             "AUTH SCRAM-SHA-256 " + std::string(kSmtpMaskedCredentials));
  if (!ReadReply() || !Expect("334")) return false;
  std::optional<std::string> client_final = scram.ClientFinal(DecodedChallenge());
  if (!client_final) {
    ReportSecurityError(kSmtpUnreadableChallengeText);
    return false;
  }
  SendMasked(SaslBase64(*client_final) + kLineEnd, kSmtpMaskedCredentials);
  if (!ReadReply()) return false;
  // The server proves it knows the password before the exchange counts:
  // a server that cannot is not the one the account trusts.
  bool with_signature = reply_code_ == "334" || (reply_code_ == "235" && !DecodedChallenge().empty());
  if (!with_signature) return Expect("334");
  if (!scram.ServerSignatureMatches(DecodedChallenge())) {
    ReportSecurityError(kSmtpWrongServerSignatureText);
    return false;
  }
  if (reply_code_ == "235") return true;
  SendCommand(kLineEnd);
  return ReadReply() && Expect("235");
}

std::string TPimSMTP::DecodedChallenge() const {
  return reply_lines_.empty() ? "" : SaslDecodeBase64(Trim(reply_lines_.back()));
}

SmtpOutgoingMail TPimSMTP::PrepareMail(TPimMsg& message) {
  if (message.From.empty()) throw MimeError("\"From\" field not specified.");
  if (message.SendTo.empty()) throw MimeError("\"SendTo\" field not specified.");
  message.Date = FormatInternetDate(NowAsOleDate());

  ComposeSettings settings;
  settings.local_host_name = LocalHostName();
  settings.host = Host;
  settings.encode_progress_step = EncodeProgressStep;
  settings.events.OnEncodeStart = [this](const std::string& file_name, int64_t bytes_count) {
    if (OnEncodeStart) OnEncodeStart(*this, file_name, bytes_count);
  };
  settings.events.OnEncodeProgress = [this](int percent) {
    if (OnEncodeProgress) OnEncodeProgress(*this, PercentForEvent(percent));
  };
  settings.events.OnEncodeEnd = [this] {
    if (OnEncodeEnd) OnEncodeEnd(*this);
  };
  SmtpOutgoingMail mail;
  mail.lines = Compose(message, settings);
  mail.sender = SingleLineArgument(
      message.EnvelopeSender.empty() ? BareAddress(message.From, false) : message.EnvelopeSender);
  const std::string* lists[] = {&message.SendTo, &message.CC, &message.BCC};
  for (int i = 0; i < 3; ++i) mail.recipients[i] = ParseAddressList(*lists[i]);
  return mail;
}

SmtpSendResult TPimSMTP::SendMailReport(TPimMsg& message) {
  if (!connected_) throw MimeError("Not connected.");
  return SendPreparedMail(PrepareMail(message));
}

SmtpSendResult TPimSMTP::SendPreparedMail(const SmtpOutgoingMail& mail, const SmtpOutgoingMail* next) {
  if (!connected_) throw MimeError("Not connected.");
  if (OnBeforeSend) OnBeforeSend(*this);
  last_percent_ = 0;
  SmtpSendResult result;
  SmtpTransactionResult* transactions[] = {&result.to, &result.cc, &result.bcc};
  int last_list = -1;
  for (int i = 0; i < 3; ++i)
    if (!mail.recipients[i].empty()) last_list = i;
  for (int i = 0; i < 3; ++i) {
    *transactions[i] =
        Transaction(mail.sender, mail.recipients[i], mail.lines, FollowingEnvelope(mail, i, next), i == last_list);
    if (transactions[i]->step > 0) continue;
    if (transactions[i]->outcome == SmtpTransactionOutcome::kAccepted) {
      // Taken, and then the connection ended: what is left goes out over
      // the next one.
      result.ended_after_acceptance = true;
      for (int j = i + 1; j < 3; ++j)
        if (mail.recipients[j].empty()) transactions[j]->outcome = SmtpTransactionOutcome::kNoRecipients;
      if (i < last_list) return result;
      break;
    }
    // A time-out or a broken connection has been reported already.
    if (connected_) ReportSmtpError();
    return result;
  }
  if (last_percent_ < 100 && OnSendProgress) OnSendProgress(*this, 100);
  if (OnAfterSend) OnAfterSend(*this);
  result.sent = true;
  return result;
}

std::vector<std::string> TPimSMTP::FollowingEnvelope(const SmtpOutgoingMail& mail, int list,
                                                     const SmtpOutgoingMail* next) const {
  if (!pipelining_) return {};
  for (int i = list + 1; i < 3; ++i)
    if (!mail.recipients[i].empty()) return EnvelopeCommands(mail.sender, mail.recipients[i]);
  if (next)
    for (const std::vector<std::string>& recipients : next->recipients)
      if (!recipients.empty()) return EnvelopeCommands(next->sender, recipients);
  return {};
}

std::vector<std::string> TPimSMTP::EnvelopeCommands(const std::string& sender,
                                                    const std::vector<std::string>& recipients) {
  std::vector<std::string> envelope = {"MAIL FROM:<" + sender + ">" + kLineEnd};
  for (const std::string& recipient : recipients)
    envelope.push_back("RCPT TO:<" + SingleLineArgument(recipient) + ">" + kLineEnd);
  envelope.push_back(std::string("DATA") + kLineEnd);
  return envelope;
}

SmtpTransactionResult TPimSMTP::Transaction(const std::string& sender, const std::vector<std::string>& recipients,
                                            const std::vector<std::string>& lines,
                                            const std::vector<std::string>& following, bool last_list) {
  SmtpTransactionResult result;
  bool data_accepted = false;
  try {
    result.step = SendTransaction(sender, recipients, lines, following, last_list, data_accepted);
  } catch (const TcpSocketError&) {
    failed_ = true;
    result.step = -6;
  }
  if (recipients.empty()) {
    result.outcome = SmtpTransactionOutcome::kNoRecipients;
  } else {
    result.outcome = data_accepted ? SmtpTransactionOutcome::kAccepted : SmtpTransactionOutcome::kRefused;
    result.reply_code = reply_code_;
    result.reply_text = reply_text_;
  }
  return result;
}

int TPimSMTP::SendTransaction(const std::string& sender, const std::vector<std::string>& recipients,
                              const std::vector<std::string>& lines, const std::vector<std::string>& following,
                              bool last_list, bool& data_accepted) {
  if (recipients.empty()) return 1;
  std::vector<std::string> envelope = EnvelopeCommands(sender, recipients);
  const std::string rset = std::string("RSET") + kLineEnd;
  if (pipelining_) {
    // One write for the envelope and DATA, unless it went out already with
    // the data before; the replies come in order, and the first refusal
    // ends the transaction as it does one command at a time (the
    // connection is then closed, so the data is never sent).
    if (envelope_sent_ahead_.empty())
      connection_.SendAhead(envelope, static_cast<int>(TimeOut));
    else if (envelope_sent_ahead_ != envelope)
      throw MimeError("The mail sent ahead must be the next one sent.");
    envelope_sent_ahead_.clear();
    Await("MAIL");
    if (!ReadReply() || !Expect("250")) return -1;
    Await("RCPT");
    for (size_t i = 1; i + 1 < envelope.size(); ++i)
      if (!ReadReply() || !Expect("250")) return -2;
    Await("DATA");
    if (!ReadReply() || !Expect("354")) return -3;
  } else {
    if (!Command(envelope.front(), "250")) return -1;
    for (size_t i = 1; i + 1 < envelope.size(); ++i)
      if (!Command(envelope[i], "250")) return -2;
    if (!Command(envelope.back(), "354")) return -3;
  }
  // The line end before "." gives the message a last empty line. It goes
  // out with the data's last bytes; when pipelining, RSET and the envelope
  // of the transaction that follows go with it, so that one waits for no
  // round trip of its own.
  std::vector<std::string> after_data = {std::string(kLineEnd) + "." + kLineEnd};
  if (pipelining_) after_data.push_back(rset);
  after_data.insert(after_data.end(), following.begin(), following.end());
  if (!SendDataLines(lines, after_data)) {
    failed_ = true;
    return -6;
  }
  envelope_sent_ahead_ = following;
  Await(kEndOfData);
  if (!ReadReply() || !Expect("250")) return -4;
  data_accepted = true;
  if (last_list && OnMessageAccepted) OnMessageAccepted(*this);
  if (!ResetAfterAcceptance(rset)) return -5;
  last_percent_ = 100;
  if (OnSendProgress) OnSendProgress(*this, 100);
  return 1;
}

bool TPimSMTP::ResetAfterAcceptance(const std::string& rset) {
  // The message is the server's now: whatever RSET gets ends at most the
  // connection (a 421 from a server that takes so many messages per
  // connection, or one that just hangs up), never the message.
  quiet_failure_ = true;
  bool reset = false;
  try {
    if (!pipelining_) SendCommand(rset);
    else Await("RSET");
    reset = ReadReply() && reply_code_ == "250";
    if (!reset && connected_) ReportSmtpError();
  } catch (const TcpSocketError&) {
    failed_ = true;
  }
  quiet_failure_ = false;
  if (!reset) {
    connection_.Close();
    connected_ = false;
    envelope_sent_ahead_.clear();
  }
  return reset;
}

bool TPimSMTP::SendDataLines(const std::vector<std::string>& lines, const std::vector<std::string>& after_data) {
  int64_t threshold = SendProgressStep;
  std::string buffer;
  try {
    for (size_t i = 0; i < lines.size(); ++i) {
      buffer += lines[i];
      buffer += kLineEnd;
      if (buffer.size() >= kDataBufferBytes) {
        connection_.WriteData(buffer, static_cast<int>(TimeOut));
        buffer.clear();
      }
      last_percent_ = RoundedPercent(i + 1, lines.size());
      if (last_percent_ >= threshold) {
        if (OnSendProgress) OnSendProgress(*this, PercentForEvent(last_percent_));
        threshold += SendProgressStep;
      }
    }
    connection_.SendAhead(after_data, static_cast<int>(TimeOut), buffer);
  } catch (const TcpSocketError&) {
    return false;
  }
  return true;
}

void TPimSMTP::Quit() {
  // A server that took an envelope sent ahead waits for its data: what
  // follows would be read as the message. Closing drops the transaction.
  if (connected_ && envelope_sent_ahead_.empty()) {
    try {
      if (!Command(std::string("QUIT") + kLineEnd, "221") && connected_) ReportSmtpError();
    } catch (const TcpSocketError&) {
      failed_ = true;
    }
  }
  connection_.Close();
  connected_ = false;
  envelope_sent_ahead_.clear();
}

}  // namespace tw
