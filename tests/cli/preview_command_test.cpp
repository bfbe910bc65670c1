// tidewing-cli preview as a process against the real Dovecot of tests/peers:
// the headers it lists, that it changes nothing on the server, and its exit
// status for an account it cannot use.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "tasks/preview_fixture.h"

namespace tw {
namespace {

class PreviewCommandTest : public testing::PreviewDovecotFixture {
 protected:
  // The tool's standard output; its exit code in `exit_code`.
  std::string RunTool(const std::string& arguments, int& exit_code) {
    std::string command = std::string(TIDEWING_CLI) + " --home '" + home_.Path() + "' " + arguments + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    int status = ::pclose(pipe);
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }
};

TEST_F(PreviewCommandTest, ListsEveryMessageAsJsonAndLeavesTheServerAsItWas) {
  int exit_code = -1;
  nlohmann::json listed = nlohmann::json::parse(RunTool("--json preview --account Dovecot", exit_code));
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(listed["account"], "Dovecot");
  EXPECT_EQ(listed["complete"], true);
  ASSERT_EQ(listed["messages"].size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const nlohmann::json& message = listed["messages"][i];
    EXPECT_EQ(message["number"], i + 1);
    EXPECT_EQ(message["from"], "Alice <alice@example.org>");
    std::string to = message["to"];
    EXPECT_EQ(message["size"], Message(to[3] - '0').size());
  }
  EXPECT_EQ(OnServer(), 5u);

  std::string plain = RunTool("preview --account Dovecot", exit_code);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 5);
  EXPECT_EQ(plain.rfind("1\t", 0), 0u);
}

TEST_F(PreviewCommandTest, AnUnknownOrUnusableAccountFails) {
  AddAccount({.name = "NoPassword", .port = peer_.port, .user = peer_.user, .password = ""});
  for (const char* account : {"Nobody", "NoPassword"}) {
    SCOPED_TRACE(account);
    int exit_code = -1;
    RunTool(std::string("preview --account ") + account, exit_code);
    EXPECT_EQ(exit_code, 1);
  }
}

}  // namespace
}  // namespace tw
