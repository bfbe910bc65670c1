#include "transport/pim_pop.h"

#include <algorithm>
#include <thread>

#include "mime/mime_error.h"
#include "mime/server_text.h"
#include "mime/text_helpers.h"
#include "platform/event_loop.h"
#include "transport/command_text.h"
#include "transport/multiline_reply.h"

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPieceSize = 1024;
// What one read from the socket may take; the pieces handed on stay at
// kPieceSize, so progress events keep their rhythm.
constexpr size_t kReceiveBytes = 64 * 1024;
// RFC 1939 allows 512 bytes for a reply line; anything far past that is not
// a POP3 server talking.
constexpr size_t kMaxReplyLineBytes = 64 * 1024;
constexpr const char* kLineEnd = "\r\n";

std::string NumberText(uint16_t n) { return std::to_string(n); }

uint16_t ClampToUint16(int64_t value) { return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 65535)); }

}  // namespace

TPimPOP::TPimPOP() = default;
TPimPOP::~TPimPOP() { DetachClientSocket(socket_.get()); }

void TPimPOP::SocketLookup(TcpSocket& socket) {
  if (OnLookup) OnLookup(*this, socket);
}

void TPimPOP::SocketConnected() {
  connected_ = true;
  if (OnConnect) OnConnect(*this);
}

void TPimPOP::SocketDisconnected() {
  connected_ = false;
  if (OnQuit) OnQuit(*this);
}

void TPimPOP::SocketFailed(int code, const std::string& text) {
  reply_text_ = text;
  ReportPopError(code);
}

void TPimPOP::ReportPopError(int code) {
  failed_ = true;
  deleted_msg_numbers_.clear();
  pending_.clear();
  if (socket_) socket_->Close();
  connected_ = false;
  if (OnError) OnError(*this, code, reply_text_);
}

void TPimPOP::ReportTimeout() {
  timed_out_ = true;
  failed_ = true;
  reply_text_ = kReplyTimeoutText;
  ReportPopError(kPop3ErrorTimeout);
}

void TPimPOP::RequireConnection(const char* text) const {
  if (!connected_) throw MimeError(text);
}

void TPimPOP::SendCommand(const std::string& text) {
  CurrentEventLoop().ProcessPendingEvents();
  if (!socket_) throw MimeError("Not connected.");
  // Without pipelining, bytes still unread belong to no reply to come.
  pending_.clear();
  socket_->Write(text, StreamTimeoutMs);
  bool is_password = text.compare(0, 5, "PASS ") == 0;
  if (OnSendTextToSocket) OnSendTextToSocket(*this, is_password ? kPop3MaskedPassCommand : text);
}

bool TPimPOP::WaitAndRead(Clock::time_point deadline) {
  if (!socket_) throw MimeError("Not connected.");
  return socket_->ReceiveSome(pending_, kReceiveBytes, deadline);
}

bool TPimPOP::ReadReply(std::string& piece) {
  timed_out_ = false;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ReplyTimeoutMs);
  while (pending_.find('\n') == std::string::npos) {
    if (pending_.size() > kMaxReplyLineBytes) {
      reply_text_ = kReplyTooLongText;
      ReportPopError(kPop3ErrorBadReply);
      return false;
    }
    if (!WaitAndRead(deadline)) {
      ReportTimeout();
      return false;
    }
  }
  size_t line_end = pending_.find('\n') + 1;
  size_t size = std::max(line_end, std::min(kPieceSize, pending_.size()));
  piece.assign(pending_, 0, size);
  pending_.erase(0, size);
  std::string status_line = piece.substr(0, line_end - 1);
  reply_status_ = Trim(std::string_view(status_line).substr(0, 4));
  reply_text_ = status_line.size() > 4 ? Trim(std::string_view(status_line).substr(4)) : "";
  failed_ = reply_status_ == "-ERR";
  if (OnReceiveTextFromSocket) OnReceiveTextFromSocket(*this, piece);
  return true;
}

bool TPimPOP::ReadNextPiece(std::string& piece) {
  timed_out_ = false;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ReplyTimeoutMs);
  if (pending_.empty() && !WaitAndRead(deadline)) {
    ReportTimeout();
    return false;
  }
  size_t size = std::min(kPieceSize, pending_.size());
  piece.assign(pending_, 0, size);
  pending_.erase(0, size);
  if (OnReceiveTextFromSocket) OnReceiveTextFromSocket(*this, piece);
  return true;
}

void TPimPOP::Connect() {
  deleted_msg_numbers_.clear();
  message_count_ = 0;
  pending_.clear();
  int port = PortOrDefault(Port, 110);
  socket_ = MakeClientSocket(*this);
  if (OnConnecting) OnConnecting(*this, *socket_);
  failed_ = false;
  try {
    if (!socket_->Connect(Host, port, IsDottedAddress(Host), ConnectTimeoutMs)) {
      failed_ = true;
      return;
    }
    std::string greeting;
    ReadReply(greeting);
    logged_in_ = false;
  } catch (const TcpSocketError&) {
    failed_ = true;
  }
}

bool TPimPOP::Login() {
  RequireConnection("Invalid Op. Not connected.");
  std::string piece;
  SendCommand("USER " + SingleLineArgument(UserId) + kLineEnd);
  if (!ReadReply(piece)) return false;
  if (!failed_) {
    SendCommand("PASS " + SingleLineArgument(UserPasswd) + kLineEnd);
    if (!ReadReply(piece)) return false;
    if (!failed_) {
      logged_in_ = true;
      return true;
    }
  }
  ReportPopError(kPop3ErrorLogin);
  return false;
}

void TPimPOP::GetMessageCount() {
  std::string piece;
  SendCommand(std::string("STAT") + kLineEnd);
  if (!ReadReply(piece)) return;
  if (failed_) {
    ReportPopError(kPop3ErrorStat);
    return;
  }
  message_count_ = ClampToUint16(NthWordAsInteger(reply_text_, 1, 0));
}

std::unique_ptr<TPimMsg> TPimPOP::RetrieveMsg(uint16_t n) {
  return Retrieve(n, "RETR " + NumberText(n) + kLineEnd);
}

std::unique_ptr<TPimMsg> TPimPOP::RetrieveMsgHeaders(uint16_t n) {
  return Retrieve(n, "TOP " + NumberText(n) + " 0" + kLineEnd);
}

std::unique_ptr<TPimMsg> TPimPOP::Retrieve(uint16_t n, const std::string& command) {
  RequireConnection("Not connected.");
  if (OnBeforeRetrieve) OnBeforeRetrieve(*this, n);
  std::string piece;
  SendCommand("LIST " + NumberText(n) + kLineEnd);
  if (!ReadReply(piece)) return nullptr;
  int64_t size = NthWordAsInteger(reply_text_, 2, 100);
  SendCommand(command);
  if (!ReadReply(piece)) return nullptr;
  if (failed_) {
    ReportPopError(kPop3ErrorRetrieve);
    return nullptr;
  }
  std::string collected = std::move(piece);
  if (!CollectMultilineReply(collected, size)) return nullptr;
  auto message = std::make_unique<TPimMsg>();
  message->RawMail = MessageLinesOfReply(collected);
  collected = std::string();
  message->Size = size;
  message->ParseRawMail();
  if (GetUIDLsOnRetrieve) message->UIDL = GetUIDL(n);
  if (OnAfterRetrieve) OnAfterRetrieve(*this);
  return message;
}

bool TPimPOP::CollectMultilineReply(std::string& collected, int64_t size) {
  uint64_t whole = size > 0 ? static_cast<uint64_t>(size) : 1;
  int64_t threshold = RetrieveProgressStep;
  int64_t last_percent = 0;
  size_t end = FindReplyTerminator("", collected);
  while (end == std::string_view::npos) {
    std::string tail = collected.substr(collected.size() - std::min<size_t>(4, collected.size()));
    CurrentEventLoop().ProcessPendingEvents();
    std::string piece;
    if (!ReadNextPiece(piece)) return false;
    end = FindReplyTerminator(tail, piece);
    if (end != std::string_view::npos) end += collected.size();
    collected += piece;
    if (collected.size() > MaxMessageBytes) {
      reply_text_ = kPop3MessageTooLargeText;
      ReportPopError(kPop3ErrorRetrieve);
      return false;
    }
    last_percent = RoundedPercent(collected.size(), whole);
    if (last_percent >= threshold) {
      if (OnRetrieveProgress) OnRetrieveProgress(*this, ClampToUint16(last_percent));
      threshold += RetrieveProgressStep;
    }
  }
  // Whatever a server sends past the end belongs to no reply.
  collected.resize(end);
  pending_.clear();
  if (last_percent < 100 && OnRetrieveProgress) OnRetrieveProgress(*this, 100);
  return true;
}

std::string TPimPOP::GetUIDL(uint16_t n) {
  std::string piece;
  SendCommand("UIDL " + NumberText(n) + kLineEnd);
  if (!ReadReply(piece) || failed_) return "";
  size_t blank = reply_text_.find(' ');
  return blank == std::string::npos ? reply_text_ : reply_text_.substr(blank + 1);
}

void TPimPOP::DeleteMsg(uint16_t n) {
  RequireConnection("Not connected.");
  CurrentEventLoop().ProcessPendingEvents();
  std::string piece;
  SendCommand("DELE " + NumberText(n) + kLineEnd);
  if (!ReadReply(piece)) return;
  if (failed_) {
    ReportPopError(kPop3ErrorDelete);
    return;
  }
  deleted_msg_numbers_.push_back(NumberText(n));
  if (message_count_ > 0) --message_count_;
  if (OnDelete) OnDelete(*this, n);
}

void TPimPOP::Quit() {
  if (!connected_) return;
  std::string piece;
  SendCommand(std::string("QUIT") + kLineEnd);
  if (!ReadReply(piece)) return;
  if (failed_) {
    ReportPopError(kPop3ErrorQuit);
    return;
  }
  deleted_msg_numbers_.clear();
  pending_.clear();
  socket_->Close();
  CurrentEventLoop().ProcessPendingEvents();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace tw
