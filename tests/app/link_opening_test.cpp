// Which links a message may open, and the exact argument list each one gets:
// one argument, the link as it stands, or a refusal with a clear text.
#include "app/link_opening.h"

#include <gtest/gtest.h>

#include "support/app_fixture.h"

namespace tw {
namespace {

// One link, the browser setting it is planned with, and the expected plan. The link itself doubles
// as the single expected argument or, for a refusal, as the quoted part of the text.
struct LinkCase {
  const char* link;
  bool use_custom_browser;
  LinkHandler handler;
  const char* program;  // "" for a refusal
};

// Both settings name the same path, so only the flag can account for a different plan. The space
// in it must not split the program name.
const BrowserSetting kCustom{true, "/opt/My Browser/browser"};
const BrowserSetting kDesktop{false, "/opt/My Browser/browser"};

TEST(LinkOpeningTest, OnlyWebFtpAndMailLinksOpenEachAsOneEncodedArgument) {
  const LinkCase cases[] = {
      {"http://example.org/a%20b --new-window", false, LinkHandler::kDesktop, "xdg-open"},
      {"http://example.org/a%20b%20--incognito", true, LinkHandler::kBrowser, "/opt/My Browser/browser"},
      {"HTTPS://example.org/?q=1&r=2", true, LinkHandler::kBrowser, "/opt/My Browser/browser"},
      {"ftp://files.example.org/pub/x.tar.gz", false, LinkHandler::kDesktop, "xdg-open"},
      {"mailto:someone@example.org?subject=Hi%20there", true, LinkHandler::kMailto, "xdg-open"},
      {"MailTo:someone@example.org", false, LinkHandler::kMailto, "xdg-open"},
      {"file:///etc/passwd", false, LinkHandler::kRefused, ""},
      {"file:///home/user/run.desktop", true, LinkHandler::kRefused, ""},
      {"javascript:alert(1)", false, LinkHandler::kRefused, ""},
      {"smb://server/share", false, LinkHandler::kRefused, ""},
      {"/etc/passwd", false, LinkHandler::kRefused, ""},
      {"--help", true, LinkHandler::kRefused, ""},
      {"www.example.org", false, LinkHandler::kRefused, ""},
      {"http+x://example.org", false, LinkHandler::kRefused, ""},
      {"", false, LinkHandler::kRefused, ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.link);
    // The scheme counts before the setting: a mailto link gets kMailto with either setting, and a
    // custom browser does not make a file link acceptable.
    LinkLaunch launch = PlanLinkLaunch(c.link, c.use_custom_browser ? kCustom : kDesktop);
    EXPECT_EQ(launch.handler, c.handler);
    EXPECT_EQ(launch.program, c.program);
    if (c.handler == LinkHandler::kRefused) {
      EXPECT_TRUE(launch.arguments.empty());
      EXPECT_EQ(launch.refusal, std::string("The link \"") + c.link +
                                    "\" was not opened: only http, https, ftp and mailto links are opened.");
    } else {
      // The first case has a space followed by --new-window. A list of one element shows that this
      // tail stays part of the link and does not become an option of the program.
      EXPECT_EQ(launch.arguments, std::vector<std::string>{c.link});
    }
  }
}

TEST(LinkOpeningTest, SchemeIsReadOnlyFromAWellFormedPrefix) {
  // A scheme starts with a letter, runs to the first colon and is returned in lower case; "1http"
  // fails on its digit and "a b" on its space. Well formed does not mean allowed: "c" from a drive
  // path is a scheme here, but not one of the four that are opened.
  const std::pair<const char*, const char*> cases[] = {
      {"HTTP://x", "http"}, {"svn+ssh://x", "svn+ssh"}, {"c:\\temp\\x", "c"}, {"1http://x", ""},
      {":x", ""},           {"no scheme", ""},          {"a b:c", ""},
  };
  for (const auto& [link, scheme] : cases) EXPECT_EQ(LinkScheme(link), scheme) << link;
}

using LinkLaunchTest = testing::AppFixture;

TEST_F(LinkLaunchTest, ARefusedLinkIsReportedAndAMailtoLinkReachesTheHook) {
  LaunchLink(PlanLinkLaunch("file:///etc/passwd", kDesktop), "file:///etc/passwd");
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_NE(errors_.errors[0].find("was not opened"), std::string::npos);

  std::vector<std::string> composed;
  InstallMailtoHook([&composed](const std::string& link) { composed.push_back(link); });
  // The custom browser is switched on here, yet the link must go to the hook, whole and with its
  // scheme.
  LaunchLink(PlanLinkLaunch("mailto:a@example.org", kCustom), "mailto:a@example.org");
  // The hook holds a reference to composed, so it has to be removed before that vector goes out of
  // scope.
  InstallMailtoHook(nullptr);
  EXPECT_EQ(composed, std::vector<std::string>{"mailto:a@example.org"});
  // Still the one error from the refused link; the mailto launch added none.
  EXPECT_EQ(errors_.errors.size(), 1u);
}

}  // namespace
}  // namespace tw
