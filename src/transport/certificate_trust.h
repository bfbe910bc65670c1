// Who decides about a server certificate that does not verify against the
// system's CA store or the server's name. The program's own decider trusts
// the fingerprints the user accepted for good, remembered per server and
// port in TW35_TrustedCertificates.ini in the home folder, and asks the user
// (through the prompt interface) about any other: "Accept once", "Accept
// permanently" or "Reject"; a server whose remembered certificate has been
// replaced is asked about again. The command-line tool installs a decider
// that trusts one fingerprint given on its command line and nothing else.
//
// A certificate that verifies never comes here. The clients consult
// CurrentCertificateTrust(); installing another decider changes it for the
// whole process. User-interface thread only.
#pragma once

#include <string>

#include "platform/tls_stream.h"

namespace tw {

class CertificateTrust {
 public:
  virtual ~CertificateTrust() = default;
  // True to go on with the connection to host:port despite `problem`.
  virtual bool AcceptUnverified(const std::string& host, int port, const ServerCertificate& certificate,
                                const std::string& problem) = 0;
};

// Remembered fingerprints, then the user's answer.
class StoredCertificateTrust : public CertificateTrust {
 public:
  bool AcceptUnverified(const std::string& host, int port, const ServerCertificate& certificate,
                        const std::string& problem) override;
};

// Only a certificate with this SHA-256 fingerprint (any form that
// NormalizedFingerprint reads); with none, nothing that does not verify.
class FingerprintCertificateTrust : public CertificateTrust {
 public:
  explicit FingerprintCertificateTrust(const std::string& fingerprint)
      : fingerprint_(NormalizedFingerprint(fingerprint)) {}
  bool AcceptUnverified(const std::string& host, int port, const ServerCertificate& certificate,
                        const std::string& problem) override;

 private:
  std::string fingerprint_;
};

CertificateTrust& CurrentCertificateTrust();
// Installs `trust` (not owned); nullptr restores the program's own.
void InstallCertificateTrust(CertificateTrust* trust);

// The handler a client gives its TLS stream for a connection to host:port.
UnverifiedCertificateHandler CertificateHandlerFor(const std::string& host, int port);

// The store of accepted fingerprints.
std::string TrustedCertificatesFile();
// The fingerprint accepted for host:port, "" when none.
std::string TrustedFingerprint(const std::string& host, int port);
// Remembers `certificate` as the one accepted for host:port (replacing any
// other); false when the file could not be written or the host name could
// not be a section name.
bool RememberCertificate(const std::string& host, int port, const ServerCertificate& certificate);

}  // namespace tw
