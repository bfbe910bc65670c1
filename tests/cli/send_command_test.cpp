// tidewing-cli compose, send and redirect, run as the real binary on a test
// home: the stored record, refused input, the summary and exit code of a send
// against a scripted server, and the hand-over to a running program.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/single_instance.h"
#include "integration/peer_environment.h"
#include "platform/home_lock.h"
#include "support/child_process.h"
#include "support/syscall_cuts.h"
#include "tasks/send_fixture.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using Keys = std::vector<std::string>;
using testing::ScriptedServer;

// The result of one finished run. exit_code is -1 when the process started by std::system did not
// exit normally.
struct CliRun {
  int exit_code;
  std::string out, err;
};

// Takes one connection on a Unix socket and returns the bytes it sent.
class SocketListener {
 public:
  // Binds and listens before the thread starts, so a client may connect as soon as the constructor
  // returns, even if accept has not been reached yet.
  explicit SocketListener(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and the copy stops one byte short of the array, so the path stays
    // null-terminated. A longer path would be cut.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ::unlink(path.c_str());
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 1) != 0)
      ADD_FAILURE() << "cannot listen on " << path;
    // std::launch::async gives accept its own thread. With a deferred launch nothing would be read
    // until Received was called, and a client waiting for its bytes to be taken could block the
    // test.
    received_ = std::async(std::launch::async, [this] {
      int connection = ::accept(fd_, nullptr, nullptr);
      std::string bytes;
      char chunk[256];
      // Reads until the client closes its end, since read then returns 0. The bytes may arrive in
      // several pieces, so they are joined.
      for (ssize_t n; connection >= 0 && (n = ::read(connection, chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
      if (connection >= 0) ::close(connection);
      return bytes;
    });
  }
  // A future from std::async waits for its thread when it is destroyed, and received_ is destroyed
  // after this body. Shutting the socket down first wakes an accept that no client ever answered,
  // so the destructor does not hang.
  ~SocketListener() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
  }
  // Blocks until a client has connected and closed its connection. May be called once, because
  // get() uses up the future.
  std::string Received() { return received_.get(); }

 private:
  int fd_ = -1;
  std::future<std::string> received_;
};

const ScriptedServer::Script WillingServer = testing::WillingSmtpServer("550 unknown user");

// Fixture for tests that start the real binary as a child process. The child and the test share
// only the files below home_ and the environment, so the tests check results through the stored
// mailboxes, the captured output and the lines a scripted server received.
class SendCommandTest : public testing::SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    runtime_ = home_.File("run");
    // The runtime directory lies inside the test home, and child processes inherit the variable.
    // Sockets found through it therefore belong to this test and not to a program running for the
    // logged-in user.
    ASSERT_TRUE(CreateDirectory(runtime_));
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    // The line with a lone dot is on purpose: SMTP ends the message data with such a line, so the
    // body shows whether it is stored unchanged.
    testing::WriteTestFile(home_.File("body.txt"), "Hello,\n.\nbye\n");
  }
  void TearDown() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    SendFixture::TearDown();
  }

  // Runs the tool through the shell and waits for it to end. The arguments are pasted in as they
  // are, so callers quote values with spaces themselves and put global options such as --json
  // before the command name. The next call overwrites both output files, which is why their text
  // is copied into the result.
  CliRun Cli(const std::string& arguments) {
    std::string command = std::string(TIDEWING_CLI) + " --home '" + home_.Path() + "' " + arguments + " >" +
                          home_.File("stdout") + " 2>" + home_.File("stderr");
    // std::system returns a wait status, not an exit code. On Linux an exit with 75 comes back as
    // 75 * 256 = 19200, which WEXITSTATUS turns into 75 again.
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::ReadTestFile(home_.File("stdout")),
            testing::ReadTestFile(home_.File("stderr"))};
  }

  // Stores one message for the account "Work" and returns its key, the first line that compose
  // prints. The account is written in lower case, so each call also relies on the lookup ignoring
  // case.
  std::string Compose(const std::string& to, const std::string& more = "") {
    CliRun run = Cli("compose --account work --to '" + to + "' --subject 'Hi there' --body " +
                     home_.File("body.txt") + " " + more);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out.substr(0, run.out.find('\n'));
  }

  // Reads a message back through the store code in the test process, once the child that wrote it
  // has ended. The mailbox is released before returning, and the caller gets a message of its own.
  cTW3Message StoredInUnsent(const std::string& key) {
    cTW3Message message;
    TQDB* unsent = nullptr;
    EXPECT_TRUE(data_.OpenMailbox(unsent_, "test", unsent));
    EXPECT_TRUE(data_.FetchMessage(*unsent, key, -1, true, message));
    data_.ReleaseMailbox(unsent);
    return message;
  }

  std::string runtime_;
};

TEST_F(SendCommandTest, ComposeStoresTheMessageAsSendLaterDoes) {
  // The test starts no server for this account: compose only stores the message.
  AddAccount("Work", 25);
  IniFile(AppLocations().accounts_file).WriteString("Work", "Organization", "Corvane Ltd");
  IniFile(AppLocations().accounts_file).WriteString("Work", "ReplyAddress", "replies@example.org");
  testing::WriteTestFile(home_.File("notes.txt"), "notes");
  std::string key = Compose("bob@example.org", "--cc cc@example.org --bcc bcc@example.org --attach " +
                                                   home_.File("notes.txt"));
  ASSERT_TRUE(key.starts_with("TW35Msg_"));

  cTW3Message message = StoredInUnsent(key);
  EXPECT_EQ(message.Account, "Work");  // spelled as the accounts file spells it
  EXPECT_EQ(message.From, "Alice Work <alice@Work.example.org>");
  EXPECT_EQ(message.FromName, "Alice Work");
  EXPECT_EQ(message.FromAddress, "alice@Work.example.org");
  EXPECT_EQ(message.ReplyTo, "replies@example.org");
  EXPECT_EQ(message.SendTo, "bob@example.org");
  EXPECT_EQ(message.CC, "cc@example.org");
  EXPECT_EQ(message.BCC, "bcc@example.org");
  EXPECT_EQ(message.Subject, "Hi there");
  // The file "Hello,\n.\nbye\n" gives three lines: its last newline adds no empty fourth one, and
  // the dot is neither doubled nor dropped.
  EXPECT_EQ(message.Body, (Keys{"Hello,", ".", "bye"}));
  // Compares the whole list, so an additional header or a different order fails too. The
  // Organization line comes from the accounts file entry written above.
  EXPECT_EQ(message.Headers, (Keys{"X-Mailer-Version: v3.57", "Organization: Corvane Ltd"}));
  EXPECT_EQ(message.Attachments, Keys{home_.File("notes.txt")});
  EXPECT_TRUE(message.HasAttachments);
  EXPECT_TRUE(message.IsRead);
}

TEST_F(SendCommandTest, ComposeRefusesBadInputAndStoresNothing) {
  AddAccount("Work", 25);
  const std::string body = " --body " + home_.File("body.txt");
  // Exit code 1 is for an account or file that cannot be found, 2 for arguments that are wrong in
  // themselves. In the third case C++ turns \n into a real newline, which the shell's single
  // quotes keep, so the tool receives a two-line subject. Such a subject would otherwise break
  // into a second header line.
  struct BadCompose {
    std::string arguments;
    int exit_code;
  } const cases[] = {
      {"compose --account Nobody --to a@example.org --subject S" + body, 1},
      {"compose --account Work --to a@example.org --subject S --attach /no/such/file" + body, 1},
      {"compose --account Work --to a@example.org --subject 'two\nlines'" + body, 2},
      {"compose --account Work --subject S" + body, 2},
      {"compose --account Work --to a@example.org --subject S --body /no/such/body", 1},
  };
  for (const BadCompose& c : cases) {
    CliRun run = Cli(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << "\n" << run.err;
    EXPECT_FALSE(run.err.empty()) << c.arguments;
  }
  // Checked once after the loop: a message left behind by any of the cases would show up here.
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
}

TEST_F(SendCommandTest, SendPrintsWhatWentOutAndFailsWhenAnythingFailed) {
  // Two accounts, so that each message has a task of its own whatever the
  // order of their keys.
  ScriptedServer work_server(WillingServer), home_server(WillingServer);
  AddAccount("Work", work_server.Port());
  AddAccount("Home", home_server.Port());
  std::string sent = Compose("bob@example.org");
  // Compose always uses the account "work", so the message for Home is composed directly and its
  // key cut from the output in the same way.
  CliRun composed = Cli("compose --account Home --to refused@example.org --subject Lost --body " + home_.File("body.txt"));
  std::string refused = composed.out.substr(0, composed.out.find('\n'));

  CliRun run = Cli("--json send");
  // One failed message is enough for exit code 1, even though the other one went out.
  EXPECT_EQ(run.exit_code, 1);
  nlohmann::json summary = nlohmann::json::parse(run.out);
  EXPECT_EQ(summary["sent"], 1);
  EXPECT_EQ(summary["failed"], 1);
  EXPECT_EQ(summary["errors"], nlohmann::json::array({"Err #550: unknown user"}));
  EXPECT_NE(run.err.find("sent " + sent + " (Work): Hi there\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("failed " + refused + " (Home): Lost\n"), std::string::npos) << run.err;
  // Searches again from one character after the first match, so finding nothing means the failure
  // was reported once. The line above has already made sure that there is a first match.
  EXPECT_EQ(run.err.find("failed " + refused, run.err.find("failed " + refused) + 1), std::string::npos) << run.err;
  // A refused message stays in Unsent, and only the accepted one moves to Sent Items.
  EXPECT_EQ(KeysInFile(unsent_), Keys{refused});
  EXPECT_EQ(KeysInFile(sent_items_), Keys{sent});
}

TEST_F(SendCommandTest, SendWithNothingWaitingSucceeds) {
  // Nothing listens on this port, so an attempt to deliver something would fail. Success shows
  // that an empty Unsent needs no server.
  AddAccount("Work", testing::ClosedPort());
  CliRun run = Cli("send");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "sent 0, failed 0\n");
}

TEST_F(SendCommandTest, SendOfOneAccountLeavesTheOthersMessages) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  // The closed port makes a wrong attempt to send Home's message visible, because it would fail
  // and change the exit code.
  AddAccount("Home", testing::ClosedPort());
  std::string work = Compose("bob@example.org");
  std::string home = Cli("compose --account Home --to a@example.org --subject S --body " + home_.File("body.txt")).out;
  home = home.substr(0, home.find('\n'));

  // Upper case on purpose: the account is stored as "Work".
  CliRun run = Cli("send --account WORK");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(KeysInFile(unsent_), Keys{home});
  EXPECT_EQ(KeysInFile(sent_items_), Keys{work});
}

// A run killed after the server took a message left it in Unsent and in
// its journal: the next send files it and sends only the other.
TEST_F(SendCommandTest, SendFilesWhatACrashedRunSentInsteadOfSendingItAgain) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  std::string went_out = Compose("bob@example.org");
  std::string waiting = Compose("carol@example.org");
  {
    // The block destroys the journal object before the tool starts, so the child meets the journal
    // as a finished run would have left it.
    SentJournal journal(mail_root_);
    // An entry ties the mailbox and key to a fingerprint of the stored message. This puts the home
    // in the state of a run that delivered went_out but never filed it.
    ASSERT_TRUE(journal.Add(unsent_, went_out, FingerprintOf(unsent_, went_out)));
  }

  CliRun run = Cli("--json send");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Only carol's message counts as sent. The one that is merely filed is not part of the number.
  EXPECT_EQ(nlohmann::json::parse(run.out)["sent"], 1);
  std::vector<std::string> lines = server.ReceivedLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RCPT TO:<bob@example.org>"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RCPT TO:<carol@example.org>"), 1);
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  Keys filed = KeysInFile(sent_items_);
  // Both lists are sorted because the test makes no claim about the order in which keys are
  // generated or filed.
  std::sort(filed.begin(), filed.end());
  Keys expected = {went_out, waiting};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filed, expected);
}

// Killed right after the server took the message (the 250 to its data),
// before the run could file it: the sent journal already names it, so the
// next send files it once and does not send it again.
TEST_F(SendCommandTest, ARunKilledRightAfterTheServerTookAMessageDoesNotSendItAgain) {
  for (bool pipelining : {false, true}) {
    SCOPED_TRACE(pipelining ? "pipelined" : "one command at a time");
    // Both rounds share one home, so the mailboxes of the first round are removed. Otherwise the
    // exact key comparisons below would also find its messages.
    RemoveFile(unsent_);
    RemoveFile(sent_items_);
    // Written by the test after the fork and read in the server's callback, hence atomic.
    std::atomic<pid_t> child{0};
    // Looks for a newline and not just for the file, because a journal that exists may not have
    // its line yet.
    auto journal_has_a_line = [this] {
      for (const std::string& name : ListDirectory(mail_root_)) {
        std::string text;
        if (IsSentJournalName(name) && ReadWholeFile(mail_root_ + name, text) && text.find('\n') != std::string::npos)
          return true;
      }
      return false;
    };
    // Without pipelining the client's next word after the 250 is RSET; with
    // it, RSET went with the data, so the kill waits for the journal (and
    // comes after a while all the same, should the journal never be written).
    auto kill_the_run = [&](testing::ScriptedConnection& connection) {
      if (!pipelining) {
        connection.ReadLine();
      } else {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!journal_has_a_line() && std::chrono::steady_clock::now() < give_up)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ::kill(child.load(), SIGKILL);
    };
    ScriptedServer killing_server(testing::OneMessagePerConnectionServer(pipelining, false, kill_the_run));
    AddAccount("Work", killing_server.Port());
    std::string key = Compose("bob@example.org");

    // These strings and argv are built before the fork. The process has other threads, so the
    // child should only make plain system calls until execv, and allocating memory there could
    // block on a lock that another thread held.
    const std::string cli = TIDEWING_CLI, home = home_.Path(), log = home_.File("killed.log");
    const char* argv[] = {cli.c_str(), "--home", home.c_str(), "send", nullptr};
    // Forks directly instead of using Cli, because std::system does not tell the process id that
    // the callback needs for its kill.
    pid_t pid = ::fork();
    if (pid == 0) {
      // Both outputs go to the log, which is shown if the run was not killed. If execv fails, the
      // child exits with 127 and the check for a signal below fails.
      int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execv(argv[0], const_cast<char* const*>(argv));
      ::_exit(127);
    }
    child = pid;
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Proves that the kill landed. A run that ended by itself would have filed its message, and
    // the rest of the round would test nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << testing::ReadTestFile(log);
    killing_server.ReceivedLines();
    EXPECT_EQ(KeysInFile(unsent_), Keys{key});  // nothing was written but the journal

    ScriptedServer server(WillingServer);
    // Points the same account at a new server, so what that server receives comes from the second
    // run only.
    AddAccount("Work", server.Port());
    // A new message shows that the second run really sends: it must deliver to carol while leaving
    // bob out.
    std::string later = Compose("carol@example.org");
    CliRun run = Cli("--json send");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = server.ReceivedLines();
    // Bob's message was taken by the killing server, so the right number on this one is 0.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "RCPT TO:<bob@example.org>"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "RCPT TO:<carol@example.org>"), 1);
    EXPECT_EQ(KeysInFile(unsent_), Keys{});
    Keys filed = KeysInFile(sent_items_), expected = {key, later};
    std::sort(filed.begin(), filed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filed, expected);
  }
}

// A send killed at each of its syncs and renames (placed there by strace),
// then run again: every message reached the server once, and is filed once.
TEST_F(SendCommandTest, AKillAtEverySyncAndRenameSendsAndFilesEachMessageOnce) {
  // Where the outside tools are required a missing strace is a failure. Elsewhere the test is
  // skipped.
  if (!testing::StraceAvailable()) {
    if (testing::PeersRequired()) FAIL() << "strace is missing (scripts/setup installs it)";
    GTEST_SKIP() << "strace is missing";
  }
  const std::vector<std::string> recipients = {"a@example.org", "b@example.org", "c@example.org"};
  const std::vector<std::string> send = {TIDEWING_CLI, "--home", home_.Path(), "send"};
  // Fresh Unsent holding one message for each recipient.
  auto start_afresh = [&] {
    // Clears the mail folder including the sent journal, so a journal entry from one cut cannot
    // influence the next. The account must already exist, since Compose needs it.
    for (const std::string& name : ListDirectory(mail_root_)) RemoveFile(mail_root_ + name);
    for (const std::string& to : recipients) Compose(to);
  };
  // Runs `command` against a willing server; the RCPT lines it received.
  auto run = [&](const std::vector<std::string>& command, int& status) {
    // Each run gets a server of its own on a new port, so the lines returned belong to that run
    // alone.
    ScriptedServer server(WillingServer);
    AddAccount("Work", server.Port());
    // Waits for the child before poking the server, so the empty connection cannot take the place
    // of the child's own. A killed child gives the status -1.
    status = testing::WaitForChild(testing::SpawnQuietly(command));
    // A run with nothing left to send never connects: a connection that
    // closes at once ends the server's wait for one.
    int poke = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(poke, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::close(poke);
    std::vector<std::string> rcpt;
    // Keeps only the recipient lines. Each message has one recipient, so counting these lines
    // counts deliveries.
    for (const std::string& line : server.ReceivedLines())
      if (line.starts_with("RCPT TO:")) rcpt.push_back(line);
    return rcpt;
  };
  // Composing needs the account but no server. The port is replaced by a real one at the start of
  // each run.
  AddAccount("Work", testing::ClosedPort());
  start_afresh();
  std::string trace = home_.File("calls.trace");
  int status = 0;
  // A first pass without a kill records the system calls of a normal send. The places where the
  // loop below kills the run are taken from that trace.
  run(testing::Traced(send, std::nullopt, trace), status);
  ASSERT_EQ(status, 0);
  std::vector<testing::CutPoint> cuts = testing::CutPointsOf(trace);
  // Without this check an empty list would let the loop, and so the test, pass without a single
  // kill.
  ASSERT_FALSE(cuts.empty());
  for (const testing::CutPoint& cut : cuts) {
    SCOPED_TRACE("killed at " + cut.Text());
    start_afresh();
    std::vector<std::string> rcpt = run(testing::Traced(send, cut), status);
    EXPECT_EQ(status, -1);
    // The second run is neither traced nor cut and has to finish whatever the killed one left.
    std::vector<std::string> more = run(send, status);
    ASSERT_EQ(status, 0);
    // Adds up the deliveries of both servers. If the killed run delivered to a and the second to b
    // and c, each address is counted once. A message sent again would give 2 and a lost one 0.
    rcpt.insert(rcpt.end(), more.begin(), more.end());
    for (const std::string& to : recipients) EXPECT_EQ(std::count(rcpt.begin(), rcpt.end(), "RCPT TO:<" + to + ">"), 1) << to;
    EXPECT_EQ(KeysInFile(unsent_), Keys{});
    // Together with the empty Unsent this rules out a message filed twice: three recipients, three
    // entries.
    EXPECT_EQ(KeysInFile(sent_items_).size(), recipients.size());
  }
  std::cout << "[ kills    ] " << cuts.size() << " cut points\n";
}

TEST_F(SendCommandTest, WhileTheProgramRunsSendIsHandedOverAndComposeRefuses) {
  AddAccount("Work", testing::ClosedPort());
  // The test process holds the lock on the home itself and so plays the running program. The lock
  // lasts until the end of the test, so it applies to all the tool runs below.
  HomeLock program;
  ASSERT_EQ(program.Take(home_.Path()), HomeLock::Outcome::kTaken);

  // Nobody answers on the socket: refused like any writing command.
  EXPECT_EQ(Cli("send").exit_code, 75);

  std::string error;
  // Created only after the first send, which needed a socket that nobody answers. The listener
  // takes a single connection, enough for the one hand-over below.
  SocketListener listener(InstanceSocketPath(home_.Path(), error));
  CliRun run = Cli("send");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Received returns once the tool has closed its end, so this compares the complete request and
  // not just its beginning.
  EXPECT_EQ(listener.Received(), InstanceRequestLine(kSendUnsentRequest));

  EXPECT_EQ(Cli("send --account Work").exit_code, 75);  // the request carries no account
  EXPECT_EQ(Cli("compose --account Work --to a@example.org --subject S --body " + home_.File("body.txt")).exit_code,
            75);
  // The refused compose must not have written anything while the home was locked.
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
}

TEST_F(SendCommandTest, RedirectStoresTheCopyInUnsentOrSendsItAtOnce) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  // Starts from the fixture's outgoing message and replaces the sender, so that the stored message
  // looks like one received from Bob.
  cTW3Message received = Outgoing("Work", "alice@Work.example.org", "Figures");
  received.From = "Bob <bob@example.net>";
  TQDB* inbox = nullptr;
  std::string key;
  ASSERT_TRUE(data_.OpenMailbox(mail_root_ + kInboxMailbox, "test", inbox));
  ASSERT_TRUE(data_.AddMessage(*inbox, received, "TW35Msg_3", key));
  // The test must let go of the Inbox before the tool, a separate process, opens the same file.
  ASSERT_TRUE(data_.ReleaseMailbox(inbox));

  // Names no account and does not ask for sending, so the copy waits in Unsent. The Resent-From
  // line checked below shows that Work was used.
  CliRun stored = Cli("--json redirect --mailbox Inbox --key TW35Msg_3 --to erin@example.org");
  ASSERT_EQ(stored.exit_code, 0) << stored.err;
  std::string copy_key = nlohmann::json::parse(stored.out)["key"];
  cTW3Message copy = StoredInUnsent(copy_key);
  // The original author stays in From, and the person redirecting appears only in Resent-From.
  EXPECT_EQ(copy.From, "Bob <bob@example.net>");
  EXPECT_EQ(copy.SendTo, "erin@example.org");
  EXPECT_EQ(copy.Headers.at(1), "Resent-From: Alice Work <alice@Work.example.org>");

  CliRun sent = Cli("redirect --mailbox Inbox --key TW35Msg_3 --to frank@example.org --account work --send-now");
  EXPECT_EQ(sent.exit_code, 0) << sent.err;
  EXPECT_NE(sent.out.find("sent 1, failed 0\n"), std::string::npos) << sent.out;
  // --send-now sent the copy for frank only. The earlier copy for erin still waits, although it
  // belongs to the same account.
  EXPECT_EQ(KeysInFile(unsent_), Keys{copy_key});
  EXPECT_EQ(KeysInFile(sent_items_).size(), 1u);

  // A message, mailbox or account that does not exist gives 1. A missing or blank recipient gives
  // 2, as wrong usage.
  struct BadRedirect {
    std::string arguments;
    int exit_code;
  } const cases[] = {
      {"redirect --mailbox Inbox --key TW35Msg_404 --to a@example.org", 1},
      {"redirect --mailbox Nowhere --key TW35Msg_3 --to a@example.org", 1},
      {"redirect --mailbox Inbox --key TW35Msg_3 --to a@example.org --account Nobody", 1},
      {"redirect --mailbox Inbox --key TW35Msg_3 --to ' '", 2},
      {"redirect --mailbox Inbox --key TW35Msg_3", 2},
  };
  for (const BadRedirect& c : cases) {
    CliRun run = Cli(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << "\n" << run.err;
    EXPECT_FALSE(run.err.empty()) << c.arguments;
  }
  // Still only the first copy: the refused redirects stored nothing.
  EXPECT_EQ(KeysInFile(unsent_), Keys{copy_key});
}

}  // namespace
}  // namespace tw
