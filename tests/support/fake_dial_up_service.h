// A dial-up service for tests: a list of active connections set by the test,
// a record of what was hung up, and an error to answer with. Installed as the
// program's service for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "platform/dial_up_service.h"

namespace tw::testing {

class FakeDialUpService : public DialUpService {
 public:
  FakeDialUpService() { InstallDialUpService(this); }
  ~FakeDialUpService() override { InstallDialUpService(nullptr); }
  FakeDialUpService(const FakeDialUpService&) = delete;
  FakeDialUpService& operator=(const FakeDialUpService&) = delete;

  bool Available() override { return available; }
  DialUpListing ActiveConnections() override {
    ++listings;
    return {listing_succeeds, active};
  }
  std::string HangUp(const DialUpConnection& connection) override {
    hung_up.push_back(connection.handle);
    return hang_up_error;
  }

  bool available = true;
  bool listing_succeeds = true;
  std::vector<DialUpConnection> active = {{"/ppp/1", "Provider"}};
  std::string hang_up_error;
  int listings = 0;
  std::vector<std::string> hung_up;
};

}  // namespace tw::testing
