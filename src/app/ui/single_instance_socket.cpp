/*
 * Carries request numbers from a later start of the program to the running one over a local
 * socket. The later start calls Connect and then Send on a LocalSocketChannel; the running one
 * accepts connections in InstanceServer and passes each decoded request to its handler.
 */
#include "app/ui/single_instance_socket.h"

#include <QElapsedTimer>
#include <QThread>
#include <memory>

#include "app/ui/debug_log.h"

namespace tw {

InstanceServer::InstanceServer(std::string socket_path, RequestHandler handler, QObject* parent)
    : QObject(parent), socket_path_(std::move(socket_path)), handler_(std::move(handler)) {
  // Limits the socket to the current user; it has to be set before listen() to take effect.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

bool InstanceServer::Listen(std::string& error) {
  QString path = QString::fromStdString(socket_path_);
  // A socket file left by a crash would make listen() fail. The removal does not check for a live
  // server, so call this only once none has answered.
  QLocalServer::removeServer(path);
  if (server_.listen(path)) return true;
  error = socket_path_ + ": " + server_.errorString().toStdString();
  return false;
}

void InstanceServer::Accept() {
  // Takes all connections waiting, not just one per signal.
  while (QLocalSocket* connection = server_.nextPendingConnection()) {
    // Each connection has its own reader, kept alive by the handler below, so bytes from two
    // senders never mix.
    auto reader = std::make_shared<InstanceRequestReader>();
    connect(connection, &QLocalSocket::readyRead, this, [this, connection, reader] {
      QByteArray bytes = connection->readAll();
      for (int request : reader->Feed(bytes.toStdString())) {
        qCInfo(lcInstance) << "request" << request << "from a later start";
        handler_(request);
      }
    });
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
  }
}

LocalSocketChannel::LocalSocketChannel(std::string socket_path, int patience_ms)
    : socket_path_(std::move(socket_path)), patience_ms_(patience_ms) {}

LocalSocketChannel::~LocalSocketChannel() {
  if (socket_.state() == QLocalSocket::ConnectedState) {
    socket_.flush();
    socket_.disconnectFromServer();
    if (socket_.state() != QLocalSocket::UnconnectedState) socket_.waitForDisconnected(1000);
  }
}

bool LocalSocketChannel::Connect() {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    socket_.connectToServer(QString::fromStdString(socket_path_));
    if (socket_.waitForConnected(250)) return true;
    socket_.abort();
    // Checked after the attempt, so a patience of 0 still gives one try.
    if (waited.elapsed() >= patience_ms_) return false;
    QThread::msleep(100);
  }
}

bool LocalSocketChannel::Send(int request) {
  QByteArray line = QByteArray::fromStdString(InstanceRequestLine(request));
  if (socket_.write(line) != line.size()) return false;
  // The wait also returns false when nothing is left to write, hence the second test.
  return socket_.waitForBytesWritten(2000) || socket_.bytesToWrite() == 0;
}

}  // namespace tw
