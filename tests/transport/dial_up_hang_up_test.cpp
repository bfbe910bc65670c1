// The hang-up after a mail task: which connection goes, when nothing does,
// how a failure is reported, how the options choose between at once and the
// countdown, and the countdown's texts, end and click.
#include "transport/dial_up_hang_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "support/app_fixture.h"
#include "support/fake_dial_up_service.h"
#include "transport/hang_up_countdown.h"

namespace tw {
namespace {

using testing::FakeDialUpService;

// Records what the panel would show.
class RecordingView : public HangUpCountdownView {
 public:
  void CountdownStarted() override { events.push_back("start"); }
  void CountdownText(const std::string& text) override { events.push_back(text); }
  void CountdownEnded() override { events.push_back("end"); }
  // Calls and texts go into one list, so a test can compare their order as well as their content:
  // "start", then the countdown texts, then "end".
  std::vector<std::string> events;
};

class DialUpHangUpTest : public testing::AppFixture {
 protected:
  // No test hands this fake to the code under test, yet the hang-ups land in it. Tests that leave
  // its active list alone rely on one connection, "/ppp/1", being there from the start.
  FakeDialUpService service_;
};

TEST_F(DialUpHangUpTest, HangUpNowTakesOnlyASingleActiveConnection) {
  struct Case {
    const char* name;
    bool available;
    bool listing_succeeds;
    std::vector<DialUpConnection> active;
    // The paths that must have been hung up, in order; empty means that every connection stays.
    std::vector<std::string> hung_up;
  };
  const std::vector<Case> cases = {
      {"one active", true, true, {{"/ppp/1", "Provider"}}, {"/ppp/1"}},
      {"none active", true, true, {}, {}},
      // Which of two carried the mail is not known: neither goes.
      {"two active", true, true, {{"/ppp/1", "A"}, {"/ppp/2", "B"}}, {}},
      {"listing failed", true, false, {{"/ppp/1", "Provider"}}, {}},
      {"no service", false, true, {{"/ppp/1", "Provider"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.available = c.available;
    service_.listing_succeeds = c.listing_succeeds;
    service_.active = c.active;
    // One fake serves all cases, so without this the "/ppp/1" of the first case would still be
    // listed in the second, which expects nothing.
    service_.hung_up.clear();
    HangUpNow();
    EXPECT_EQ(service_.hung_up, c.hung_up);
  }
  // Leaving connections alone is not an error, not even when the listing fails. The errors are not
  // cleared between cases, so one check covers them all.
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(DialUpHangUpTest, AFailedHangUpIsReportedOnce) {
  service_.hang_up_error = "The line is busy";
  HangUpNow();
  // Comparing the whole list proves both the text, with the service's own message in quotes, and
  // that there is exactly one report.
  EXPECT_EQ(errors_.errors, std::vector<std::string>{"'The line is busy' has occured while going offline."});
}

TEST_F(DialUpHangUpTest, OptionsChooseBetweenCountdownAndAtOnce) {
  struct Case {
    const char* name;
    const char* hang_up_after_op;  // nullptr: key missing
    const char* wait_before;       // nullptr: key missing
    bool available;
    // At most one of these two is true in a case; both false means the task ends with the
    // connection untouched.
    bool countdown;
    bool at_once;
  };
  const std::vector<Case> cases = {
      {"options missing", nullptr, nullptr, true, false, false},
      {"hang-up off", "0", "1", true, false, false},
      {"wait missing means wait", "1", nullptr, true, true, false},
      {"wait on", "1", "1", true, true, false},
      {"wait off", "1", "0", true, false, true},
      {"no service", "1", "0", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniFile options = OptionsFile();
    // Removes the keys of the case before. Otherwise "wait missing" would read the "1" left by
    // "hang-up off" and pass without testing the default.
    options.EraseSection("Options");
    if (c.hang_up_after_op) options.WriteString("Options", "HangUpAfterOp", c.hang_up_after_op);
    if (c.wait_before) options.WriteString("Options", "WaitBeforeHangup", c.wait_before);
    service_.available = c.available;
    service_.hung_up.clear();
    RecordingView view;
    HangUpCountdown countdown(view);
    HangUpAfterOperation(countdown);
    EXPECT_EQ(countdown.Running(), c.countdown);
    // A countdown that was started gets no tick here, so it must not have hung up anything yet.
    EXPECT_EQ(service_.hung_up.size(), c.at_once ? 1u : 0u);
  }
}

TEST_F(DialUpHangUpTest, CountdownShowsFiveToZeroThenHangsUp) {
  RecordingView view;
  HangUpCountdown countdown(view);
  countdown.Start();
  // Start already shows 5, so five ticks show 4, 3, 2, 1 and 0, and the fifth also hangs up. The
  // check before each tick proves that it does not happen sooner.
  for (int second = 0; second < 5; ++second) {
    EXPECT_TRUE(service_.hung_up.empty());
    countdown.Tick();
  }
  std::vector<std::string> expected = {"start"};
  for (int n = 5; n >= 0; --n) expected.push_back(HangUpCountdownText(n));
  expected.push_back("end");
  EXPECT_EQ(view.events, expected);
  // The loop above builds its expectation with the same function as the code, so the wording
  // itself is pinned here once.
  EXPECT_EQ(view.events[1], "Hanging up in 5 seconds... (click to preserve connection)");
  EXPECT_EQ(service_.hung_up, std::vector<std::string>{"/ppp/1"});
  EXPECT_FALSE(countdown.Running());
  // A timer tick that was already queued changes nothing.
  countdown.Tick();
  EXPECT_EQ(service_.hung_up.size(), 1u);
  EXPECT_EQ(view.events.size(), expected.size());
}

TEST_F(DialUpHangUpTest, AClickAtAnyMomentKeepsTheConnectionAndTheNextTaskCountsAgain) {
  // Clicks after 0 to 4 ticks cover every moment, since the fifth tick would hang up.
  for (int ticks_before_click = 0; ticks_before_click < 5; ++ticks_before_click) {
    SCOPED_TRACE(ticks_before_click);
    RecordingView view;
    HangUpCountdown countdown(view);
    service_.hung_up.clear();
    countdown.Start();
    for (int i = 0; i < ticks_before_click; ++i) countdown.Tick();
    countdown.Cancel();
    EXPECT_EQ(view.events.back(), "end");
    // Ten ticks are twice a full countdown, so a count that had merely been paused would reach its
    // end here.
    for (int i = 0; i < 10; ++i) countdown.Tick();
    EXPECT_TRUE(service_.hung_up.empty());
    EXPECT_EQ(view.events.back(), "end");

    view.events.clear();
    countdown.Start();
    EXPECT_EQ(view.events, (std::vector<std::string>{"start", HangUpCountdownText(5)}));
  }
}

TEST_F(DialUpHangUpTest, StartingAgainWhileCountingBeginsAtFive) {
  RecordingView view;
  HangUpCountdown countdown(view);
  countdown.Start();
  countdown.Tick();
  countdown.Tick();
  // Two ticks have brought the count to 3. Had it gone on from there, the third of the following
  // ticks would hang up; from 5, four ticks reach only 1 and the fifth hangs up.
  countdown.Start();
  EXPECT_EQ(view.events.back(), HangUpCountdownText(5));
  for (int i = 0; i < 4; ++i) countdown.Tick();
  EXPECT_TRUE(service_.hung_up.empty());
  countdown.Tick();
  EXPECT_EQ(service_.hung_up.size(), 1u);
}

}  // namespace
}  // namespace tw
