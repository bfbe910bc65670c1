// TPimSMTP with STARTTLS, SMTPS and AUTH against the real SMTP server of
// tests/peers (aiosmtpd, with its certificate from a test CA): every
// mechanism logs in with the right password and sends, and is refused with
// the server's reply with a wrong one; the password never goes out over
// clear text unless the account allows it.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "integration/peer_environment.h"
#include "platform/file_system.h"
#include "support/scoped_environment.h"
#include "transport/pim_smtp.h"

namespace tw {
namespace {

struct ErrorEvent {
  int code;
  std::string text;
};

class SmtpAuthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TW_REQUIRE_PEER(peer);
    std::random_device random;
    tag = std::to_string(random()) + std::to_string(random());
  }

  void Prepare(TPimSMTP& smtp, const std::string& port, ConnectionSecurity security, AuthSetting auth) {
    smtp.Host = "127.0.0.1";
    smtp.Port = port;
    smtp.Security = security;
    smtp.Auth = auth;
    smtp.AuthUser = peer.user;
    smtp.AuthPassword = peer.password;
    smtp.OnError = [this](TPimSMTP&, int code, const std::string& text) { errors.push_back({code, text}); };
  }

  TPimMsg Message(const std::string& label) const {
    TPimMsg message;
    message.From = "alice@example.org";
    message.SendTo = label + "-" + tag + "@example.org";
    message.Subject = "Sent with " + label;
    message.Text = {"Body"};
    return message;
  }

  // How many stored messages went to this test's addresses; waits a little
  // for the last one to be written.
  size_t Delivered(size_t expected) const {
    size_t count = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
      count = 0;
      for (const std::string& name : ListDirectory(peer.spool)) {
        std::string text;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0 &&
            ReadWholeFile(peer.spool + "/" + name, text) && text.find(tag) != std::string::npos)
          ++count;
      }
      if (count >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return count;
  }

  testing::SmtpPeer peer;
  testing::ScopedEnvironment ca_{"SSL_CERT_FILE", peer.ca_file};
  std::string tag;
  std::vector<ErrorEvent> errors;
};

TEST_F(SmtpAuthTest, EveryMechanismSendsWithTheRightPasswordAndIsRefusedWithAWrongOne) {
  struct Case {
    AuthSetting auth;
    ConnectionSecurity security;
  };
  const Case cases[] = {
      {AuthSetting::kPlain, ConnectionSecurity::kStartTls},   {AuthSetting::kLogin, ConnectionSecurity::kStartTls},
      {AuthSetting::kCramMd5, ConnectionSecurity::kStartTls}, {AuthSetting::kScramSha256, ConnectionSecurity::kStartTls},
      {AuthSetting::kAuto, ConnectionSecurity::kStartTls},    {AuthSetting::kAuto, ConnectionSecurity::kTls},
  };
  size_t sent = 0;
  for (const Case& c : cases) {
    std::string label = AuthSettingName(c.auth) + "-" + SecurityName(c.security);
    SCOPED_TRACE(label);
    errors.clear();
    std::string port = c.security == ConnectionSecurity::kTls ? peer.smtps_port : peer.submission_port;
    TPimSMTP smtp;
    Prepare(smtp, port, c.security, c.auth);
    smtp.Connect();
    ASSERT_TRUE(smtp.Connected()) << (errors.empty() ? "" : errors[0].text);
    EXPECT_TRUE(smtp.Secured());
    TPimMsg message = Message(label);
    EXPECT_TRUE(smtp.SendMail(message));
    smtp.Quit();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Delivered(++sent), sent);

    TPimSMTP wrong;
    Prepare(wrong, port, c.security, c.auth);
    wrong.AuthPassword = peer.password + "-not";
    wrong.Connect();
    EXPECT_FALSE(wrong.Connected());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 535);
    EXPECT_EQ(errors[0].text, "5.7.8 Authentication credentials invalid");
  }
}

TEST_F(SmtpAuthTest, PasswordNeverGoesOutOverClearTextUnlessAllowed) {
  TPimSMTP smtp;
  Prepare(smtp, peer.submission_port, ConnectionSecurity::kNone, AuthSetting::kPlain);
  smtp.Connect();
  EXPECT_FALSE(smtp.Connected());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kSmtpErrorSecurity);
  EXPECT_EQ(errors[0].text, kSmtpAuthNeedsTlsText);

  // Allowed: AUTH goes out, and this server, which takes nothing but EHLO
  // before STARTTLS, refuses it with its own reply.
  errors.clear();
  TPimSMTP allowed;
  Prepare(allowed, peer.submission_port, ConnectionSecurity::kNone, AuthSetting::kPlain);
  allowed.AllowAuthOverPlain = true;
  allowed.Connect();
  EXPECT_FALSE(allowed.Connected());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, 530);
}

}  // namespace
}  // namespace tw
