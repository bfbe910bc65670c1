// What happens to a server certificate that does not verify: the user is
// asked, a permanent yes is remembered per server and port in a private
// file, a remembered certificate passes without a question, a replaced one
// is asked about again; the command-line decider trusts only the fingerprint
// it was given, and whoever cannot ask rejects.
#include "transport/certificate_trust.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

ServerCertificate Certificate(char fill) {
  ServerCertificate certificate;
  certificate.subject = "CN=mail.example.org,O=Example";
  certificate.issuer = "CN=Example Private CA";
  certificate.not_before = "2026-01-01 00:00:00 UTC";
  certificate.not_after = "2027-01-01 00:00:00 UTC";
  std::string pairs;
  for (int i = 0; i < 32; ++i) pairs += std::string(i ? ":" : "") + fill + fill;
  certificate.sha256_fingerprint = pairs;
  return certificate;
}

class CertificateTrustTest : public testing::AppFixture {
 protected:
  bool Ask(const ServerCertificate& certificate, const std::string& host = "mail.example.org", int port = 995) {
    return CurrentCertificateTrust().AcceptUnverified(host, port, certificate, "self-signed certificate");
  }
};

TEST_F(CertificateTrustTest, PermanentAcceptanceIsRememberedPerServerAndPort) {
  const ServerCertificate first = Certificate('A');
  prompt_.certificate_answers = {CertificateAnswer::kAcceptPermanently};
  EXPECT_TRUE(Ask(first));
  ASSERT_EQ(prompt_.certificate_questions.size(), 1u);
  const CertificateQuestion& question = prompt_.certificate_questions[0];
  EXPECT_EQ(question.server, "mail.example.org:995");
  EXPECT_EQ(question.problem, "self-signed certificate");
  EXPECT_FALSE(question.changed);
  EXPECT_EQ(question.subject, first.subject);
  EXPECT_EQ(question.issuer, first.issuer);
  EXPECT_EQ(question.valid_from, first.not_before);
  EXPECT_EQ(question.valid_until, first.not_after);
  EXPECT_EQ(question.sha256_fingerprint, first.sha256_fingerprint);

  // The store is private to the user.
  struct stat info {};
  ASSERT_EQ(::stat(TrustedCertificatesFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(TrustedFingerprint("mail.example.org", 995), first.sha256_fingerprint);

  // The same certificate passes without a question; another port is another server.
  EXPECT_TRUE(Ask(first));
  EXPECT_EQ(prompt_.certificate_questions.size(), 1u);
  EXPECT_FALSE(Ask(first, "mail.example.org", 465));
  EXPECT_EQ(prompt_.certificate_questions.size(), 2u);

  // A replaced certificate is asked about again, and told as changed; a no
  // keeps the one accepted before.
  EXPECT_FALSE(Ask(Certificate('B')));
  ASSERT_EQ(prompt_.certificate_questions.size(), 3u);
  EXPECT_TRUE(prompt_.certificate_questions[2].changed);
  EXPECT_EQ(TrustedFingerprint("mail.example.org", 995), first.sha256_fingerprint);
}

TEST_F(CertificateTrustTest, AcceptOnceRemembersNothing) {
  prompt_.certificate_answers = {CertificateAnswer::kAcceptOnce, CertificateAnswer::kReject};
  EXPECT_TRUE(Ask(Certificate('C')));
  EXPECT_EQ(TrustedFingerprint("mail.example.org", 995), "");
  EXPECT_FALSE(Ask(Certificate('C')));
  EXPECT_EQ(prompt_.certificate_questions.size(), 2u);
}

TEST_F(CertificateTrustTest, WhoeverCannotAskRejects) {
  InstallPrompt(nullptr);  // the command-line tool's prompt
  EXPECT_FALSE(Ask(Certificate('D')));
  EXPECT_EQ(TrustedFingerprint("mail.example.org", 995), "");
}

TEST_F(CertificateTrustTest, CommandLineTrustsOnlyTheFingerprintItWasGiven) {
  const ServerCertificate remembered = Certificate('E');
  ASSERT_TRUE(RememberCertificate("mail.example.org", 995, remembered));
  std::string lower_case;
  for (char c : Certificate('F').sha256_fingerprint) lower_case += static_cast<char>(std::tolower(c));
  FingerprintCertificateTrust given(lower_case);
  InstallCertificateTrust(&given);
  EXPECT_TRUE(Ask(Certificate('F')));
  // Not even a certificate the windows remembered, and nobody is asked.
  EXPECT_FALSE(Ask(remembered));
  FingerprintCertificateTrust none("");
  InstallCertificateTrust(&none);
  EXPECT_FALSE(Ask(Certificate('F')));
  InstallCertificateTrust(nullptr);
  EXPECT_TRUE(prompt_.certificate_questions.empty());
}

TEST_F(CertificateTrustTest, ServerNamesThatCannotBeSectionsAreNeverRemembered) {
  EXPECT_FALSE(RememberCertificate("evil]\r\n[mail.example.org", 995, Certificate('A')));
  EXPECT_EQ(TrustedFingerprint("mail.example.org", 995), "");
  prompt_.certificate_answers = {CertificateAnswer::kAcceptPermanently};
  EXPECT_TRUE(Ask(Certificate('A'), "bad]host"));
  EXPECT_TRUE(IniFile(TrustedCertificatesFile()).ReadSections().empty());
}

}  // namespace
}  // namespace tw
