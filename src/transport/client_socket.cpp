/*
 * Creates sockets whose four events are forwarded to their owner's SocketEventSink, and clears
 * those callbacks again.
 */
#include "transport/client_socket.h"

namespace tw {

// The callbacks hold `sink` by reference, so DetachClientSocket must run before the sink goes away
// if the socket may outlive it.
std::unique_ptr<TcpSocket> MakeClientSocket(SocketEventSink& sink) {
  auto socket = std::make_unique<TcpSocket>();
  socket->OnLookup = [&sink](TcpSocket& s) { sink.SocketLookup(s); };
  socket->OnConnected = [&sink](TcpSocket&) { sink.SocketConnected(); };
  socket->OnDisconnected = [&sink](TcpSocket&) { sink.SocketDisconnected(); };
  socket->OnError = [&sink](TcpSocket&, int code, const std::string& text) { sink.SocketFailed(code, text); };
  return socket;
}

void DetachClientSocket(TcpSocket* socket) {
  if (!socket) return;
  socket->OnLookup = nullptr;
  socket->OnConnected = nullptr;
  socket->OnDisconnected = nullptr;
  socket->OnError = nullptr;
}

}  // namespace tw
