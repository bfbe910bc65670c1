// A get-mail run of tidewing-cli killed at each of its syncs and renames (a
// SIGKILL that strace delivers as the process enters the call), then run
// again to its end: every message is in the Inbox exactly once, no
// attachment file is left that no message names, no journal is left, and in
// delete mode the server is empty. A scripted POP3 server keeps the mail
// between the sessions and carries out deletions only after QUIT, as a real
// one does.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "integration/peer_environment.h"
#include "support/child_process.h"
#include "support/syscall_cuts.h"
#include "support/temp_folder.h"
#include "tasks/fetch_journal.h"
#include "tasks/get_mail_fixture.h"
#include "tasks/scripted_mailbox.h"

namespace tw {
namespace {

using testing::CutPoint;
using testing::GetMailFixture;
using testing::PlainMessage;
using testing::ScriptedConnection;
using testing::ScriptedMailbox;
using testing::ScriptedServer;
using testing::SpawnQuietly;
using testing::WaitForChild;

std::string MessageWithAttachment(const std::string& subject) {
  return "From: a@example.org\r\nSubject: " + subject +
         "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
         "Content-Type: text/plain\r\n\r\nSee the file.\r\n--b\r\n"
         "Content-Type: application/octet-stream; name=\"data.bin\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\nAAECAwQFBgcICQoLDA0ODw==\r\n--b--\r\n";
}

class GetMailKillPointsTest : public GetMailFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GetMailFixture::SetUp();
    if (!testing::StraceAvailable()) {
      if (testing::PeersRequired()) FAIL() << "strace is missing (scripts/setup installs it)";
      GTEST_SKIP() << "strace is missing";
    }
  }

  bool LeaveOnServer() const { return GetParam(); }

  void Reset() {
    RemoveTree(mail_root_);
    RemoveTree(attachments_);
    CreateDirectories(mail_root_);
    CreateDirectories(attachments_);
    RemoveFile(AppLocations().uidl_file);
    RemoveFile(FetchJournalPath(AppLocations().uidl_file));
    mailbox_ = ScriptedMailbox();
    mailbox_.messages = {PlainMessage("one"), MessageWithAttachment("two"), PlainMessage("three"),
                         MessageWithAttachment("four")};
  }

  // Runs the tool against the mailbox: under strace when killed at `cut` or
  // when the calls it made are to be written to `trace`. The exit status.
  int Run(const std::optional<CutPoint>& cut, const std::string& trace = "") {
    ScriptedServer server([&](ScriptedConnection& c) { mailbox_.Serve(c); });
    AddAccount({.name = "Scripted", .port = std::to_string(server.Port()), .leave_on_server = LeaveOnServer()});
    std::vector<std::string> command = {TIDEWING_CLI, "--home", home_.Path(), "get-mail"};
    if (cut || !trace.empty()) command = testing::Traced(command, cut, trace);
    std::string output = home_.Path() + "/tool.out";
    int status = WaitForChild(SpawnQuietly(command, output));
    server.ReceivedLines();
    if (!cut && status != 0) ADD_FAILURE() << testing::ReadTestFile(output);
    // The server carries out the deletions only when it answered QUIT.
    if (mailbox_.quit)
      mailbox_.CarryOutDeletions();
    else
      mailbox_.deleted.clear();
    return status;
  }

  // The syncs and renames of an uninterrupted run.
  std::vector<CutPoint> CutPoints() {
    Reset();
    std::string trace = home_.Path() + "/calls.trace";
    EXPECT_EQ(Run(std::nullopt, trace), 0);
    return testing::CutPointsOf(trace);
  }

  void ExpectEveryMessageOnceAndNothingLeftOver(const std::string& where) {
    std::map<std::string, int> copies;
    std::set<std::string> named_files;
    for (const cTW3Message& message : Stored("Inbox")) {
      ++copies[message.Subject];
      for (const std::string& path : message.Attachments) named_files.insert(FileNameOf(path));
    }
    for (const char* subject : {"one", "two", "three", "four"})
      EXPECT_EQ(copies[subject], 1) << subject << ", killed at " << where;
    std::vector<std::string> files = ListDirectory(attachments_);
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), named_files) << "killed at " << where;
    EXPECT_FALSE(FileExists(FetchJournalPath(AppLocations().uidl_file))) << "killed at " << where;
    if (!LeaveOnServer()) EXPECT_TRUE(mailbox_.messages.empty()) << "killed at " << where;
  }

  ScriptedMailbox mailbox_;
};

TEST_P(GetMailKillPointsTest, AKillAtEverySyncAndRenameStoresEachMessageOnceAfterTheNextRun) {
  std::vector<CutPoint> cuts = CutPoints();
  ASSERT_FALSE(cuts.empty());
  for (const CutPoint& cut : cuts) {
    Reset();
    EXPECT_NE(Run(cut), 0) << "not killed at " << cut.Text();
    ASSERT_EQ(Run(std::nullopt), 0) << "the run after a kill at " << cut.Text();
    ExpectEveryMessageOnceAndNothingLeftOver(cut.Text());
  }
  std::cout << "[ kills    ] " << cuts.size() << " cut points\n";
}

INSTANTIATE_TEST_SUITE_P(Modes, GetMailKillPointsTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "LeaveOnServer" : "Delete"); });

}  // namespace
}  // namespace tw
