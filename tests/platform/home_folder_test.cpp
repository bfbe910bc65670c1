/*
 * Checks how the program's folders are found: a token in a path is replaced by the application
 * folder, and the settings and data folders are picked from environment variables. The tables pair
 * inputs with the exact path expected, with the variables set before each call.
 */
#include "platform/home_folder.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/scoped_environment.h"

namespace tw {
namespace {

struct AppDirCase {
  const char* text;
  const char* app_dir;
  const char* expected;
};

TEST(ExpandAppDirTest, ReplacesEveryOccurrence) {
  // The replacement is plain text, so the double slash in /x/a//x/b stays. In the sixth row $APP
  // plus DIR/x forms a new $APPDIR, and $APPDIR/x then becomes DIR/x/x.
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

TEST(HomeFolderTest, TidewingHomeWinsThenTheConfigFolderThenTheUsersHome) {
  // An empty variable counts as unset, and a trailing slash is dropped. TIDEWING_HOME is used as
  // it is, while the other two get a folder added; without HOME, /tmp stands in.
  struct Case {
    std::optional<std::string> tidewing_home, config_home, user_home;
    const char* expected;
  } cases[] = {
      {"/tmp/tw-home/", "/tmp/cfg", "/home/u", "/tmp/tw-home"},
      {"", "/tmp/cfg/", "/home/u", "/tmp/cfg/tidewing"},
      {std::nullopt, "/tmp/cfg", "/home/u", "/tmp/cfg/tidewing"},
      {std::nullopt, "", "/home/u", "/home/u/.config/tidewing"},
      {std::nullopt, std::nullopt, std::nullopt, "/tmp/.config/tidewing"},
  };
  for (const Case& c : cases) {
    testing::ScopedEnvironment tidewing_home("TIDEWING_HOME", c.tidewing_home);
    testing::ScopedEnvironment config_home("XDG_CONFIG_HOME", c.config_home);
    testing::ScopedEnvironment user_home("HOME", c.user_home);
    EXPECT_EQ(DefaultHomeFolder(), c.expected);
  }
}

TEST(HomeFolderTest, TheProposedDataFolderIgnoresTidewingHome) {
  struct Case {
    std::optional<std::string> data_home, user_home;
    const char* expected;
  } cases[] = {
      {"/tmp/data/", "/home/u", "/tmp/data/Corvane Tidewing"},
      {"", "/home/u", "/home/u/.local/share/Corvane Tidewing"},
      {std::nullopt, "/home/u", "/home/u/.local/share/Corvane Tidewing"},
  };
  // TIDEWING_HOME stays set through the loop, so both results show that it is ignored.
  testing::ScopedEnvironment tidewing_home("TIDEWING_HOME", "/tmp/tw-home");
  testing::ScopedEnvironment config_home("XDG_CONFIG_HOME", std::nullopt);
  for (const Case& c : cases) {
    testing::ScopedEnvironment data_home("XDG_DATA_HOME", c.data_home);
    testing::ScopedEnvironment user_home("HOME", c.user_home);
    EXPECT_EQ(ProposedDataFolder(), c.expected);
    EXPECT_EQ(StandardHomeFolder(), "/home/u/.config/tidewing");
  }
}

}  // namespace
}  // namespace tw
