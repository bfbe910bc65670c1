// A list of listeners that may leave, or send others away, while they are told.
#include "app/listener_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

using ::testing::ElementsAre;

TEST(ListenerListTest, TellsEveryListenerInTheOrderTheyCame) {
  ListenerList<int> list;
  std::vector<std::string> heard;
  list.Add([&](int value) { heard.push_back("first " + std::to_string(value)); });
  auto second = list.Add([&](int value) { heard.push_back("second " + std::to_string(value)); });
  list.Add([&](int value) { heard.push_back("third " + std::to_string(value)); });
  list.Notify(7);
  EXPECT_THAT(heard, ElementsAre("first 7", "second 7", "third 7"));
  heard.clear();
  list.Remove(second);
  list.Remove(second);  // twice is harmless
  list.Notify(8);
  EXPECT_THAT(heard, ElementsAre("first 8", "third 8"));
  EXPECT_EQ(list.Size(), 2u);
}

TEST(ListenerListTest, ListenersMayLeaveOrSendOthersAwayWhileBeingTold) {
  ListenerList<> list;
  std::vector<std::string> heard;
  ListenerList<>::Id self = 0, later = 0;
  self = list.Add([&] {
    heard.push_back("leaves");
    list.Remove(self);  // its own function stays alive until it returns
    heard.push_back("still running");
  });
  list.Add([&] {
    heard.push_back("sends the last away");
    list.Remove(later);
    list.Add([&] { heard.push_back("newcomer"); });
  });
  later = list.Add([&] { heard.push_back("never told"); });
  list.Notify();
  EXPECT_THAT(heard, ElementsAre("leaves", "still running", "sends the last away"));
  heard.clear();
  list.Notify();  // the newcomer is heard from the next change on
  EXPECT_THAT(heard, ElementsAre("sends the last away", "newcomer"));
}

}  // namespace
}  // namespace tw
