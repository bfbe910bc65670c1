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
#include "transport/command_text.h"
#include "transport/multiline_reply.h"

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPieceSize = 1024;
// RFC 5321 allows 512 bytes for a reply line.
constexpr size_t kMaxReplyLineBytes = 64 * 1024;
constexpr size_t kReplyTextLength = 64;
// DATA goes out in large writes: one send per line costs a round trip each.
constexpr size_t kDataBufferBytes = 64 * 1024;
constexpr const char* kLineEnd = "\r\n";

uint16_t PercentForEvent(int64_t percent) { return static_cast<uint16_t>(std::clamp<int64_t>(percent, 0, 65535)); }

}  // namespace

TPimSMTP::TPimSMTP() = default;
TPimSMTP::~TPimSMTP() { DetachClientSocket(socket_.get()); }

void TPimSMTP::SocketLookup(TcpSocket& socket) {
  if (OnLookup) OnLookup(*this, socket);
}

void TPimSMTP::SocketConnected() {
  connected_ = true;
  if (OnConnect) OnConnect(*this);
}

void TPimSMTP::SocketDisconnected() {
  connected_ = false;
  if (OnQuit) OnQuit(*this);
}

void TPimSMTP::SocketFailed(int code, const std::string& text) {
  failed_ = true;
  pending_.clear();
  // Before the first reply there is nothing to tell: the operation fails.
  if (!reply_received_) return;
  reply_text_ = text;
  ReportSmtpError(code);
}

void TPimSMTP::ReportSmtpError(int code) {
  failed_ = true;
  pending_.clear();
  if (socket_) socket_->Close();
  connected_ = false;
  if (OnError) OnError(*this, code, reply_text_);
}

void TPimSMTP::ReportSmtpError() {
  int code = 0;
  ParseDecimalInteger(reply_code_, code);
  ReportSmtpError(code);
}

void TPimSMTP::SendCommand(const std::string& text) {
  CurrentEventLoop().ProcessPendingEvents();
  if (!socket_) throw MimeError("Not connected.");
  socket_->Write(text, static_cast<int>(TimeOut));
  if (OnSendTextToSocket) OnSendTextToSocket(*this, text);
}

bool TPimSMTP::ReadReply() {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(TimeOut);
  for (;;) {
    size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // "250-..." continues the reply; any other complete line ends it, so a
      // garbled line fails on its code instead of keeping the client waiting.
      if (line.size() >= 4 && line[3] == '-') continue;
      reply_received_ = true;
      reply_code_ = Trim(std::string_view(line).substr(0, std::min<size_t>(3, line.size())));
      reply_text_ = line.size() > 3 ? Trim(std::string_view(line).substr(3, kReplyTextLength)) : "";
      if (OnReceiveTextFromSocket) OnReceiveTextFromSocket(*this, line);
      return true;
    }
    if (pending_.size() > kMaxReplyLineBytes) {
      reply_text_ = kReplyTooLongText;
      ReportSmtpError(kSmtpErrorBadReply);
      return false;
    }
    CurrentEventLoop().ProcessPendingEvents();
    if (!socket_) throw MimeError("Not connected.");
    if (!socket_->ReceiveSome(pending_, kPieceSize, deadline)) {
      reply_text_ = kReplyTimeoutText;
      ReportSmtpError(kSmtpErrorTimeout);
      return false;
    }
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
  int port = PortOrDefault(Port, 25);
  pending_.clear();
  reply_received_ = false;
  socket_ = MakeClientSocket(*this);
  failed_ = false;
  if (OnConnecting) OnConnecting(*this, *socket_);
  try {
    if (!socket_->Connect(Host, port, IsDottedAddress(Host), ConnectTimeoutMs)) {
      failed_ = true;
      return;
    }
    if (!ReadReply()) return;
    if (!Expect("220")) {
      ReportSmtpError();
      return;
    }
    if (!Command("HELO " + SingleLineArgument(LocalHostName()) + kLineEnd, "250") && connected_) ReportSmtpError();
  } catch (const TcpSocketError&) {
    failed_ = true;
  }
}

bool TPimSMTP::SendMail(TPimMsg& message) {
  if (!connected_) throw MimeError("Not connected.");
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
  std::vector<std::string> lines = Compose(message, settings);
  if (OnBeforeSend) OnBeforeSend(*this);

  std::string sender = SingleLineArgument(BareAddress(message.From, false));
  last_percent_ = 0;
  try {
    for (const std::string* list : {&message.SendTo, &message.CC, &message.BCC}) {
      if (SendTransaction(sender, ParseAddressList(*list), lines) > 0) continue;
      // A time-out or a broken connection has been reported already.
      if (connected_) ReportSmtpError();
      return false;
    }
  } catch (const TcpSocketError&) {
    failed_ = true;
    return false;
  }
  if (last_percent_ < 100 && OnSendProgress) OnSendProgress(*this, 100);
  if (OnAfterSend) OnAfterSend(*this);
  return true;
}

int TPimSMTP::SendTransaction(const std::string& sender, const std::vector<std::string>& recipients,
                              const std::vector<std::string>& lines) {
  if (recipients.empty()) return 1;
  if (!Command("MAIL FROM:<" + sender + ">" + kLineEnd, "250")) return -1;
  for (const std::string& recipient : recipients) {
    if (!Command("RCPT TO:<" + SingleLineArgument(recipient) + ">" + kLineEnd, "250")) return -2;
  }
  if (!Command(std::string("DATA") + kLineEnd, "354")) return -3;
  if (!SendDataLines(lines)) {
    failed_ = true;
    return -6;
  }
  // The line end before "." gives the message a last empty line.
  SendCommand(std::string(kLineEnd) + "." + kLineEnd);
  if (!ReadReply() || !Expect("250")) return -4;
  if (!Command(std::string("RSET") + kLineEnd, "250")) return -5;
  last_percent_ = 100;
  if (OnSendProgress) OnSendProgress(*this, 100);
  return 1;
}

bool TPimSMTP::SendDataLines(const std::vector<std::string>& lines) {
  int64_t threshold = SendProgressStep;
  std::string buffer;
  try {
    for (size_t i = 0; i < lines.size(); ++i) {
      buffer += lines[i];
      buffer += kLineEnd;
      if (buffer.size() >= kDataBufferBytes) {
        socket_->Write(buffer, static_cast<int>(TimeOut));
        buffer.clear();
      }
      last_percent_ = RoundedPercent(i + 1, lines.size());
      if (last_percent_ >= threshold) {
        if (OnSendProgress) OnSendProgress(*this, PercentForEvent(last_percent_));
        threshold += SendProgressStep;
      }
    }
    socket_->Write(buffer, static_cast<int>(TimeOut));
  } catch (const TcpSocketError&) {
    return false;
  }
  return true;
}

void TPimSMTP::Quit() {
  if (connected_) {
    try {
      if (!Command(std::string("QUIT") + kLineEnd, "221") && connected_) ReportSmtpError();
    } catch (const TcpSocketError&) {
      failed_ = true;
    }
  }
  if (socket_) socket_->Close();
  connected_ = false;
}

}  // namespace tw
