/*
 * Tests both ends of the hand-over between a later start and the running copy, without a second
 * process. FindRunningInstance turns a StartupRequest into request numbers sent over a channel,
 * with message details going through an exchange file; HandleInstanceRequest takes a number, reads
 * and deletes that file, and calls the matching handler. Between the two, InstanceRequestReader
 * cuts the received bytes into requests. The last tests cover the socket path, which must be the
 * same for every spelling of one home.
 */
#include "app/single_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The running copy's end of the channel: what arrived, and what the exchange
// file held when each request arrived.
class RecordingChannel : public InstanceChannel {
 public:
  explicit RecordingChannel(std::string exchange_file) : exchange_file_(std::move(exchange_file)) {}
  bool Connect() override { return reachable; }
  bool Send(int request) override {
    // A refused request is not recorded, so the lists below hold only what got through, with one
    // entry in each per request.
    if (request == fail_on) return false;
    requests.push_back(request);
    file_when_sent.push_back(FileExists(exchange_file_));
    return true;
  }
  bool reachable = true;
  // The request number that Send refuses. Zero is none of the requests sent here, so by default
  // all of them pass.
  int fail_on = 0;
  std::vector<int> requests;
  std::vector<bool> file_when_sent;

 private:
  std::string exchange_file_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  // The fallback text tells a key that is absent from one stored with an empty value.
  std::string ExchangeValue(const char* key) { return IniFile(exchange_).ReadString("Info", key, "<missing>"); }

  testing::TempFolder home_;
  // Members are initialised in the order they are declared: the path needs home_, and the channel
  // needs the path.
  std::string exchange_ = home_.File("TW35_TempInfo.ini");
  RecordingChannel channel_{exchange_};
};

TEST_F(SingleInstanceTest, OnlyAMailCheckSendsItWithoutAnExchangeFile) {
  StartupRequest request;
  request.check_mail = true;
  EXPECT_TRUE(FindRunningInstance(request, exchange_, channel_));
  EXPECT_THAT(channel_.requests, ElementsAre(kShowAndCheckMailRequest));
  EXPECT_FALSE(FileExists(exchange_));
}

TEST_F(SingleInstanceTest, AMailCheckAndALinkSendTheCheckFirstThenTheFileAndTheMessage) {
  StartupRequest request;
  ParseCommandLine({"-checkmail", "-newmail", "mailto:ann@example.org?subject=Hi there"}, request);
  EXPECT_TRUE(FindRunningInstance(request, exchange_, channel_));
  EXPECT_THAT(channel_.requests, ElementsAre(kShowAndCheckMailRequest, kNewMessageRequest));
  // The check goes out before the file exists, and the file is complete before the message
  // request, because the receiver reads it as soon as that request arrives.
  EXPECT_THAT(channel_.file_when_sent, ElementsAre(false, true));
  EXPECT_EQ(ExchangeValue("MailTo"), "ann@example.org");
  EXPECT_EQ(ExchangeValue("Subject"), "Hi there");
  EXPECT_EQ(ExchangeValue("AttachedFile"), "");  // written even when empty
}

// Starting the program again (the desktop's launcher, or a launcher's empty
// "%u") brings the running copy's window up; the running copy shows it.
TEST_F(SingleInstanceTest, NoArgumentsAskTheRunningCopyToShowItsWindow) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"-NewMail", ""}}) {
    // The channel is shared by both rounds, so the first round's request would otherwise still be
    // in the list.
    channel_.requests.clear();
    StartupRequest request;
    ParseCommandLine(arguments, request);
    EXPECT_TRUE(FindRunningInstance(request, exchange_, channel_));
    EXPECT_THAT(channel_.requests, ElementsAre(kShowMainWindowRequest));
    EXPECT_FALSE(FileExists(exchange_));
  }
  // The rest plays the receiving side: the request as a line, through the reader, to its handler.
  // Only the show handler may run, not the mail check.
  InstanceRequestReader reader;
  EXPECT_THAT(reader.Feed(InstanceRequestLine(kShowMainWindowRequest)), ElementsAre(kShowMainWindowRequest));
  int shown = 0, checks = 0;
  InstanceRequestHandlers handlers;
  handlers.show_main_window = [&] { ++shown; };
  handlers.show_and_check_mail = [&] { ++checks; };
  HandleInstanceRequest(kShowMainWindowRequest, exchange_, handlers);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(checks, 0);
}

TEST_F(SingleInstanceTest, AFailedHandOverSaysSoAndLeavesNoExchangeFile) {
  StartupRequest request;
  ParseCommandLine({"/home/u/report.pdf"}, request);
  // Two ways to fail: first no connection can be made, then the connection works but the message
  // request is refused. By the second point the exchange file has been written, so it must be
  // removed again.
  channel_.reachable = false;
  EXPECT_FALSE(FindRunningInstance(request, exchange_, channel_));
  EXPECT_FALSE(FileExists(exchange_));
  channel_.reachable = true;
  channel_.fail_on = kNewMessageRequest;
  EXPECT_FALSE(FindRunningInstance(request, exchange_, channel_));
  EXPECT_FALSE(FileExists(exchange_));
}

TEST_F(SingleInstanceTest, TheRunningCopyOpensTheMessageFromTheFileAndDeletesIt) {
  IniFile(exchange_).WriteValues(
      {{"Info", "MailTo", "bob@example.org"}, {"Info", "Subject", "Plans"}, {"Info", "AttachedFile", "/tmp/a b.txt"}});
  std::vector<StartupRequest> opened;
  int shown = 0;
  // The handlers are filled by position: the first opens a message and the second shows the window
  // and checks mail. The two left empty belong to requests this test does not make.
  InstanceRequestHandlers handlers{[&](const StartupRequest& r) { opened.push_back(r); }, [&] { ++shown; }, {}, {}};
  HandleInstanceRequest(kNewMessageRequest, exchange_, handlers);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].new_message);
  EXPECT_EQ(opened[0].mail_to, "bob@example.org");
  EXPECT_EQ(opened[0].subject, "Plans");
  EXPECT_EQ(opened[0].attached_file, "/tmp/a b.txt");
  EXPECT_FALSE(FileExists(exchange_));
  // A missing file gives an empty new message.
  HandleInstanceRequest(kNewMessageRequest, exchange_, handlers);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].mail_to, "");
  EXPECT_EQ(shown, 0);
  HandleInstanceRequest(kShowAndCheckMailRequest, exchange_, handlers);
  // An unknown number calls no handler, so shown stays at the 1 left by the mail check and no
  // third message opens.
  HandleInstanceRequest(1234, exchange_, handlers);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(opened.size(), 2u);
}

// A link's copy and body fields survive the file, a body of several lines
// with leading spaces, quotes and a percent sign included.
TEST_F(SingleInstanceTest, ALinksCopiesAndBodyTravelThroughTheFile) {
  StartupRequest request;
  // The link has no address, and its body decodes to a blank, "Hi" in quotes, a line break, 100%
  // and a final line break. Each of these could be lost or changed in a settings file that holds
  // one value per line.
  ParseMailTo("mailto:?cc=c@d.e&bcc=x@y.z&body=%20%22Hi%22%0D%0A100%25%0D%0A", request);
  EXPECT_TRUE(FindRunningInstance(request, exchange_, channel_));
  EXPECT_THAT(channel_.requests, ElementsAre(kNewMessageRequest));
  std::vector<StartupRequest> opened;
  HandleInstanceRequest(kNewMessageRequest, exchange_, {[&](const StartupRequest& r) { opened.push_back(r); }, {}, {}, {}});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].cc, "c@d.e");
  EXPECT_EQ(opened[0].bcc, "x@y.z");
  EXPECT_EQ(opened[0].body, " \"Hi\"\r\n100%\r\n");
}

TEST(InstanceRequestReaderTest, RequestsArriveInAnyPiecesAndStrangeLinesAreDropped) {
  InstanceRequestReader reader;
  // A request counts once its newline arrives. "30" waits, "22" and a newline complete 3022, and
  // the next "30" waits for "17" to make 3017.
  EXPECT_THAT(reader.Feed("30"), IsEmpty());
  EXPECT_THAT(reader.Feed("22\n30"), ElementsAre(kShowAndCheckMailRequest));
  // Only the completed 3017 counts here: a word, a number followed by a blank and an unknown
  // number are dropped without disturbing the lines after them.
  EXPECT_THAT(reader.Feed("17\nhello\n3017 \n9999\n"), ElementsAre(kNewMessageRequest));
  // A long line without an end gives nothing, and the newline that ends it in the next call
  // discards it, so the request behind it is still read.
  EXPECT_THAT(reader.Feed(std::string(100, '7')), IsEmpty());
  EXPECT_THAT(reader.Feed("\n" + InstanceRequestLine(kNewMessageRequest)), ElementsAre(kNewMessageRequest));
}

TEST(InstanceRequestReaderTest, TheSendRequestReachesItsOwnHandler) {
  InstanceRequestReader reader;
  EXPECT_THAT(reader.Feed(InstanceRequestLine(kSendUnsentRequest)), ElementsAre(kSendUnsentRequest));
  int sends = 0, checks = 0;
  InstanceRequestHandlers handlers;
  handlers.send_unsent = [&] { ++sends; };
  handlers.show_and_check_mail = [&] { ++checks; };
  HandleInstanceRequest(kSendUnsentRequest, "/nonexistent/TW35_TempInfo.ini", handlers);
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(checks, 0);
}

class InstanceSocketPathTest : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
};

TEST_F(InstanceSocketPathTest, OneNamePerHomeInTheRuntimeFolder) {
  testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder_.Path());
  ASSERT_TRUE(CreateDirectory(folder_.File("home")));
  ASSERT_TRUE(CreateDirectory(folder_.File("other")));
  ASSERT_EQ(::symlink(folder_.File("home").c_str(), folder_.File("link").c_str()), 0);
  std::string error;
  std::string path = InstanceSocketPath(folder_.File("home"), error);
  EXPECT_EQ(path.rfind(folder_.Path() + "/tidewing-", 0), 0u) << path;
  // The limit of 108 includes the terminating zero, so the path itself may have at most 107
  // characters.
  EXPECT_LT(path.size(), 108u);  // a socket path's limit
  // A trailing slash or a symbolic link must lead to the same socket, or two starts on one home
  // would not find each other.
  EXPECT_EQ(InstanceSocketPath(folder_.File("home") + "/", error), path);
  EXPECT_EQ(InstanceSocketPath(folder_.File("link"), error), path);
  EXPECT_NE(InstanceSocketPath(folder_.File("other"), error), path);
}

TEST_F(InstanceSocketPathTest, WithoutARuntimeFolderAPrivateOneIsUsed) {
  testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
  testing::ScopedEnvironment temp("TMPDIR", folder_.Path());
  std::string error;
  std::string path = InstanceSocketPath(folder_.File("home"), error);
  std::string private_folder = folder_.File("tidewing-runtime-" + std::to_string(::geteuid()));
  EXPECT_EQ(path.rfind(private_folder + "/", 0), 0u) << path << " " << error;
  struct stat info {};
  ASSERT_EQ(::stat(private_folder.c_str(), &info), 0);
  // The mask leaves only the permission bits, without the file type that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A fallback folder that others can enter is not used.
  ASSERT_EQ(::chmod(private_folder.c_str(), 0755), 0);
  EXPECT_EQ(InstanceSocketPath(folder_.File("home"), error), "");
  EXPECT_NE(error.find("not a private folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace tw
