// The system's dial-up networking as the program sees it: the active dial-up
// connections, and hanging one of them up. The program never dials. The
// windowed program installs the system's service at start-up; until then,
// and wherever the system has none, the service is unavailable and every
// operation does nothing. User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct DialUpConnection {
  std::string handle;  // what the service needs to hang it up
  std::string name;    // the connection's name, for the user
};

struct DialUpListing {
  bool succeeded = false;
  std::vector<DialUpConnection> connections;
};

class DialUpService {
 public:
  virtual ~DialUpService() = default;
  // Whether the system offers dial-up networking at all.
  virtual bool Available() = 0;
  // The active dial-up connections; `succeeded` is false when the service
  // could not be asked.
  virtual DialUpListing ActiveConnections() = 0;
  // Hangs `connection` up; "" when done, else the service's error text.
  virtual std::string HangUp(const DialUpConnection& connection) = 0;
};

// A system without dial-up networking.
class NoDialUpService : public DialUpService {
 public:
  bool Available() override { return false; }
  DialUpListing ActiveConnections() override { return {}; }
  std::string HangUp(const DialUpConnection&) override { return {}; }
};

// The service in use; a NoDialUpService until another one is installed.
DialUpService& CurrentDialUpService();
// Installs `service` (not owned); nullptr goes back to no service.
void InstallDialUpService(DialUpService* service);

}  // namespace tw
