// The events and the connected state that the POP3 and SMTP clients share:
// both hear their line connection the same way and pass it on to their owner
// as their own events, with the client itself as Sender. A client derives
// from MailClientEvents<itself>.
#pragma once

#include <functional>
#include <string>

#include "platform/tcp_socket.h"
#include "transport/line_connection.h"

namespace tw {

template <class Client>
class MailClientEvents : protected ConnectionEvents {
 public:
  std::function<void(Client&)> OnConnect;
  std::function<void(Client&)> OnQuit;
  std::function<void(Client&, int error, const std::string& msg)> OnError;
  std::function<void(Client&, TcpSocket&)> OnLookup;
  std::function<void(Client&, TcpSocket&)> OnConnecting;
  std::function<void(Client&, const std::string&)> OnSendTextToSocket;
  std::function<void(Client&, const std::string&)> OnReceiveTextFromSocket;

  bool Connected() const { return connected_; }

 protected:
  MailClientEvents() = default;
  ~MailClientEvents() = default;

  void ConnectionLookup(TcpSocket& socket) override {
    if (OnLookup) OnLookup(Self(), socket);
  }
  void ConnectionOpened() override {
    connected_ = true;
    if (OnConnect) OnConnect(Self());
  }
  void ConnectionClosed() override {
    connected_ = false;
    if (OnQuit) OnQuit(Self());
  }
  void ConnectionSent(const std::string& shown) override {
    if (OnSendTextToSocket) OnSendTextToSocket(Self(), shown);
  }
  void FireError(int code, const std::string& text) {
    if (OnError) OnError(Self(), code, text);
  }
  void FireReceived(const std::string& text) {
    if (OnReceiveTextFromSocket) OnReceiveTextFromSocket(Self(), text);
  }

  bool connected_ = false;

 private:
  Client& Self() { return static_cast<Client&>(*this); }
};

}  // namespace tw
