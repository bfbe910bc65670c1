/*
 * Pins how the base-folder functions read the environment: absolute paths count, trailing slashes
 * go, and everything else gives way to a fixed default. The tests set or unset variables through
 * ScopedEnvironment before each call, since the functions take no arguments and read their input
 * from there.
 */
#include "platform/xdg_base_folders.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/scoped_environment.h"

namespace tw {
namespace {

using testing::ScopedEnvironment;

TEST(XdgBaseFoldersTest, AVariableCountsOnlyWhenItIsAnAbsolutePath) {
  struct Case {
    const char* name;
    std::optional<std::string> value;
    std::string data_home;
  };
  const Case cases[] = {
      {"absolute", "/srv/data/", "/srv/data"},
      {"relative, as the rules ignore it", "data", "/home/u/.local/share"},
      {"empty", "", "/home/u/.local/share"},
      {"unset", std::nullopt, "/home/u/.local/share"},
  };
  ScopedEnvironment home("HOME", "/home/u/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment data("XDG_DATA_HOME", c.value);
    ScopedEnvironment config("XDG_CONFIG_HOME", c.value);
    EXPECT_EQ(XdgDataHome(), c.data_home);
    // The table holds just the data folder, so the config folder is worked out here: "/srv/data/"
    // gives "/srv/data" for both, while the other three values give "/home/u/.config".
    EXPECT_EQ(XdgConfigHome(), c.value && !c.value->empty() && (*c.value)[0] == '/' ? "/srv/data" : "/home/u/.config");
  }
}

TEST(XdgBaseFoldersTest, FolderListsKeepTheAbsoluteEntriesInOrder) {
  {
    // Two of the four entries survive: "relative" is not absolute, and "::" encloses an empty one.
    ScopedEnvironment dirs("XDG_DATA_DIRS", "/opt/share/:relative::/usr/share");
    EXPECT_EQ(XdgDataDirs(), (std::vector<std::string>{"/opt/share", "/usr/share"}));
  }
  ScopedEnvironment dirs("XDG_DATA_DIRS", std::nullopt);
  ScopedEnvironment config_dirs("XDG_CONFIG_DIRS", "");
  EXPECT_EQ(XdgDataDirs(), (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
  EXPECT_EQ(XdgConfigDirs(), std::vector<std::string>{"/etc/xdg"});
}

TEST(XdgBaseFoldersTest, AMissingHomeFallsBackToTmp) {
  ScopedEnvironment home("HOME", std::nullopt);
  ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(XdgDataHome(), "/tmp/.local/share");
}

}  // namespace
}  // namespace tw
