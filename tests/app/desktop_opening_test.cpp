// What the user is told when the desktop opens nothing: the folder, the
// link or the browser that could not be opened, with its address.
#include "app/desktop_opening.h"

#include <gtest/gtest.h>

#include "app/link_opening.h"
#include "platform/event_loop.h"
#include "platform/system_shell.h"
#include "support/app_fixture.h"
#include "support/scoped_environment.h"

namespace tw {
namespace {

// Gives each test an event loop of its own and puts the earlier opener back afterwards. The opener
// is swapped while the members are built, before SetUp runs, because previous_opener_ keeps what
// SetDesktopOpener returns.
class DesktopOpeningTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    InstallEventLoop(&loop_);
  }
  void TearDown() override {
    SetDesktopOpener(previous_opener_);
    // The installed pointer has to be cleared while loop_ still exists, since the loop is a member
    // and goes away with the fixture.
    InstallEventLoop(nullptr);
    AppFixture::TearDown();
  }
  // Lets the start's outcome arrive.
  void Settle() { loop_.RunUntil([] { return false; }); }

  PlainEventLoop loop_;
  std::string previous_opener_ = SetDesktopOpener("xdg-open");
};

TEST_F(DesktopOpeningTest, WhatNothingOpenedIsNamedWithItsAddress) {
  const std::string folder = home_.Path() + "/Attachments/";
  // The openers are commands with a known outcome: false starts but exits with a failure, the
  // second cannot start at all, and true exits with success. Both kinds of failure must give the
  // same box.
  struct Case {
    const char* opener;
    bool told;
  } cases[] = {{"false", true}, {"tidewing-no-such-opener", true}, {"true", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    prompt_.boxes.clear();
    SetDesktopOpener(c.opener);
    OpenOnDesktopOrSay(folder, "the attachment folder");
    // The outcome arrives through the event loop. Without this wait the check for no box would
    // pass before the opener had finished.
    Settle();
    if (!c.told) {
      EXPECT_TRUE(prompt_.boxes.empty());
      continue;
    }
    ASSERT_EQ(prompt_.boxes.size(), 1u);
    EXPECT_EQ(prompt_.boxes[0], "Tidewing: Tidewing could not open the attachment folder: no program on this "
                                "desktop is set up to open it.\n\n" + folder + "\n\nYou can copy it from here.");
  }
}

TEST_F(DesktopOpeningTest, ALinkNothingOpenedIsNamedToo) {
  const std::string link = "https://example.org/home";
  SetDesktopOpener("false");
  LaunchLink(PlanLinkLaunch(link, {false, ""}), link);
  Settle();
  // Here the browser itself cannot start, so the text carries a reason, unlike the one for the
  // failed opener above.
  LaunchLink(PlanLinkLaunch(link, {true, "/nonexistent/browser"}), link);
  Settle();
  ASSERT_EQ(prompt_.boxes.size(), 2u);
  EXPECT_EQ(prompt_.boxes[0], "Tidewing: " + NotOpenedText("the link", link));
  EXPECT_EQ(prompt_.boxes[1],
            "Tidewing: " + NotOpenedText("the link", link, "the browser \"/nonexistent/browser\" did not start"));
  EXPECT_NE(prompt_.boxes[1].find("\n\n" + link + "\n\n"), std::string::npos);
}

TEST_F(DesktopOpeningTest, NoBrowserAnywhereIsSaid) {
  // No browser on the path, and an opener that finds none either.
  testing::ScopedEnvironment path("PATH", home_.Path());
  SetDesktopOpener("false");
  LaunchBrowserOrSay();
  Settle();
  // Comparing the whole list also shows that the failed attempts end in a single box.
  EXPECT_EQ(prompt_.boxes, std::vector<std::string>{std::string("Tidewing: ") + kNoBrowserText});
}

}  // namespace
}  // namespace tw
