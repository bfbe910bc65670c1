// tidewing-cli accounts add --oauth and accounts sign-in against the tests'
// authorization server, run as the real binary: the test reads the address
// the tool prints and plays the browser; the tool waits for the redirect.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "app/locations.h"
#include "integration/peer_environment.h"
#include "platform/ini_file.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "transport/account_store.h"
#include "transport/oauth_providers.h"
#include "transport/test_browser.h"

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the tool
// sees the variables the fixture sets.
extern char** environ;

namespace tw {
namespace {

struct CliRun {
  int exit_code = -1;
  std::string out, err;
  testing::BrowserVisit visit;
};

class CliAccountSignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Defines two providers for the tool. Test points at the peer and carries the securities that
    // the accounts later get; Unregistered has no ClientId, which is what its refusal below
    // depends on.
    testing::WriteTestFile(folder_.File("TW35_Options.ini"),
                           "[OAuthProvider Test]\nAuthorizationEndpoint=" + peer_.url +
                               "/authorize\nTokenEndpoint=" + peer_.url + "/token\nScopes=mail offline_access\n"
                               "ClientId=" + peer_.client_id + "\nPOP3Security=tls\nSMTPSecurity=starttls\n"
                               "[OAuthProvider Unregistered]\nTokenEndpoint=https://127.0.0.1:1/token\n");
  }

  // Runs the tool; when it prints an https:// address, visits it.
  CliRun Cli(std::vector<std::string> arguments) {
    // The binary's path has to come first because argv[0] is also the path that is spawned; --home
    // goes ahead of the command words.
    arguments.insert(arguments.begin(), {TIDEWING_CLI, "--home", folder_.Path()});
    std::vector<char*> argv;
    // argv holds pointers into the strings of arguments, so that vector must not change until the
    // spawn is done. The list has to end with a null pointer.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipe_ends[2];
    EXPECT_EQ(::pipe(pipe_ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its standard output into the pipe. The parent closes its own copy of the
    // write end after the spawn; if it stayed open, the reading loop would never see the end of
    // the output.
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    // With /dev/null as standard input, a prompt would read end of file at once and not hang the
    // test.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Standard error goes to a file, so it cannot fill a pipe that nobody reads. O_TRUNC empties
    // it for each run, so run.err holds the messages of one run.
    posix_spawn_file_actions_addopen(&actions, 2, folder_.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    CliRun run;
    FILE* out = ::fdopen(pipe_ends[0], "r");
    char line[8192];
    // Ends when the tool has closed its output. An address must fit in the buffer with its
    // newline, or it would arrive in pieces and be visited cut short.
    while (std::fgets(line, sizeof line, out)) {
      run.out += line;
      std::string text = line;
      // The visit has to happen inside the loop: the tool is waiting for the redirect and keeps
      // the pipe open until it comes. rfind with position 0 tests for a prefix, and the substr
      // drops the newline that fgets keeps.
      if (text.rfind("https://", 0) == 0) run.visit = testing::VisitAsBrowser(text.substr(0, text.size() - 1));
    }
    std::fclose(out);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after waitpid, when the tool has finished writing the file.
    run.err = testing::ReadTestFile(folder_.File("stderr"));
    return run;
  }
  // Points the account store linked into this test at the tool's home folder, then reads the
  // record the tool wrote there.
  AccountRecord Account(const std::string& name) {
    SetAppLocations(LocationsForHome(folder_.Path()));
    return ReadAccount(name);
  }
  bool Exists(const std::string& name) {
    SetAppLocations(LocationsForHome(folder_.Path()));
    return AccountExists(name);
  }

  // The order matters: ca_ reads peer_.ca_file and data_home_ reads folder_.Path(), so each must
  // follow the member it uses.
  testing::OAuthPeer peer_;
  testing::ScopedEnvironment ca_{"SSL_CERT_FILE", peer_.ca_file};
  testing::TempFolder folder_;
  testing::ScopedEnvironment data_home_{"XDG_DATA_HOME", folder_.Path()};
};

TEST_F(CliAccountSignInTest, AddWithOAuthSignsInAndStoresTheRefreshToken) {
  TW_REQUIRE_PEER(peer_);
  CliRun run = Cli({"accounts", "add", "Work", "--email", "tidewing@example.org", "--pop3", "pop.example.org",
                    "--smtp", "smtp.example.org", "--oauth", "test", "--no-browser"});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.visit.error;
  EXPECT_NE(run.out.find("Open this address in a web browser to sign in to Test:\nhttps://"), std::string::npos)
      << run.out;
  EXPECT_NE(run.visit.page.find("You can close this window"), std::string::npos);
  AccountRecord account = Account("Work");
  EXPECT_EQ(account.Authentication, "oauth2");
  // The command line said "test", yet the name is stored as the options file spells it.
  EXPECT_EQ(account.OAuthProviderName, "Test");
  EXPECT_EQ(account.OAuthRefreshToken.rfind("rt-", 0), 0u);
  EXPECT_EQ(account.UserID, "tidewing@example.org");
  // No security or port was given on the command line. tls and starttls come from the provider's
  // section, and the ports follow from them: 995 for POP3 over tls, 587 for SMTP with starttls.
  EXPECT_EQ(account.POP3Security, "tls");
  EXPECT_EQ(account.POP3Port, "995");
  EXPECT_EQ(account.SMTPSecurity, "starttls");
  EXPECT_EQ(account.SMTPPort, "587");
  // Stored protected, never in clear.
  std::string file = testing::ReadTestFile(folder_.File("TW35_Accounts.ini"));
  // ReadAccount gives back the usable token, so searching the raw file for it shows that the file
  // holds another form.
  EXPECT_EQ(file.find(account.OAuthRefreshToken), std::string::npos);

  // Signing in again replaces it.
  CliRun again = Cli({"accounts", "sign-in", "Work", "--no-browser"});
  ASSERT_EQ(again.exit_code, 0) << again.out;
  EXPECT_NE(Account("Work").OAuthRefreshToken, account.OAuthRefreshToken);
}

TEST_F(CliAccountSignInTest, AFailedSignInCreatesNoAccount) {
  TW_REQUIRE_PEER(peer_);
  // The address goes to the provider as login_hint; this server declines "deny".
  CliRun run = Cli({"accounts", "add", "Work", "--email", "deny", "--pop3", "pop.example.org", "--smtp",
                    "smtp.example.org", "--oauth", "Test", "--no-browser"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("The sign-in to Test was declined (access_denied)."), std::string::npos) << run.err;
  // The record may be written only after the sign-in has succeeded.
  EXPECT_FALSE(Exists("Work"));
}

// Refused before any sign-in starts or anything is written.
TEST_F(CliAccountSignInTest, UnusableOAuthSettingsAreRefusedAtOnce) {
  struct Case {
    std::vector<std::string> options;
    int exit_code;
    std::string error;
  };
  // Exit code 2 marks a wrong command line and 1 a provider that cannot be used as configured. The
  // known providers are listed with the two built-in ones first, then those of the options file.
  // None of these cases needs the peer.
  const Case cases[] = {
      {{"--oauth", "Nowhere"}, 2, "unknown OAuth provider 'Nowhere' (known: Microsoft, Google, Test, Unregistered)"},
      {{"--oauth", "Unregistered"}, 1, kNoClientIdText},
      {{"--oauth", "Test", "--pop3-security", "none"}, 2, "--oauth needs --pop3-security tls or starttls"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"accounts", "add", "Work", "--email", "a@example.org", "--pop3", "pop",
                                          "--smtp", "smtp", "--no-browser"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    CliRun run = Cli(arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.error;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_FALSE(Exists("Work"));
  }
  // An account in clear text does not move to OAuth 2.0.
  ASSERT_EQ(Cli({"accounts", "add", "Plain", "--email", "a@example.org", "--pop3", "pop", "--smtp", "smtp", "--user",
                 "a"})
                .exit_code,
            0);
  // Plain was added without any security options, so its servers are not encrypted, and the
  // sign-in must refuse it and leave it as it was.
  CliRun run = Cli({"accounts", "sign-in", "Plain", "--oauth", "Test", "--no-browser"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("must use tls or starttls for both servers"), std::string::npos) << run.err;
  EXPECT_FALSE(Account("Plain").UsesOAuth());
}

}  // namespace
}  // namespace tw
