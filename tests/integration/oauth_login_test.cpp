// Logging in with an OAuth 2.0 access token against the real servers of
// tests/peers: Dovecot's oauth2 passdb and the SMTP server's XOAUTH2 and
// OAUTHBEARER, both asking the test authorization server (start-oauth)
// whether a token is active. Each mechanism logs in; an expired token is
// refreshed once and the login goes on; a refused refresh or a second
// refusal ends in one clear error, the source asked at most twice; without
// TLS the token is never asked for; and no log line holds a token.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "integration/peer_environment.h"
#include "platform/https_client.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "transport/account_clients.h"
#include "transport/pim_pop.h"
#include "transport/pim_smtp.h"

namespace tw {
namespace {

// Logs POP3 and SMTP clients in to running servers with tokens issued by the test authorization
// server. A test wraps a first token and a refresh function into a Source(), hands it to a client
// through Prepare() and lets it log in: POP3 in Login(), SMTP already in Connect(). The fixture
// records how the source was asked, which errors came and what was logged. TearDown() then
// searches the log for issued tokens, so a token has to come from IssueToken() to be covered by
// that search.
constexpr const char* kSignInAgainText = "Sign in again to the account 'Work': the provider refused the saved sign-in.";

// The three servers, and the two mail servers set up to take tokens.
struct OAuthMailPeers {
  // The three servers are separate processes, and a mail server may run without being set up for
  // tokens, so the two flags are checked besides the connections.
  testing::Pop3Peer pop3;
  testing::SmtpPeer smtp;
  testing::OAuthPeer oauth;
  bool pop3_takes_tokens = testing::EnvironmentValue("TIDEWING_TEST_POP3_OAUTH") == "yes";
  bool smtp_takes_tokens = testing::EnvironmentValue("TIDEWING_TEST_SMTP_OAUTH") == "yes";
  std::string Problem() const {
    for (const std::string& problem : {oauth.Problem(), pop3.Problem(), smtp.Problem()})
      if (!problem.empty()) return problem;
    // Checked last: with servers that run but take no tokens, the logins would fail for a reason
    // that has nothing to do with the clients.
    if (!pop3_takes_tokens || !smtp_takes_tokens)
      return "Dovecot or the SMTP server was started without the OAuth server: run through scripts/test";
    return "";
  }
};

struct ErrorEvent {
  int code;
  std::string text;
};

class OAuthLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TW_REQUIRE_PEER(peers);
    // One file for the three test CAs: the token endpoint's and the mail servers'.
    std::string cas;
    // The variable set below takes one file, so the certificates of all three authorities are
    // joined.
    for (const std::string* file : {&peers.oauth.ca_file, &peers.pop3.ca_file, &peers.smtp.ca_file})
      cas += testing::ReadTestFile(*file);
    testing::WriteTestFile(folder_.File("cas.pem"), cas);
    // Set only after the file is written, and before the first Control() call, which already needs
    // the authority of the OAuth server.
    ca_.emplace("SSL_CERT_FILE", folder_.File("cas.pem"));
  }

  // POST /control/NAME; the answer's body.
  std::string Control(const std::string& name, const std::string& form = "") {
    HttpsRequest request;
    request.method = "POST";
    request.url = peers.oauth.url + "/control/" + name;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = form;
    HttpsResponse response = SendHttpsRequest(request);
    // Does not end the test by itself: a failed request is reported here and the body, whatever it
    // holds, is still returned.
    EXPECT_TRUE(response.received && response.status == 200) << name << ": " << response.error;
    return response.body;
  }
  std::string IssueToken() {
    // The token is issued for the Dovecot test user, the same name that both Prepare() functions
    // give their client.
    std::string token = nlohmann::json::parse(Control("issue", FormEncode({{"user", peers.pop3.user}})))
                            .value("access_token", "");
    // Remembered so that the check at the end of the test can look for it in the log.
    issued.push_back(token);
    return token;
  }
  std::string ExpiredToken() {
    // Issued first and expired afterwards. The expire request names no token, so a token meant to
    // stay valid has to be issued after it.
    std::string token = IssueToken();
    Control("expire");
    return token;
  }

  // The source an account would have: `first` at first, then on a forced
  // refresh what `refresh` gives.
  AccessTokenSource Source(std::string first, std::function<AccessTokenResult()> refresh) {
    // Captures the first token and the refresh function by value, since the source outlives this
    // call; the fixture itself is captured by pointer to record the question.
    return [this, first, refresh](bool force_refresh) {
      asked.push_back(force_refresh);
      // An ordinary question gets the first token every time, even an expired one. Only a forced
      // refresh can change the outcome, which makes the sequence in asked meaningful.
      return force_refresh ? refresh() : AccessTokenResult{first, "", false};
    };
  }
  std::function<AccessTokenResult()> FreshToken() {
    // The token is issued when the refresh is asked for, not when the source is built, so an
    // expiry requested in between does not touch it.
    return [this] { return AccessTokenResult{IssueToken(), "", false}; };
  }

  // A template because the callbacks of the two clients take the client itself as their first
  // parameter and so differ in type.
  template <class Client>
  void Watch(Client& client) {
    client.OnError = [this](Client&, int code, const std::string& text) { errors.push_back({code, text}); };
    client.OnSendTextToSocket = [this](Client&, const std::string& text) { sent.push_back(text); };
    client.OnReceiveTextFromSocket = [this](Client&, const std::string& text) { received.push_back(text); };
  }
  void Prepare(TPimPOP& pop, ConnectionSecurity security, AccessTokenSource source) {
    pop.Host = "127.0.0.1";
    // TLS from the first byte has a port of its own. STLS and clear text share the other one,
    // since both start unencrypted.
    pop.Port = security == ConnectionSecurity::kTls ? peers.pop3.pop3s_port : peers.pop3.port;
    pop.UserId = peers.pop3.user;
    pop.Security = security;
    pop.TokenSource = std::move(source);
    Watch(pop);
  }
  void Prepare(TPimSMTP& smtp, ConnectionSecurity security, AccessTokenSource source) {
    smtp.Host = "127.0.0.1";
    smtp.Port = security == ConnectionSecurity::kTls ? peers.smtp.smtps_port : peers.smtp.submission_port;
    // SMTP logs in under the POP3 user's name, because that is the user the tokens are issued for.
    smtp.AuthUser = peers.pop3.user;
    smtp.Security = security;
    smtp.TokenSource = std::move(source);
    Watch(smtp);
  }

  // How many AUTH commands went out.
  size_t AuthCommandsSent() const {
    return static_cast<size_t>(
        std::count_if(sent.begin(), sent.end(), [](const std::string& text) { return text.starts_with("AUTH "); }));
  }

  // Everything the communication log was told: no token in it, and every
  // line of an AUTH exchange masked.
  void ExpectNoTokenInTheLog() const {
    // Looks at both directions, since a server could echo what it was sent. The mask is required
    // on AUTH lines even when no known token is in them.
    for (const std::vector<std::string>* texts : {&sent, &received}) {
      for (const std::string& text : *texts) {
        for (const std::string& token : issued) EXPECT_EQ(text.find(token), std::string::npos) << text;
        if (text.starts_with("AUTH ")) {
          EXPECT_TRUE(text.ends_with(" <CREDENTIALS>\r\n")) << text;
        }
      }
    }
  }

  // GoogleTest also runs this after a test has failed, so the log is checked for failed logins
  // too.
  void TearDown() override { ExpectNoTokenInTheLog(); }

  OAuthMailPeers peers;
  std::vector<std::string> issued;
  // One entry for each time a source was asked, true for a forced refresh: {false, true} is a
  // login that needed one refresh.
  std::vector<bool> asked;
  std::vector<ErrorEvent> errors;
  std::vector<std::string> sent;
  std::vector<std::string> received;

 private:
  testing::TempFolder folder_;
  // Declared after folder_ and therefore destroyed before it, so the variable does not outlast the
  // file it names. Optional, because the file's content is known only in SetUp().
  std::optional<testing::ScopedEnvironment> ca_;
};

TEST_F(OAuthLoginTest, EachMechanismLogsInToBothServersOverBothKindsOfTls) {
  for (OAuthMechanism mechanism : {OAuthMechanism::kOAuthBearer, OAuthMechanism::kXoauth2}) {
    for (ConnectionSecurity security : {ConnectionSecurity::kTls, ConnectionSecurity::kStartTls}) {
      SCOPED_TRACE(OAuthMechanismName(mechanism) + " " + SecurityName(security));
      sent.clear();
      asked.clear();
      TPimPOP pop;
      Prepare(pop, security, Source(IssueToken(), FreshToken()));
      pop.TokenMechanism = mechanism;
      pop.Connect();
      ASSERT_TRUE(pop.Connected()) << (errors.empty() ? "" : errors[0].text);
      ASSERT_TRUE(pop.Login()) << (errors.empty() ? "" : errors[0].text);
      // A command that works only after login; it shows that the server really opened the mailbox.
      pop.GetMessageCount();
      EXPECT_FALSE(pop.Failed());
      pop.Quit();

      TPimSMTP smtp;
      Prepare(smtp, security, Source(IssueToken(), FreshToken()));
      smtp.TokenMechanism = mechanism;
      smtp.Connect();
      // The SMTP client authenticates within Connect(), so being connected already means that the
      // token was accepted.
      ASSERT_TRUE(smtp.Connected()) << (errors.empty() ? "" : errors[0].text);
      TPimMsg message;
      message.From = "tidewing@example.org";
      message.SendTo = "oauth-test@example.org";
      message.Subject = "Sent with a token";
      message.Text = {"Body"};
      EXPECT_TRUE(smtp.SendMail(message));
      smtp.Quit();

      EXPECT_TRUE(errors.empty());
      // One ordinary question from each client and no refresh, since both tokens are valid.
      EXPECT_EQ(asked, (std::vector<bool>{false, false}));
      const std::string shown = "AUTH " + OAuthMechanismName(mechanism) + " <CREDENTIALS>\r\n";
      EXPECT_EQ(std::count(sent.begin(), sent.end(), shown), 2);
    }
  }
}

TEST_F(OAuthLoginTest, WhatTheServersListChoosesOAuthBearer) {
  TPimPOP pop;
  // TokenMechanism is left alone here, unlike in the test above, so the client has to choose from
  // what the server offers.
  Prepare(pop, ConnectionSecurity::kTls, Source(IssueToken(), FreshToken()));
  pop.Connect();
  ASSERT_TRUE(pop.Login()) << (errors.empty() ? "" : errors[0].text);
  pop.Quit();
  TPimSMTP smtp;
  Prepare(smtp, ConnectionSecurity::kStartTls, Source(IssueToken(), FreshToken()));
  smtp.Connect();
  ASSERT_TRUE(smtp.Connected()) << (errors.empty() ? "" : errors[0].text);
  smtp.Quit();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "AUTH OAUTHBEARER <CREDENTIALS>\r\n"), 2);
}

TEST_F(OAuthLoginTest, ExpiredTokenIsRefreshedOnceAndTheLoginGoesOn) {
  for (OAuthMechanism mechanism : {OAuthMechanism::kOAuthBearer, OAuthMechanism::kXoauth2}) {
    SCOPED_TRACE(OAuthMechanismName(mechanism));
    asked.clear();
    sent.clear();
    TPimPOP pop;
    Prepare(pop, ConnectionSecurity::kTls, Source(ExpiredToken(), FreshToken()));
    pop.TokenMechanism = mechanism;
    pop.Connect();
    ASSERT_TRUE(pop.Login()) << (errors.empty() ? "" : errors[0].text);
    pop.Quit();
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));

    asked.clear();
    // Only asked is cleared between the two clients. The sent lines go on adding up for the count
    // at the end of the round.
    TPimSMTP smtp;
    Prepare(smtp, ConnectionSecurity::kStartTls, Source(ExpiredToken(), FreshToken()));
    smtp.TokenMechanism = mechanism;
    smtp.Connect();
    ASSERT_TRUE(smtp.Connected()) << (errors.empty() ? "" : errors[0].text);
    EXPECT_FALSE(smtp.Failed());
    smtp.Quit();
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_TRUE(errors.empty());
    // Both servers kept the connection after the refusal: the second AUTH
    // went over it.
    EXPECT_EQ(AuthCommandsSent(), 4u);
  }
}

TEST_F(OAuthLoginTest, RefusedRefreshOrASecondRefusalIsOneErrorAndNoLoop) {
  struct Case {
    const char* name;
    bool refresh_refused;  // else the "fresh" token is expired too
  };
  for (const Case& c : {Case{"refresh refused", true}, Case{"refused twice", false}}) {
    SCOPED_TRACE(c.name);
    // Either the refresh itself fails, with a text for the user, or it succeeds with a token that
    // the server refuses again.
    auto refresh = [&]() -> AccessTokenResult {
      if (c.refresh_refused) return {"", kSignInAgainText, true};
      return {ExpiredToken(), "", false};
    };
    errors.clear();
    asked.clear();
    sent.clear();
    TPimPOP pop;
    Prepare(pop, ConnectionSecurity::kTls, Source(ExpiredToken(), refresh));
    pop.Connect();
    EXPECT_FALSE(pop.Login());
    EXPECT_FALSE(pop.Connected());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kPop3ErrorLogin);
    // A refused refresh reports the provider's message, which tells the user what to do. A second
    // refusal has only the server's answer to report.
    EXPECT_EQ(errors[0].text, c.refresh_refused ? kSignInAgainText : "[AUTH] Authentication failed.");
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    // Without a new token there is nothing to try again, so a refused refresh leaves a single AUTH
    // command.
    EXPECT_EQ(AuthCommandsSent(), c.refresh_refused ? 1u : 2u);

    errors.clear();
    asked.clear();
    sent.clear();
    TPimSMTP smtp;
    Prepare(smtp, ConnectionSecurity::kTls, Source(ExpiredToken(), refresh));
    smtp.Connect();
    EXPECT_FALSE(smtp.Connected());
    ASSERT_EQ(errors.size(), 1u);
    // The code follows the origin of the failure: the client's own one when no token could be had,
    // the server's reply 535 when it refused the second token.
    EXPECT_EQ(errors[0].code, c.refresh_refused ? kSmtpErrorSecurity : 535);
    EXPECT_EQ(errors[0].text, c.refresh_refused ? kSignInAgainText : "5.7.8 Authentication credentials invalid");
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_EQ(AuthCommandsSent(), c.refresh_refused ? 1u : 2u);
  }
}

TEST_F(OAuthLoginTest, WithoutTlsTheTokenIsNeitherAskedForNorSent) {
  TPimPOP pop;
  Prepare(pop, ConnectionSecurity::kNone, Source(IssueToken(), FreshToken()));
  pop.Connect();
  // POP3 may connect in clear text; the refusal comes in Login(). SMTP logs in while connecting,
  // so there the whole Connect() fails.
  ASSERT_TRUE(pop.Connected());
  EXPECT_FALSE(pop.Login());
  TPimSMTP smtp;
  Prepare(smtp, ConnectionSecurity::kNone, Source(IssueToken(), FreshToken()));
  smtp.Connect();
  EXPECT_FALSE(smtp.Connected());
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].code, kPop3ErrorSecurity);
  EXPECT_EQ(errors[0].text, kPop3TokenNeedsTlsText);
  EXPECT_EQ(errors[1].code, kSmtpErrorSecurity);
  EXPECT_EQ(errors[1].text, kSmtpTokenNeedsTlsText);
  // Stricter than not sending it: the source is not even asked, so no refresh can be set off for a
  // login that cannot take place.
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(AuthCommandsSent(), 0u);
}

TEST_F(OAuthLoginTest, AnOAuthAccountsClientsUseTheTokenNotThePassword) {
  AccountRecord account;
  account.AccountName = "Work";
  account.POP3Server = "127.0.0.1";
  account.POP3Port = peers.pop3.pop3s_port;
  account.POP3Security = "tls";
  account.SMTPServer = "127.0.0.1";
  account.SMTPPort = peers.smtp.submission_port;
  account.SMTPSecurity = "starttls";
  // Neither this setting nor the password may decide the login once Authentication is "oauth2".
  // The password is wrong on purpose, so a client that fell back to it would be refused.
  account.SMTPAuth = "none";
  account.UserID = peers.pop3.user;
  account.Password = "not-the-password";
  account.Authentication = "oauth2";
  std::string error;
  TPimPOP pop;
  // The clients are set up from the account record instead of by Prepare(), so Watch() has to be
  // called separately, before connecting, for the errors and log lines to be recorded.
  ASSERT_TRUE(ConfigurePop3Client(account, pop, error, Source(IssueToken(), FreshToken()))) << error;
  Watch(pop);
  pop.Connect();
  EXPECT_TRUE(pop.Login()) << (errors.empty() ? "" : errors[0].text);
  pop.Quit();
  TPimSMTP smtp;
  ASSERT_TRUE(ConfigureSmtpClient(account, smtp, error, Source(IssueToken(), FreshToken()))) << error;
  Watch(smtp);
  smtp.Connect();
  EXPECT_TRUE(smtp.Connected()) << (errors.empty() ? "" : errors[0].text);
  smtp.Quit();
  EXPECT_TRUE(errors.empty());
  // One AUTH command from each client, so both tokens were accepted at the first attempt.
  EXPECT_EQ(AuthCommandsSent(), 2u);
}

}  // namespace
}  // namespace tw
