// The socket under a mail client: a fresh TcpSocket whose events go to the
// client that owns it, and is cut loose from that client before the client
// goes away. Shared by the POP3 and SMTP clients.
#pragma once

#include <memory>
#include <string>

#include "platform/tcp_socket.h"

namespace tw {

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
