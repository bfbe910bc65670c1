// The sign-in flow up to the token exchange, without a provider: the test
// reads the redirect address and state from the authorization address and
// plays the browser's return itself. The token endpoint is a socket of the
// test's own, so it can tell whether the flow ever tried to exchange a code.
#include "transport/oauth_sign_in.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/system_shell.h"
#include "support/temp_folder.h"
#include "transport/test_browser.h"

namespace tw {
namespace {

// A TCP port that accepts connections and counts them, never answering.
class SilentEndpoint {
 public:
  SilentEndpoint() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentEndpoint() { ::close(fd_); }
  int Port() const { return port_; }
  int Accepted() {
    int count = 0;
    for (int fd; (fd = ::accept(fd_, nullptr, nullptr)) >= 0; ++count) ::close(fd);
    return count;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::string QueryValue(const std::string& address, const std::string& name) {
  for (const auto& [key, value] : ParseQueryText(address.substr(address.find('?') + 1))) {
    if (key == name) return value;
  }
  return "";
}

class OAuthSignInTest : public ::testing::Test {
 protected:
  OAuthSignInTest() {
    provider_.name = "Example";
    provider_.authorization_endpoint = "https://login.example.org/authorize";
    provider_.token_endpoint = "https://127.0.0.1:" + std::to_string(token_endpoint_.Port()) + "/token";
    provider_.scopes = {"mail", "offline_access"};
    provider_.client_id = "client-1";
    options_.open_browser = false;
    options_.login_hint = "jo@example.org";
  }
  void TearDown() override {
    if (browser_.joinable()) browser_.join();
  }
  // Answers the authorization address with `query` after "?"; "STATE"
  // in it stands for the sign-in's state.
  void ReturnFromProvider(std::string query) {
    options_.show_address = [this, query](const std::string& address) mutable {
      shown_ = address;
      std::string::size_type at = query.find("STATE");
      if (at != std::string::npos) query.replace(at, 5, QueryValue(address, "state"));
      std::string redirect = QueryValue(address, "redirect_uri") + "?" + query;
      browser_ = std::thread([this, redirect] {
        std::string location, error;
        testing::BrowserGet(redirect, page_, location, error);
      });
    };
  }

  SilentEndpoint token_endpoint_;
  OAuthProvider provider_;
  SignInOptions options_;
  std::string shown_, page_;
  std::thread browser_;
};

TEST_F(OAuthSignInTest, TheAuthorizationAddressCarriesEveryField) {
  std::string address = AuthorizationAddress(provider_, "http://127.0.0.1:4321/", "st", "ch", "jo+x@example.org");
  EXPECT_EQ(address,
            "https://login.example.org/authorize?response_type=code&client_id=client-1&redirect_uri=http%3A%2F%2F"
            "127.0.0.1%3A4321%2F&scope=mail%20offline_access&state=st&code_challenge=ch&code_challenge_method=S256&"
            "login_hint=jo%2Bx%40example.org");
  provider_.authorization_endpoint = "https://login.example.org/authorize?tenant=a";
  EXPECT_EQ(AuthorizationAddress(provider_, "r", "s", "c", "").rfind("https://login.example.org/authorize?tenant=a&"
                                                                     "response_type=code&",
                                                                     0),
            0u);
}

TEST_F(OAuthSignInTest, EachSignInHasItsOwnStateChallengeAndPort) {
  ReturnFromProvider("error=access_denied&state=STATE");
  SignInWithBrowser(provider_, options_);
  browser_.join();
  std::string first = shown_;
  SignInWithBrowser(provider_, options_);
  for (const char* name : {"state", "code_challenge", "redirect_uri"}) {
    EXPECT_NE(QueryValue(first, name), QueryValue(shown_, name)) << name;
  }
  EXPECT_EQ(QueryValue(shown_, "code_challenge").size(), 43u);
  EXPECT_EQ(QueryValue(shown_, "redirect_uri").rfind("http://127.0.0.1:", 0), 0u);
}

TEST_F(OAuthSignInTest, WithoutAClientIdNothingStarts) {
  provider_.client_id.clear();
  bool shown = false;
  options_.show_address = [&](const std::string&) { shown = true; };
  SignInResult result = SignInWithBrowser(provider_, options_);
  EXPECT_EQ(result.status, SignInStatus::kFailed);
  EXPECT_EQ(result.error, kNoClientIdText);
  EXPECT_FALSE(shown);
}

TEST_F(OAuthSignInTest, AnAddressThatIsNotHttpsIsRefused) {
  provider_.authorization_endpoint = "http://login.example.org/authorize";
  SignInResult result = SignInWithBrowser(provider_, options_);
  EXPECT_EQ(result.status, SignInStatus::kFailed);
  EXPECT_NE(result.error.find("https://"), std::string::npos);
}

TEST_F(OAuthSignInTest, AForeignStateEndsTheSignInWithoutExchangingTheCode) {
  ReturnFromProvider("code=stolen&state=not-ours");
  SignInResult result = SignInWithBrowser(provider_, options_);
  browser_.join();
  EXPECT_EQ(result.status, SignInStatus::kFailed);
  EXPECT_NE(result.error.find("does not belong to this sign-in"), std::string::npos) << result.error;
  EXPECT_EQ(token_endpoint_.Accepted(), 0);
}

TEST_F(OAuthSignInTest, ADeclinedSignInSaysSo) {
  ReturnFromProvider("error=access_denied&error_description=The+user+declined.&state=STATE");
  SignInResult result = SignInWithBrowser(provider_, options_);
  browser_.join();
  EXPECT_EQ(result.status, SignInStatus::kFailed);
  EXPECT_EQ(result.error, "The sign-in to Example was declined (access_denied): The user declined.");
  EXPECT_NE(page_.find(kRedirectPageText), std::string::npos);
  EXPECT_EQ(token_endpoint_.Accepted(), 0);
}

TEST_F(OAuthSignInTest, ASignInRunsOutOfTime) {
  options_.limits.total_seconds = 1;
  SignInResult result = SignInWithBrowser(provider_, options_);
  EXPECT_EQ(result.status, SignInStatus::kFailed);
  EXPECT_EQ(result.error, "No answer came from the browser within 1 minute; the sign-in to Example was stopped.");
}

// The browser gets the address as one argument; Cancel ends the wait.
TEST_F(OAuthSignInTest, TheBrowserIsOpenedWithTheAddressAndCancelStopsTheWait) {
  testing::TempFolder folder;
  std::string record = folder.File("arguments");
  std::string script = folder.File("opener");
  testing::WriteTestFile(script, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " + record + ".part && mv " + record +
                                     ".part " + record + "\n");
  ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
  std::string previous = SetDesktopOpener(script);
  options_.open_browser = true;
  options_.show_address = [&](const std::string& address) { shown_ = address; };
  options_.cancelled = [&] { return !testing::ReadTestFile(record).empty(); };
  SignInResult result = SignInWithBrowser(provider_, options_);
  SetDesktopOpener(previous);
  EXPECT_EQ(result.status, SignInStatus::kCancelled);
  EXPECT_EQ(testing::ReadTestFile(record), "1|" + shown_ + "|");
}

}  // namespace
}  // namespace tw
