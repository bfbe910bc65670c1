// Reading the spool of the test SMTP server (tests/peers), which stores every
// transaction as a message file and then its envelope. Tests send to
// addresses carrying their own random tag and find their own mail by it.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/file_system.h"

namespace tw::testing {

struct Delivery {
  std::string mail_from;
  std::vector<std::string> rcpt_tos;
  std::string content;
};

// The transactions in `spool` with a recipient naming `tag`, in listing
// order; waits (bounded) until `expected` of them are there.
inline std::vector<Delivery> SpoolDeliveries(const std::string& spool, const std::string& tag, size_t expected) {
  std::vector<Delivery> found;
  for (int attempt = 0; attempt < 50; ++attempt) {
    found.clear();
    for (const std::string& name : ListDirectory(spool)) {
      if (!name.ends_with(".json")) continue;
      std::string base = spool + "/" + name.substr(0, name.size() - 5);
      std::string json_text, content;
      if (!ReadWholeFile(base + ".json", json_text) || !ReadWholeFile(base + ".eml", content)) continue;
      nlohmann::json envelope = nlohmann::json::parse(json_text);
      Delivery delivery{envelope["mail_from"], envelope["rcpt_tos"].get<std::vector<std::string>>(), content};
      if (std::any_of(delivery.rcpt_tos.begin(), delivery.rcpt_tos.end(),
                      [&](const std::string& to) { return to.find(tag) != std::string::npos; }))
        found.push_back(delivery);
    }
    if (found.size() >= expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return found;
}

}  // namespace tw::testing
