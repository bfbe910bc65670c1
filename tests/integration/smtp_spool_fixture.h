// A test fixture over the real SMTP server of tests/peers (aiosmtpd on
// 127.0.0.1), which stores every transaction in its spool: a message file and
// then its envelope. Each test sends to addresses carrying its own random tag
// and finds its own mail in the shared spool by that tag.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "integration/peer_environment.h"
#include "mime/pim_msg.h"
#include "platform/file_system.h"
#include "support/smtp_spool.h"
#include "transport/pim_smtp.h"

namespace tw {

using testing::Delivery;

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
  std::vector<Delivery> Deliveries(size_t expected) const { return testing::SpoolDeliveries(peer.spool, tag, expected); }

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
