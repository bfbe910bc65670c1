// Certificates made on the spot for TLS tests: a test CA that issues server
// certificates for chosen names and addresses and validity periods, and
// self-signed ones. Keys are EC P-256, quick to make. A certificate's PEM
// files are written where a test wants them (SSL_CERT_FILE, a server).
#pragma once

#include <string>
#include <vector>

namespace tw::testing {

struct TestCertificate {
  std::string certificate_pem;
  std::string key_pem;
  std::string sha256_fingerprint;  // "AB:CD:..."
};

// When a certificate is valid, in days from now.
struct Validity {
  int from_days = -1;
  int until_days = 30;
};

class TestCertificateAuthority {
 public:
  explicit TestCertificateAuthority(const std::string& name = "Tidewing Test CA");
  // A server certificate for `alt_names` ("DNS:mail.example", "IP:127.0.0.1").
  TestCertificate Issue(const std::vector<std::string>& alt_names, Validity validity = {}) const;
  const TestCertificate& Certificate() const { return own_; }

 private:
  std::string name_;
  TestCertificate own_;
};

// A certificate that signs itself, for `alt_names`.
TestCertificate SelfSignedCertificate(const std::vector<std::string>& alt_names);

// Writes `text` to `path`; throws when it cannot.
void WriteTextFile(const std::string& path, const std::string& text);

}  // namespace tw::testing
