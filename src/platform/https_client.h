// One HTTPS request and its answer, for the few web services a mail client
// talks to: an OAuth 2.0 token endpoint, an autoconfig file. Only https://
// addresses are fetched, the server's certificate is checked against the
// system's trusted roots (or the file named by SSL_CERT_FILE) and its name,
// redirects are followed only to https:// addresses, and both the time and
// the size of the answer are bounded, so a hostile or hanging server costs
// at most a clear error.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tw {

struct HttpsRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // must begin with https://
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent with POST
  int timeout_seconds = 20;
  std::size_t max_response_bytes = 1 << 20;
  int max_redirects = 3;
  // When set, every host of the request is reached at this numeric IPv4
  // address and port instead of where the system's lookup leads (the tests'
  // servers on 127.0.0.1); certificates are still checked against the names
  // in the addresses.
  std::string connect_address;
  int connect_port = 0;
};

struct HttpsResponse {
  bool received = false;  // an HTTP answer arrived (any status)
  int status = 0;         // the HTTP status, when received
  std::string content_type;
  std::string body;
  std::string error;  // why nothing usable arrived; empty when received
};

HttpsResponse SendHttpsRequest(const HttpsRequest& request);

// application/x-www-form-urlencoded text of `fields`, in order.
std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace tw
