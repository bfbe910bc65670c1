// The default mail client check against the real xdg-mime, in scratch XDG
// folders: what "Yes" registers is what the desktop then reports, and a
// ticked "Dont ask me this again" writes one option and nothing else.
#include "app/default_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/options.h"
#include "platform/file_system.h"
#include "platform/program_run.h"
#include "support/app_fixture.h"
#include "support/scoped_environment.h"

namespace tw {
namespace {

class DefaultClientTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    for (const std::string& folder : {config_, data_, system_})
      ASSERT_TRUE(CreateDirectories(folder));
    // AppFixture points XDG_DATA_HOME at the home; these tests want their own.
    ::setenv("XDG_DATA_HOME", data_.c_str(), 1);
  }

  std::string Query() {
    ProgramResult query = RunProgram("xdg-mime", {"query", "default", kMailtoType});
    EXPECT_TRUE(query.started) << query.error;
    return query.output;
  }

  testing::TempFolder xdg_;
  std::string config_ = xdg_.File("config");
  std::string data_ = xdg_.File("data");
  std::string system_ = xdg_.File("system");
  testing::ScopedEnvironment config_home_{"XDG_CONFIG_HOME", config_};
  testing::ScopedEnvironment config_dirs_{"XDG_CONFIG_DIRS", system_};
  testing::ScopedEnvironment data_dirs_{"XDG_DATA_DIRS", system_};
  testing::ScopedEnvironment desktop_{"XDG_CURRENT_DESKTOP", ""};
  const std::string program_ = "/opt/Tide Wing/bin/tidewing";
};

TEST_F(DefaultClientTest, YesMakesXdgMimeNameTidewingAndInstallsTheDesktopFiles) {
  if (!RunProgram("xdg-mime", {"--version"}).started) GTEST_SKIP() << "xdg-mime is not installed";
  EXPECT_EQ(Query(), "");
  prompt_.answers = {PromptAnswer::kYes};
  VerifyDefaultClient();
  EXPECT_EQ(prompt_.asked, std::vector<std::string>{"Tidewing: Tidewing is currently not your default Mail Client. "
                                                    "Would you like to register it as the default one?"});
  EXPECT_TRUE(errors_.errors.empty()) << errors_.errors.front();
  EXPECT_EQ(Query(), "tidewing.desktop\n");
  for (const char* name : {kLauncherDesktopFileName, kDesktopFileName, kAttachDesktopFileName})
    EXPECT_TRUE(FileExists(data_ + "/applications/" + name)) << name;
  EXPECT_TRUE(OptionsFile().ReadBool("Options", "VerifyDefClient", true));
  // The next start finds itself the default and asks nothing.
  VerifyDefaultClient();
  EXPECT_EQ(prompt_.asked.size(), 1u);
}

TEST_F(DefaultClientTest, NoWithTheBoxTickedWritesTheOptionAndNothingElse) {
  prompt_.answers = {PromptAnswer::kNo};
  prompt_.opt_out = true;
  VerifyDefaultClient();
  EXPECT_EQ(prompt_.asked.size(), 1u);
  EXPECT_FALSE(OptionsFile().ReadBool("Options", "VerifyDefClient", true));
  EXPECT_TRUE(ListDirectory(config_).empty());
  EXPECT_TRUE(ListDirectory(data_).empty());
  // And it is not asked again.
  VerifyDefaultClient();
  EXPECT_EQ(prompt_.asked.size(), 1u);
}

// Without xdg-mime on the PATH the user's mimeapps.list is written and read
// directly; what was in it stays.
TEST_F(DefaultClientTest, WithoutXdgMimeTheUsersMimeAppsListIsUsed) {
  testing::WriteTestFile(config_ + "/mimeapps.list",
                         "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
                         "x-scheme-handler/mailto=other.desktop;\ntext/html=browser.desktop;\n");
  testing::ScopedEnvironment no_tools{"PATH", xdg_.File("empty")};
  EXPECT_EQ(DefaultHandlerFor(kMailtoType), "other.desktop");
  std::string error;
  ASSERT_TRUE(RegisterAsDefaultMailClient(program_, error)) << error;
  EXPECT_TRUE(IsDefaultMailClient());
  EXPECT_EQ(testing::ReadTestFile(config_ + "/mimeapps.list"),
            "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
            "x-scheme-handler/mailto=tidewing.desktop;\ntext/html=browser.desktop;\n");
}

TEST_F(DefaultClientTest, ASystemWideInstallIsNotCopied) {
  ASSERT_TRUE(CreateDirectories(system_ + "/applications"));
  testing::WriteTestFile(system_ + "/applications/tidewing.desktop", MailtoDesktopEntry("/usr/bin/tidewing"));
  testing::ScopedEnvironment no_tools{"PATH", xdg_.File("empty")};
  std::string error;
  ASSERT_TRUE(RegisterAsDefaultMailClient(program_, error)) << error;
  EXPECT_FALSE(DirectoryExists(data_ + "/applications"));
  EXPECT_TRUE(IsDefaultMailClient());
}

struct MimeAppsCase {
  const char* name;
  const char* before;
  const char* after;
};

TEST(MimeAppsListTest, TheDefaultIsSetInItsSectionAndTheRestKept) {
  const MimeAppsCase cases[] = {
      {"Empty", "", "[Default Applications]\nx-scheme-handler/mailto=tidewing.desktop;\n"},
      {"OtherSectionOnly", "[Added Associations]\na/b=x.desktop;\n",
       "[Added Associations]\na/b=x.desktop;\n\n[Default Applications]\nx-scheme-handler/mailto=tidewing.desktop;\n"},
      {"SectionWithoutTheType", "[Default Applications]\na/b=x.desktop;\n[Other]\nk=v\n",
       "[Default Applications]\na/b=x.desktop;\nx-scheme-handler/mailto=tidewing.desktop;\n[Other]\nk=v\n"},
      {"ReplacesAndDropsRepeats",
       "[Default Applications]\nx-scheme-handler/mailto=a.desktop;b.desktop;\nx-scheme-handler/mailto=c.desktop\n",
       "[Default Applications]\nx-scheme-handler/mailto=tidewing.desktop;\n"},
      {"SameKeyElsewhereUntouched", "[Removed Associations]\nx-scheme-handler/mailto=tidewing.desktop;\n",
       "[Removed Associations]\nx-scheme-handler/mailto=tidewing.desktop;\n\n[Default Applications]\n"
       "x-scheme-handler/mailto=tidewing.desktop;\n"},
  };
  for (const MimeAppsCase& c : cases) {
    std::string after = WithDefaultInMimeAppsList(c.before, kMailtoType, kDesktopFileName);
    EXPECT_EQ(after, c.after) << c.name;
    EXPECT_EQ(DefaultInMimeAppsList(after, kMailtoType), "tidewing.desktop") << c.name;
  }
  EXPECT_EQ(DefaultInMimeAppsList("[Added Associations]\nx-scheme-handler/mailto=a.desktop;\n", kMailtoType), "");
  EXPECT_EQ(DefaultInMimeAppsList("[Default Applications]\r\n x-scheme-handler/mailto = a.desktop;b.desktop\r\n",
                                  kMailtoType),
            "a.desktop");
}

// A program path with a space, a quote, a dollar, a backslash and a percent
// sign still gives one argument that desktop-file-validate accepts.
TEST(DesktopEntryTest, TheProgramPathIsQuotedForTheExecLine) {
  std::string entry = MailtoDesktopEntry("/opt/My \"Tide\" $wing\\100%/tidewing");
  EXPECT_NE(entry.find("Exec=\"/opt/My \\\\\"Tide\\\\\" \\\\$wing\\\\\\\\100%%/tidewing\" -NewMail %u\n"),
            std::string::npos)
      << entry;
  testing::TempFolder folder;
  const std::pair<const char*, std::string> files[] = {
      {kDesktopFileName, entry},
      {kAttachDesktopFileName, AttachDesktopEntry("/opt/My Tide/tidewing")},
      {kLauncherDesktopFileName, LauncherDesktopEntry("/opt/My Tide/tidewing")}};
  for (const auto& [name, text] : files) {
    testing::WriteTestFile(folder.File(name), text);
    ProgramResult check = RunProgram("desktop-file-validate", {folder.File(name)});
    if (!check.started) GTEST_SKIP() << "desktop-file-validate is not installed";
    EXPECT_EQ(check.exit_status, 0) << name << ": " << check.output;
  }
}

// What registration writes for a program that is not installed is what the
// package installs, but for the program's path: the launcher starts the
// program with nothing to do (a blank message window at every start from
// the menu was the fault), the mail-to handler alone takes "%u" and stays
// out of the menu.
TEST(DesktopEntryTest, RegistrationWritesThePackagedEntries) {
  const std::pair<const char*, std::string> entries[] = {
      {kLauncherDesktopFileName, LauncherDesktopEntry("tidewing")},
      {kDesktopFileName, MailtoDesktopEntry("tidewing")},
      {kAttachDesktopFileName, AttachDesktopEntry("tidewing")}};
  for (auto [name, entry] : entries) {
    // The packaged files name the program without quotes.
    size_t quoted = entry.find("Exec=\"tidewing\"");
    ASSERT_NE(quoted, std::string::npos) << name;
    entry.replace(quoted, 15, "Exec=tidewing");
    EXPECT_EQ(entry, testing::ReadTestFile(std::string(TIDEWING_PACKAGING_DIR) + "/" + name)) << name;
  }
  std::string launcher = LauncherDesktopEntry("tidewing");
  EXPECT_NE(launcher.find("Exec=\"tidewing\"\n"), std::string::npos);
  EXPECT_EQ(launcher.find("NoDisplay"), std::string::npos);
  EXPECT_EQ(launcher.find("MimeType"), std::string::npos);
  std::string handler = MailtoDesktopEntry("tidewing");
  EXPECT_NE(handler.find("NoDisplay=true\n"), std::string::npos);
  EXPECT_NE(handler.find("MimeType=x-scheme-handler/mailto;\n"), std::string::npos);
}

}  // namespace
}  // namespace tw
