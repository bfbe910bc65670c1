// A crash at any instant of tidewing-cli get-mail loses no mail: the tool is
// killed with SIGKILL at random moments while it fetches from the real
// Dovecot (an account that does not keep mail on the server), each kill
// followed by a complete run. At the end every message sent to the server is
// in the local mailbox (by Message-ID), every mailbox passes qdb check, and
// the duplicates are counted. TIDEWING_CRASH_MESSAGES and TIDEWING_CRASH_KILLS
// make the long version (bench/tasks/get_mail_crash.sh).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "integration/peer_environment.h"
#include "support/child_process.h"
#include "support/test_maildrop.h"
#include "tasks/get_mail_fixture.h"

namespace tw {
namespace {

using testing::GetMailFixture;
using testing::Pop3Peer;
using testing::EmptyMaildrop;
using testing::SpawnQuietly;
using testing::WaitForChild;

int EnvironmentNumber(const char* name, int fallback) {
  std::string value = testing::EnvironmentValue(name);
  return value.empty() ? fallback : std::atoi(value.c_str());
}

// Messages of a few kilobytes, every fourth with an attachment.
std::string CrashMessage(int n) {
  std::string id = "crash-" + std::to_string(n) + "@example.org";
  std::string text = "From: load@example.org\r\nTo: bob@example.org\r\nSubject: Message " + std::to_string(n) +
                     "\r\nMessage-ID: <" + id + ">\r\nDate: Tue, 15 Dec 2026 10:00:00 +0000\r\n";
  std::string body;
  for (int line = 0; line < 60; ++line) body += "Line " + std::to_string(line) + " of message " + std::to_string(n) + "\r\n";
  if (n % 4 != 0) return text + "\r\n" + body;
  return text + "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                "Content-Type: text/plain\r\n\r\n" + body +
         "--b\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\nAAECAwQFBgcICQoLDA0ODw==\r\n--b--\r\n";
}

class GetMailCrashTest : public GetMailFixture {
 protected:
  void SetUp() override {
    GetMailFixture::SetUp();
    TW_REQUIRE_PEER(peer_);
    EmptyMaildrop(peer_.maildir);
  }

  std::vector<std::string> GetMail() const { return {TIDEWING_CLI, "--home", home_.Path(), "get-mail"}; }

  Pop3Peer peer_;
};

TEST_F(GetMailCrashTest, KillsAtRandomInstantsLoseNoMessage) {
  const int messages = EnvironmentNumber("TIDEWING_CRASH_MESSAGES", 40);
  const int kills = EnvironmentNumber("TIDEWING_CRASH_KILLS", 8);
  for (int n = 1; n <= messages; ++n)
    std::ofstream(peer_.maildir + "/new/m" + std::to_string(n), std::ios::binary) << CrashMessage(n);
  AddAccount({.name = "Dovecot", .port = peer_.port, .user = peer_.user, .password = peer_.password});

  unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::mt19937 random(seed);
  // The tool waits 500 ms before an account's work; the kills fall around
  // and inside the fetching that follows.
  std::uniform_int_distribution<int> delay_ms(300, 1400);
  int completed_by_kills = 0;
  for (int kill = 0; kill < kills; ++kill) {
    pid_t pid = SpawnQuietly(GetMail());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
    ::kill(pid, SIGKILL);
    if (WaitForChild(pid) == 0) ++completed_by_kills;
    if (kill % 2 == 1) {
      // Every second kill is followed by a complete run; the others meet
      // the state a kill left behind.
      ASSERT_EQ(WaitForChild(SpawnQuietly(GetMail())), 0) << "seed " << seed;
    }
  }
  ASSERT_EQ(WaitForChild(SpawnQuietly(GetMail())), 0) << "seed " << seed;

  std::map<std::string, int> copies;
  for (const cTW3Message& message : Stored("Inbox")) ++copies[message.MessageID];
  int duplicates = 0;
  for (int n = 1; n <= messages; ++n) {
    std::string id = "<crash-" + std::to_string(n) + "@example.org>";
    EXPECT_GE(copies[id], 1) << id << " is lost (seed " << seed << ")";
    duplicates += std::max(copies[id] - 1, 0);
  }
  EXPECT_EQ(ListDirectory(peer_.maildir + "/new/").size() + ListDirectory(peer_.maildir + "/cur/").size(), 0u);
  for (const std::string& name : ListDirectory(mail_root_)) {
    if (!name.ends_with(".twm")) continue;
    std::string check = std::string(TIDEWING_CLI) + " qdb check '" + mail_root_ + name + "' >/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << name << " fails qdb check (seed " << seed << ")";
  }
  std::cout << "[ crash    ] " << messages << " messages, " << kills << " kills, " << duplicates
            << " duplicates, seed " << seed << "\n";
  ::testing::Test::RecordProperty("duplicates", duplicates);
}

}  // namespace
}  // namespace tw
