// The two ends of the local socket between copies of the program on one home
// folder: the running copy's server, which turns each connection's lines into
// requests, and the channel a later start hands its request over with. The
// socket is for this user only (mode 0600, in the user's runtime folder).
#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <functional>
#include <string>

#include "app/single_instance.h"

namespace tw {

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  using RequestHandler = std::function<void(int request)>;
  InstanceServer(std::string socket_path, RequestHandler handler, QObject* parent = nullptr);

  // Starts listening. Call only while holding the home lock: any socket file
  // already there is then left from a copy that ended without removing it
  // (a crash) and is replaced. False (with the reason) when it cannot listen.
  bool Listen(std::string& error);

 private:
  void Accept();

  std::string socket_path_;
  RequestHandler handler_;
  QLocalServer server_;
};

class LocalSocketChannel : public InstanceChannel {
 public:
  // `patience_ms`: how long Connect keeps trying while the running copy is
  // still starting (it holds the lock before it listens).
  explicit LocalSocketChannel(std::string socket_path, int patience_ms = 5000);
  ~LocalSocketChannel() override;

  bool Connect() override;
  bool Send(int request) override;

 private:
  std::string socket_path_;
  int patience_ms_;
  QLocalSocket socket_;
};

}  // namespace tw
