// TPimPOP, the POP3 client (RFC 1939) of the mail components: one object per
// connection. The owner sets the server, port, user and password, calls the
// operations in protocol order (Connect, Login, GetMessageCount, then any of
// RetrieveMsg, RetrieveMsgHeaders, GetUIDL, DeleteMsg, and Quit) and listens
// to the events. Every command waits for its reply; while it waits the event
// loop runs, so the owner's handlers may run in the middle of an operation
// and must only set flags. After Quit or an error report the connection is
// gone and the owner makes a new client for the next one.
//
// Errors are reported through OnError with a code (kPop3Error*, or the
// socket's code such as 10061 and 11001) and the text of the last reply; a
// socket error then also raises TcpSocketError out of the running operation
// (Connect catches it). Misuse raises MimeError ("Not connected.").
// User-interface thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mime/pim_msg.h"
#include "platform/tcp_socket.h"
#include "transport/client_socket.h"

namespace tw {

inline constexpr int kPop3ErrorLogin = 2001;
inline constexpr int kPop3ErrorQuit = 2002;
inline constexpr int kPop3ErrorDelete = 2003;
inline constexpr int kPop3ErrorRetrieve = 2004;
inline constexpr int kPop3ErrorStat = 2006;
inline constexpr int kPop3ErrorTimeout = -1;
// The server answered with a reply line too long to be one.
inline constexpr int kPop3ErrorBadReply = -2;

inline constexpr const char* kPop3MessageTooLargeText = "The message is larger than Tidewing can retrieve.";
// What OnSendTextToSocket shows for the PASS command: the password itself
// never leaves the client except towards the server.
inline constexpr const char* kPop3MaskedPassCommand = "PASS <PASSWORD>\r\n";

class TPimPOP : private SocketEventSink {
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

  // How long one reply may keep the client waiting, and how long one write
  // or the opening of the connection may take.
  int ReplyTimeoutMs = 90000;
  int StreamTimeoutMs = 10000;
  int ConnectTimeoutMs = 30000;
  // A retrieved message above this many bytes ends the retrieve with an error.
  uint64_t MaxMessageBytes = uint64_t{256} << 20;

  // Events.
  std::function<void(TPimPOP&)> OnConnect;
  std::function<void(TPimPOP&)> OnQuit;
  std::function<void(TPimPOP&, int error, const std::string& msg)> OnError;
  std::function<void(TPimPOP&, uint16_t msg_index)> OnBeforeRetrieve;
  std::function<void(TPimPOP&)> OnAfterRetrieve;
  std::function<void(TPimPOP&, uint16_t percent)> OnRetrieveProgress;
  std::function<void(TPimPOP&, uint16_t msg_index)> OnDelete;
  std::function<void(TPimPOP&, TcpSocket&)> OnLookup;
  std::function<void(TPimPOP&, TcpSocket&)> OnConnecting;
  std::function<void(TPimPOP&, const std::string&)> OnSendTextToSocket;
  std::function<void(TPimPOP&, const std::string&)> OnReceiveTextFromSocket;

  // Opens the connection and reads the greeting; on failure Failed() is set.
  void Connect();
  bool Login();
  // STAT; the count is then in MessageCount().
  void GetMessageCount();
  // The parsed message (the caller owns it), or nullptr when refused.
  std::unique_ptr<TPimMsg> RetrieveMsg(uint16_t n);
  std::unique_ptr<TPimMsg> RetrieveMsgHeaders(uint16_t n);
  // The server's identifier of message n, or "" (Failed() set) when refused.
  std::string GetUIDL(uint16_t n);
  void DeleteMsg(uint16_t n);
  void Quit();

  bool Connected() const { return connected_; }
  bool LoggedIn() const { return logged_in_; }
  bool Failed() const { return failed_; }
  bool TimedOut() const { return timed_out_; }
  const std::string& ReplyStatus() const { return reply_status_; }
  const std::string& ReplyText() const { return reply_text_; }
  uint16_t MessageCount() const { return message_count_; }
  const std::vector<std::string>& DeletedMsgNumbers() const { return deleted_msg_numbers_; }

 private:
  void SocketLookup(TcpSocket& socket) override;
  void SocketConnected() override;
  void SocketDisconnected() override;
  void SocketFailed(int code, const std::string& text) override;
  void SendCommand(const std::string& text);
  // Reads one reply up to its status line; `piece` gets the status line and
  // whatever followed it. False (the error reported) after a time-out or a
  // reply line too long to be one.
  bool ReadReply(std::string& piece);
  // The next piece of a multi-line reply, at most 1024 bytes.
  bool ReadNextPiece(std::string& piece);
  bool WaitAndRead(std::chrono::steady_clock::time_point deadline);
  void ReportTimeout();
  void ReportPopError(int code);
  void RequireConnection(const char* text) const;
  std::unique_ptr<TPimMsg> Retrieve(uint16_t n, const std::string& command);
  bool CollectMultilineReply(std::string& collected, int64_t size);

  std::unique_ptr<TcpSocket> socket_;
  std::string pending_;  // bytes received and not yet handed out
  bool connected_ = false;
  bool logged_in_ = false;
  bool failed_ = false;
  bool timed_out_ = false;
  std::string reply_status_;
  std::string reply_text_;
  uint16_t message_count_ = 0;
  std::vector<std::string> deleted_msg_numbers_;
};

}  // namespace tw
