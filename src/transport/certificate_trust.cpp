/*
 * Settles whether a connection goes on when its certificate did not verify. A client's TLS stream
 * calls the handler from CertificateHandlerFor, which passes the question to whichever decider is
 * current at that moment. The stored decider compares the fingerprint with the INI file, then asks
 * the user and may write the answer back. The shared state is that file and the installed_trust
 * pointer.
 */
#include "transport/certificate_trust.h"

#include "app/locations.h"
#include "app/user_prompt.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

constexpr const char* kFingerprintKey = "SHA256";

// One section per server: host names match without case already.
std::string ServerSection(const std::string& host, int port) { return host + ":" + std::to_string(port); }

// A bracket or line break in the name would break the section header of the INI file. For such a
// host nothing is stored or found, so the user is asked each time.
bool UsableSectionName(const std::string& name) { return name.find_first_of("[]\r\n") == std::string::npos; }

// Not owned: whoever installs a decider must keep it alive until another one or nullptr replaces
// it.
CertificateTrust* installed_trust = nullptr;

}  // namespace

bool StoredCertificateTrust::AcceptUnverified(const std::string& host, int port, const ServerCertificate& certificate,
                                              const std::string& problem) {
  std::string remembered = TrustedFingerprint(host, port);
  // Without the emptiness test, a server with nothing remembered would match a certificate that
  // carries no fingerprint. A remembered value that differs falls through to the question, marked
  // as changed.
  if (!remembered.empty() && remembered == certificate.sha256_fingerprint) return true;
  CertificateQuestion question;
  question.server = ServerSection(host, port);
  question.problem = problem;
  question.changed = !remembered.empty();
  question.subject = certificate.subject;
  question.issuer = certificate.issuer;
  question.valid_from = certificate.not_before;
  question.valid_until = certificate.not_after;
  question.sha256_fingerprint = certificate.sha256_fingerprint;
  switch (CurrentPrompt().AskCertificate(question)) {
    case CertificateAnswer::kAcceptPermanently:
      // A store that cannot be written still lets this connection go on:
      // the user has accepted it; the next one asks again.
      RememberCertificate(host, port, certificate);
      return true;
    case CertificateAnswer::kAcceptOnce:
      return true;
    case CertificateAnswer::kReject:
      break;
  }
  return false;
}

bool FingerprintCertificateTrust::AcceptUnverified(const std::string&, int, const ServerCertificate& certificate,
                                                   const std::string&) {
  return !fingerprint_.empty() && fingerprint_ == certificate.sha256_fingerprint;
}

CertificateTrust& CurrentCertificateTrust() {
  static StoredCertificateTrust stored;
  return installed_trust ? *installed_trust : stored;
}

void InstallCertificateTrust(CertificateTrust* trust) { installed_trust = trust; }

UnverifiedCertificateHandler CertificateHandlerFor(const std::string& host, int port) {
  // Host and port are captured by value because the handler outlives this call.
  return [host, port](const ServerCertificate& certificate, const std::string& problem) {
    return CurrentCertificateTrust().AcceptUnverified(host, port, certificate, problem);
  };
}

// Plain concatenation, so `home` has to end with a path separator.
std::string TrustedCertificatesFile() { return AppLocations().home + "TW35_TrustedCertificates.ini"; }

std::string TrustedFingerprint(const std::string& host, int port) {
  std::string section = ServerSection(host, port);
  if (!UsableSectionName(section)) return "";
  return NormalizedFingerprint(IniFile(TrustedCertificatesFile()).ReadString(section, kFingerprintKey, ""));
}

bool RememberCertificate(const std::string& host, int port, const ServerCertificate& certificate) {
  std::string section = ServerSection(host, port);
  // An empty fingerprint is refused because TrustedFingerprint would read it back as nothing
  // remembered.
  if (!UsableSectionName(section) || NormalizedFingerprint(certificate.sha256_fingerprint).empty()) return false;
  IniFile file(TrustedCertificatesFile());
  return file.WriteValues({{section, kFingerprintKey, certificate.sha256_fingerprint},
                           {section, "Subject", "\"" + certificate.subject + "\""},
                           {section, "ValidUntil", certificate.not_after}});
}

}  // namespace tw
