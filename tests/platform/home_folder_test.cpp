#include "platform/home_folder.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

struct AppDirCase {
  const char* text;
  const char* app_dir;
  const char* expected;
};

TEST(ExpandAppDirTest, ReplacesEveryOccurrence) {
  const AppDirCase cases[] = {
      {"$APPDIR/Mail/", "/home/u/tw", "/home/u/tw/Mail/"},
      {"$APPDIR", "/home/u/tw", "/home/u/tw"},
      {"$APPDIR/a/$APPDIR/b", "/x", "/x/a//x/b"},
      {"/plain/path/", "/x", "/plain/path/"},
      {"", "/x", ""},
      // A token made up by an earlier replacement is replaced too.
      {"$APP$APPDIR", "DIR/x", "DIR/x/x"},
      // A folder whose own name holds the token must not loop for ever.
      {"$APPDIR/m", "/odd/$APPDIR", "/odd/$APPDIR/m"},
  };
  for (const AppDirCase& c : cases) EXPECT_EQ(ExpandAppDir(c.text, c.app_dir), c.expected) << c.text;
}

TEST(HomeFolderTest, TidewingHomeWinsAndLosesItsTrailingSlash) {
  ::setenv("TIDEWING_HOME", "/tmp/tw-home/", 1);
  EXPECT_EQ(DefaultHomeFolder(), "/tmp/tw-home");
  ::unsetenv("TIDEWING_HOME");
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(DefaultHomeFolder(), "/tmp/cfg/tidewing");
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tw
