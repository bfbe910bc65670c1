// The HTTPS client against the tests' own HTTPS server (the OAuth peer):
// what it fetches, and that an untrusted certificate, a plain http://
// address, an oversized answer and a server that never answers each end in
// a clear error.
#include "platform/https_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "integration/peer_environment.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

// Runs its tests against the peer server. A test points SSL_CERT_FILE at a CA file before it
// sends, since that decides which certificates are accepted.
class HttpsClientTest : public ::testing::Test {
 protected:
  void SetUp() override { TW_REQUIRE_PEER(peer_); }

  HttpsResponse Get(const std::string& path) {
    HttpsRequest request;
    request.url = peer_.url + path;
    request.timeout_seconds = 10;
    return SendHttpsRequest(request);
  }

  testing::OAuthPeer peer_;
};

TEST_F(HttpsClientTest, FetchesFromAServerTheTrustedCaSigned) {
  testing::ScopedEnvironment ca("SSL_CERT_FILE", peer_.ca_file);
  HttpsResponse response = Get("/control/stats");
  ASSERT_TRUE(response.received) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_NE(response.content_type.find("application/json"), std::string::npos);
  EXPECT_NE(response.body.find("\"introspect\""), std::string::npos);

  HttpsResponse missing = Get("/no-such-page");
  // received tells that an answer came, not that it was a success: a 404 sets it too, so callers
  // must also look at status.
  ASSERT_TRUE(missing.received) << missing.error;
  EXPECT_EQ(missing.status, 404);
}

TEST_F(HttpsClientTest, PostsAForm) {
  testing::ScopedEnvironment ca("SSL_CERT_FILE", peer_.ca_file);
  HttpsRequest request;
  request.method = "POST";
  request.url = peer_.url + "/control/issue";
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  // FormEncode turns the pair into user=bob, the form that the Content-Type above announces to the
  // server.
  request.body = FormEncode({{"user", "bob"}});
  HttpsResponse response = SendHttpsRequest(request);
  ASSERT_TRUE(response.received) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_NE(response.body.find("\"access_token\""), std::string::npos);
}

TEST_F(HttpsClientTest, RefusesACertificateNoTrustedCaSigned) {
  // A CA file that holds no certificate: the test CA is not trusted.
  testing::TempFolder folder;
  std::string empty_ca = folder.Path() + "/none.pem";
  // Opening for writing creates the file with nothing in it, so the path is valid and only the
  // trust is lacking.
  FILE* file = std::fopen(empty_ca.c_str(), "w");
  std::fclose(file);
  testing::ScopedEnvironment ca("SSL_CERT_FILE", empty_ca);
  HttpsResponse response = Get("/control/stats");
  EXPECT_FALSE(response.received);
  EXPECT_FALSE(response.error.empty());
}

TEST_F(HttpsClientTest, StopsReadingAnAnswerOverItsLimit) {
  testing::ScopedEnvironment ca("SSL_CERT_FILE", peer_.ca_file);
  HttpsRequest request;
  request.url = peer_.url + "/control/stats";
  // 16 bytes are fewer than the statistics answer holds. Going over the limit fails the whole
  // request, so received is false although the server replied.
  request.max_response_bytes = 16;
  HttpsResponse response = SendHttpsRequest(request);
  EXPECT_FALSE(response.received);
  EXPECT_NE(response.error.find("larger than expected"), std::string::npos) << response.error;
}

TEST(HttpsClient, FetchesOnlyHttpsAddresses) {
  // The last address has no scheme at all. Checking the error text, and not just the failure,
  // tells a refusal by scheme from a connection that merely failed.
  for (const char* url : {"http://127.0.0.1:1/", "file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1"}) {
    HttpsRequest request;
    request.url = url;
    HttpsResponse response = SendHttpsRequest(request);
    EXPECT_FALSE(response.received) << url;
    EXPECT_NE(response.error.find("Only https://"), std::string::npos) << url;
  }
}

TEST(HttpsClient, GivesUpOnAServerThatNeverAnswers) {
  // A listener whose connections are accepted by the kernel but never read.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, so the kernel picks a free one; getsockname then reads it back for
  // the URL.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The kernel completes connections into this backlog without accept, so the client connects and
  // then waits for a TLS reply that never comes.
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

  HttpsRequest request;
  request.url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  request.timeout_seconds = 1;
  HttpsResponse response = SendHttpsRequest(request);
  ::close(listener);
  EXPECT_FALSE(response.received);
  EXPECT_FALSE(response.error.empty());
}

TEST(FormEncode, EscapesEverythingButTheUnreservedCharacters) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string expected;
  };
  // Space becomes %20, not +. In a&b=c+d~e the separators and the plus are escaped while ~ stays,
  // so the value cannot split into further fields. UTF-8 is escaped byte by byte: C3 A9 gives
  // %C3%A9.
  const Case cases[] = {
      {{}, ""},
      {{{"grant_type", "refresh_token"}}, "grant_type=refresh_token"},
      {{{"a", "b c"}, {"redirect_uri", "http://127.0.0.1:5/"}}, "a=b%20c&redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2F"},
      {{{"x", "a&b=c+d~e"}}, "x=a%26b%3Dc%2Bd~e"},
      {{{"t", "\xC3\xA9"}}, "t=%C3%A9"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormEncode(c.fields), c.expected);
}

}  // namespace
}  // namespace tw
