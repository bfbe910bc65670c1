// Where a restored window goes: a stored place and size are kept wholly on
// the screen's available area, moved back from beyond any edge and shrunk
// when larger than the area.
#include "app/ui/window_size.h"

#include <QRect>
#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(WindowSizeTest, AStoredGeometryIsKeptOnTheScreen) {
  // A screen of 1920 x 1050 under a 30 pixel top panel.
  const QRect available(0, 30, 1920, 1050);
  struct Case {
    const char* name;
    QRect stored;
    QRect used;
  };
  const Case cases[] = {
      {"on screen", {100, 100, 800, 600}, {100, 100, 800, 600}},
      {"touching the far corner", {1120, 480, 800, 600}, {1120, 480, 800, 600}},
      {"off to the right", {1700, 100, 800, 600}, {1120, 100, 800, 600}},
      {"off the bottom", {100, 900, 800, 600}, {100, 480, 800, 600}},
      {"beyond the bottom right corner", {5000, 4000, 800, 600}, {1120, 480, 800, 600}},
      {"on a screen no longer attached", {-2500, 100, 800, 600}, {0, 100, 800, 600}},
      {"negative both ways", {-40, -20, 800, 600}, {0, 30, 800, 600}},
      {"under the top panel", {100, 10, 800, 600}, {100, 30, 800, 600}},
      {"wider than the screen", {300, 100, 2500, 600}, {0, 100, 1920, 600}},
      {"larger than the screen both ways", {300, 200, 3000, 2000}, {0, 30, 1920, 1050}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(KeptOnScreen(test.stored, available), test.used);
  }
}

// Without a known screen there is nothing to keep the window on.
TEST(WindowSizeTest, NoAvailableAreaLeavesTheGeometryAlone) {
  EXPECT_EQ(KeptOnScreen(QRect(-50, -50, 400, 300), QRect()), QRect(-50, -50, 400, 300));
}

}  // namespace
}  // namespace tw
