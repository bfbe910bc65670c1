// A test fixture over the real SMTP server of tests/peers (aiosmtpd on
// 127.0.0.1), which stores every transaction in its spool: a message file and
// then its envelope. Each test sends to addresses carrying its own random tag
// and finds its own mail in the shared spool by that tag.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "integration/peer_environment.h"
#include "mime/pim_msg.h"
#include "platform/file_system.h"
#include "transport/pim_smtp.h"

namespace tw {

struct Delivery {
  std::string mail_from;
  std::vector<std::string> rcpt_tos;
  std::string content;
};

class SmtpSpoolFixture : public ::testing::Test {
 public:  // open to the helpers of the tests that use it
  void SetUp() override {
    TW_REQUIRE_PEER(peer);
    std::random_device random;
    tag = std::to_string(random()) + std::to_string(random());
  }

  // An address no other test uses, so that this test finds its own mail in
  // the shared spool.
  std::string Address(const std::string& local) const { return local + "-" + tag + "@example.org"; }

  // The stored transactions that name this test's tag, in arrival order;
  // waits (bounded) until `expected` of them are there.
  std::vector<Delivery> Deliveries(size_t expected) const {
    std::vector<Delivery> found;
    for (int attempt = 0; attempt < 50; ++attempt) {
      found.clear();
      for (const std::string& name : ListDirectory(peer.spool)) {
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
        std::string json_text, content;
        std::string base = peer.spool + "/" + name.substr(0, name.size() - 5);
        if (!ReadWholeFile(base + ".json", json_text) || !ReadWholeFile(base + ".eml", content)) continue;
        nlohmann::json envelope = nlohmann::json::parse(json_text);
        Delivery delivery{envelope["mail_from"], envelope["rcpt_tos"].get<std::vector<std::string>>(), content};
        bool ours = std::any_of(delivery.rcpt_tos.begin(), delivery.rcpt_tos.end(),
                                [&](const std::string& to) { return to.find(tag) != std::string::npos; });
        if (ours) found.push_back(delivery);
      }
      if (found.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return found;
  }

  void Open(TPimSMTP& smtp) {
    smtp.Host = "127.0.0.1";
    smtp.Port = peer.port;
    smtp.OnError = [this](TPimSMTP&, int code, const std::string& text) {
      errors.push_back(std::to_string(code) + " " + text);
    };
    smtp.Connect();
    ASSERT_TRUE(smtp.Connected());
    ASSERT_FALSE(smtp.Failed());
    // The test server lists PIPELINING: every transaction here is pipelined.
    EXPECT_TRUE(smtp.Pipelining());
  }

  TPimMsg Message() const {
    TPimMsg message;
    message.From = "\"Alice\" <" + Address("alice") + ">";
    message.SendTo = Address("to");
    message.Subject = "Spool test";
    message.Text = {"Hello,", "", "the end."};
    return message;
  }

  testing::SmtpPeer peer;
  std::string tag;
  std::vector<std::string> errors;
};

}  // namespace tw
