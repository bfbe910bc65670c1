#include "app/instance_request_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using ::testing::ElementsAre;

class InstanceRequestQueueTest : public ::testing::Test {
 protected:
  void HandOverMessageTo(const std::string& mail_to) {
    IniFile(exchange_).WriteValues({{"Info", "MailTo", mail_to}, {"Info", "Subject", ""}, {"Info", "AttachedFile", ""}});
    queue_.Receive(kNewMessageRequest);
  }
  InstanceRequestHandlers RecordingHandlers() {
    InstanceRequestHandlers handlers;
    handlers.new_message = [this](const StartupRequest& request) { acted_.push_back("message to " + request.mail_to); };
    handlers.show_and_check_mail = [this] { acted_.push_back("check"); };
    handlers.send_unsent = [this] { acted_.push_back("send"); };
    handlers.show_main_window = [this] { acted_.push_back("show"); };
    return handlers;
  }

  testing::TempFolder home_;
  std::string exchange_ = home_.File("TW35_TempInfo.ini");
  InstanceRequestQueue queue_{exchange_};
  std::vector<std::string> acted_;
};

// Two later starts while this copy sits at a start-up question: each
// message is taken from the exchange file when it arrives (the second start
// rewrites the file), and everything is acted on, in order, once the main
// window exists.
TEST_F(InstanceRequestQueueTest, RequestsBeforeTheWindowWaitAndKeepTheirMessages) {
  HandOverMessageTo("ann@example.org");
  EXPECT_FALSE(FileExists(exchange_));
  queue_.Receive(kShowAndCheckMailRequest);
  HandOverMessageTo("bob@example.org");
  queue_.Receive(kShowMainWindowRequest);
  queue_.Receive(kSendUnsentRequest);
  queue_.Receive(4711);
  EXPECT_EQ(queue_.PendingCount(), 5u);
  EXPECT_TRUE(acted_.empty());

  queue_.Deliver(RecordingHandlers());
  EXPECT_THAT(acted_, ElementsAre("message to ann@example.org", "check", "message to bob@example.org", "show", "send"));
  EXPECT_EQ(queue_.PendingCount(), 0u);

  acted_.clear();
  HandOverMessageTo("carol@example.org");
  EXPECT_THAT(acted_, ElementsAre("message to carol@example.org"));
  EXPECT_EQ(queue_.PendingCount(), 0u);
}

}  // namespace
}  // namespace tw
