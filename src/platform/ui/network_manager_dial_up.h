// The system's dial-up service on Linux: NetworkManager, asked over the
// system D-Bus. Its active connections of type gsm, cdma and pppoe, and
// bluetooth connections that use the dial-up profile (DUN), are the dial-up
// connections; hanging one up deactivates it. Without NetworkManager on the
// bus (or without a bus) the service is unavailable, which is decided once,
// when it is created. Needs the Qt application object; every call blocks
// for at most a few seconds. User-interface thread only.
#pragma once

#include <QDBusConnection>
#include <QString>

#include "platform/dial_up_service.h"

namespace tw {

class NetworkManagerDialUp : public DialUpService {
 public:
  // On the system bus.
  NetworkManagerDialUp();
  // On the bus at `bus_address` (a private bus in tests).
  explicit NetworkManagerDialUp(const QString& bus_address);
  ~NetworkManagerDialUp() override;

  bool Available() override { return available_; }
  DialUpListing ActiveConnections() override;
  std::string HangUp(const DialUpConnection& connection) override;

 private:
  void CheckAvailable();
  bool IsDialUp(const QString& active_path, const QString& type);

  QString private_connection_;  // the name to disconnect, for a bus of our own (set before bus_)
  QDBusConnection bus_;
  bool available_ = false;
};

}  // namespace tw
