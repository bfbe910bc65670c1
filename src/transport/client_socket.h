// The socket under a mail client: a fresh TcpSocket whose events go to the
// client that owns it, and is cut loose from that client before the client
// goes away. Shared by the POP3 and SMTP clients.
#pragma once

#include <memory>
#include <string>

#include "platform/tcp_socket.h"

namespace tw {

// Texts both mail clients give when a reply does not come in time or a reply
// line exceeds what they accept.
inline constexpr const char* kReplyTimeoutText = "A timeout has occured.";
inline constexpr const char* kReplyTooLongText = "The server sent a reply line that is too long.";

class SocketEventSink {
 public:
  virtual void SocketLookup(TcpSocket& socket) = 0;
  virtual void SocketConnected() = 0;
  virtual void SocketDisconnected() = 0;
  virtual void SocketFailed(int code, const std::string& text) = 0;

 protected:
  ~SocketEventSink() = default;
};

std::unique_ptr<TcpSocket> MakeClientSocket(SocketEventSink& sink);
// Stops the socket's events (the owner is being destroyed); null is fine.
void DetachClientSocket(TcpSocket* socket);

}  // namespace tw
