// tidewing-cli accounts add with the security options, and pop3-probe
// against a POP3S server whose self-signed certificate only
// --trust-fingerprint can make acceptable; run as the real binary.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/ini_file.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"
#include "transport/scripted_server.h"
#include "transport/test_certificates.h"

namespace tw {
namespace {

using testing::CliRun;
using testing::ReadTestFile;
using testing::ScriptedConnection;
using testing::ScriptedServer;
using testing::WriteTestFile;

class CliTransportTest : public ::testing::Test {
 protected:
  CliRun Cli(const std::string& arguments, const std::string& input = "") {
    return testing::RunCli(TIDEWING_CLI, home_, folder_, arguments, input);
  }
  // Reads the file anew on each call, so it sees what the separate process has just written. The
  // fallback "(missing)" tells an absent key from one stored empty.
  std::string Key(const std::string& account, const std::string& key) {
    return IniFile(home_ + "/TW35_Accounts.ini").ReadString(account, key, "(missing)");
  }

  // Must stay declared before home_, whose initializer calls it: members are initialized in the
  // order of their declaration.
  testing::TempFolder folder_;
  std::string home_ = folder_.File("home");
};

TEST_F(CliTransportTest, AccountsAddStoresTheSecurityOptionsWithTheirUsualPorts) {
  // No port is given, so 995 and 587 below must follow from the security values. TLS is typed in
  // capitals to show that the stored value is lower case.
  CliRun run = Cli("accounts add Work --email a@example.org --pop3 pop.example.org --user a --smtp smtp.example.org "
                   "--pop3-security TLS --smtp-security starttls --smtp-auth scram-sha-256 --smtp-user a@example.org");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Key("Work", "POP3Security"), "tls");
  EXPECT_EQ(Key("Work", "POP3Port"), "995");
  EXPECT_EQ(Key("Work", "SMTPSecurity"), "starttls");
  EXPECT_EQ(Key("Work", "SMTPPort"), "587");
  EXPECT_EQ(Key("Work", "SMTPAuth"), "scram-sha-256");
  EXPECT_EQ(Key("Work", "SMTPUser"), "a@example.org");

  // Without the options nothing new is written.
  ASSERT_EQ(Cli("accounts add Plain --email b@example.org --pop3 pop.example.org --user b --smtp smtp.example.org")
                .exit_code,
            0);
  EXPECT_EQ(Key("Plain", "POP3Security"), "(missing)");
  EXPECT_EQ(Key("Plain", "SMTPAuth"), "(missing)");
  EXPECT_EQ(Key("Plain", "POP3Port"), "110");

  run = Cli("--json accounts");
  EXPECT_NE(run.out.find("\"smtp_auth\": \"scram-sha-256\""), std::string::npos) << run.out;
}

TEST_F(CliTransportTest, BadSecurityValuesAreRefusedAndWriteNothing) {
  const char* const bad[] = {"--pop3-security ssl", "--smtp-security yes", "--smtp-auth ntlm",
                             "--trust-fingerprint 12:34"};
  for (const char* option : bad) {
    SCOPED_TRACE(option);
    CliRun run = Cli(std::string("accounts add Work --email a@example.org --pop3 p.example.org --user a --smtp "
                                 "s.example.org ") +
                     option);
    EXPECT_EQ(run.exit_code, 2);
    // The message must name the option at fault: the text up to the first blank is cut out, so
    // "--pop3-security ssl" is searched for as "--pop3-security".
    EXPECT_NE(run.err.find(std::string(option).substr(0, std::string(option).find(' '))), std::string::npos) << run.err;
    // Email was valid in each case, so its absence shows that the whole account was held back and
    // not just the bad value.
    EXPECT_EQ(Key("Work", "Email"), "(missing)");
  }
}

TEST_F(CliTransportTest, Pop3ProbeAcceptsAnUnverifiedCertificateOnlyByTheGivenFingerprint) {
  testing::TestCertificate certificate = testing::SelfSignedCertificate({"IP:127.0.0.1"});
  // Replies are sent by position and the lines read are not checked. They fit a client that sends
  // CAPA, USER, PASS, STAT and UIDL in that order and then quits; a client that adds or drops a
  // command would get answers meant for another one.
  auto pop3s = [&certificate](ScriptedConnection& connection) {
    if (!connection.StartTls(certificate)) return;
    connection.Send("+OK ready\r\n");
    connection.ReadLine();
    connection.Send("+OK\r\nUSER\r\nUIDL\r\n.\r\n");
    connection.ReadLine();
    connection.Send("+OK\r\n");
    connection.ReadLine();
    connection.Send("+OK in\r\n");
    connection.ReadLine();
    connection.Send("+OK 1 100\r\n");
    connection.ReadLine();
    connection.Send("+OK\r\n1 uid-one\r\n.\r\n");
    connection.AnswerQuit("+OK bye\r\n");
  };
  struct Case {
    std::string option;
    int exit_code;
    std::string expected;
  };
  // A second certificate for the same address gives a well-formed fingerprint that belongs to
  // another certificate, so the middle case fails on the comparison and not on the format.
  std::string other = testing::SelfSignedCertificate({"IP:127.0.0.1"}).sha256_fingerprint;
  const Case cases[] = {
      {"", 1, "is not trusted: self-signed certificate"},
      {"--trust-fingerprint " + other, 1, "is not trusted: self-signed certificate"},
      {"--trust-fingerprint " + certificate.sha256_fingerprint, 0, "1 uid-one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    ScriptedServer server(pop3s);
    std::string port = std::to_string(server.Port());
    // The port is part of the account name, which ties the probe below to this account and keeps
    // cases on different ports apart in the shared home. Given after the host, it also takes the
    // place of the usual 995.
    Cli("accounts add S" + port + " --email a@example.org --pop3 127.0.0.1:" + port +
            " --user a --smtp 127.0.0.1 --pop3-security tls --password-stdin",
        "pw\n");
    CliRun run = Cli(c.option + " pop3-probe S" + port);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    // The expected text may be in either stream, depending on success or failure, so both are
    // searched.
    EXPECT_NE((run.out + run.err).find(c.expected), std::string::npos) << run.out << run.err;
  }
}

}  // namespace
}  // namespace tw
