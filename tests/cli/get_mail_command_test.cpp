// tidewing-cli get-mail as a process: its summary and exit status against the
// real Dovecot, and the hand-over to a Tidewing that runs on the home folder.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/single_instance.h"
#include "integration/peer_environment.h"
#include "platform/home_lock.h"
#include "support/scoped_environment.h"
#include "tasks/get_mail_fixture.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::GetMailFixture;

// exit_code stays -1 when the tool could not be started or did not exit normally.
struct ToolRun {
  int exit_code = -1;
  std::string out;
};

// The arguments pass through a shell, so the callers quote the home path. Standard error is
// dropped, which leaves out as pure JSON or summary text. Reading to the end before pclose keeps
// the tool from blocking on a full pipe.
ToolRun RunTool(const std::string& arguments) {
  ToolRun run;
  std::string command = std::string(TIDEWING_CLI) + " " + arguments + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class GetMailCommandTest : public GetMailFixture {};

TEST_F(GetMailCommandTest, JsonSummaryAndExitStatusFollowTheErrorRows) {
  testing::Pop3Peer peer;
  TW_REQUIRE_PEER(peer);
  // The peer's maildir may still hold mail. Both folders are emptied, since a server moves
  // messages from new to cur once it has seen them, and the counts below need exactly one message.
  for (const char* folder : {"/new/", "/cur/"})
    for (const std::string& name : ListDirectory(peer.maildir + folder)) RemoveFile(peer.maildir + folder + name);
  // A file placed in new is a delivered message. The temporary stream closes at the end of the
  // statement, so the file is complete before the tool connects.
  std::ofstream(peer.maildir + "/new/c1", std::ios::binary) << testing::PlainMessage("tool");
  AddAccount({.name = "Dovecot", .port = peer.port, .user = peer.user, .password = peer.password});
  AddAccount({.name = "Closed", .port = std::to_string(testing::ClosedPort())});

  ToolRun run = RunTool("--home '" + home_.Path() + "' --json get-mail");
  // One failed account is enough for exit code 1, even though the other one fetched its message.
  EXPECT_EQ(run.exit_code, 1);
  nlohmann::json summary = nlohmann::json::parse(run.out);
  EXPECT_EQ(summary["new"], 1);
  EXPECT_EQ(summary["accounts"], nlohmann::json::parse(R"([{"name":"Dovecot","state":"done","fetched":1},
                                                            {"name":"Closed","state":"failed","fetched":0}])"));
  EXPECT_EQ(summary["errors"], nlohmann::json::parse(
                                   R"(["(Closed) Error #10061: Port not responding.","Could not connect to server."])"));

  // Leaves the closed account out, so the exit code is 0. The message was already fetched by the
  // first run, so nothing is new and Inbox still holds it once.
  ToolRun one = RunTool("--home '" + home_.Path() + "' get-mail --account Dovecot");
  EXPECT_EQ(one.exit_code, 0);
  EXPECT_EQ(one.out, "0 new messages\n");
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"tool"}));
}

TEST_F(GetMailCommandTest, WhileTidewingRunsTheRequestIsHandedToIt) {
  testing::TempFolder runtime;
  // The tool inherits this directory, so it works out the same socket path as InstanceSocketPath
  // does below.
  testing::ScopedEnvironment runtime_dir("XDG_RUNTIME_DIR", runtime.Path());
  // The test plays the running Tidewing: it holds the lock on the home folder and listens on the
  // instance socket.
  HomeLock lock;
  ASSERT_EQ(lock.Take(home_.Path()), HomeLock::Outcome::kTaken);
  std::string error;
  std::string socket_path = InstanceSocketPath(home_.Path(), error);
  ASSERT_FALSE(socket_path.empty()) << error;
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening before the tool starts lets its connection queue even if the thread has not reached
  // accept yet.
  ASSERT_EQ(::listen(listener, 1), 0);
  std::string received;
  // A thread of its own is needed because RunTool blocks until the tool ends. The request may
  // arrive in pieces, so it reads until the tool closes the connection.
  std::thread server([&] {
    int connection = ::accept(listener, nullptr, nullptr);
    char buffer[64];
    ssize_t got = 0;
    while (connection >= 0 && (got = ::read(connection, buffer, sizeof buffer)) > 0) received.append(buffer, got);
    if (connection >= 0) ::close(connection);
  });
  ToolRun run = RunTool("--home '" + home_.Path() + "' get-mail");
  // The join has to come before received is read, since the thread writes to it.
  server.join();
  ::close(listener);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("it was asked to check mail"), std::string::npos);
  EXPECT_EQ(received, InstanceRequestLine(kShowAndCheckMailRequest));
}

}  // namespace
}  // namespace tw
