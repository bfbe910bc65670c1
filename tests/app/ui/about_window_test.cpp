// The About window's links, clicked: the pages reach the browser as one
// argument each, the developers' address becomes a new message.
#include "app/ui/about_window.h"

#include <sys/stat.h>

#include <QLabel>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>

#include "app/link_opening.h"
#include "app/options.h"
#include "app/project_links.h"
#include "platform/file_system.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

class AboutWindowTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
    // The custom browser is a script that adds each link it gets to a file.
    testing::WriteTestFile(browser_, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> " + received_ + "\n");
    ASSERT_EQ(::chmod(browser_.c_str(), 0700), 0);
    IniFile options = OptionsFile();
    options.WriteBool("Options", "Advanced_UseCostumBrowser", true);
    options.WriteString("Options", "Advanced_Browser", browser_);
    InstallMailtoHook([this](const std::string& link) { mail_links_.push_back(link); });
  }
  void TearDown() override {
    InstallMailtoHook(nullptr);
    AppFixture::TearDown();
  }

  // Clicks the label's link as the user would.
  static void Click(QLabel* label) {
    QString html = label->text();
    int start = html.indexOf("href=\"") + 6;
    emit label->linkActivated(html.mid(start, html.indexOf('"', start) - start));
  }

  std::string Received(size_t lines) {
    testing::RunQtUntil([&] {
      return FileExists(received_) && SplitCount(testing::ReadTestFile(received_)) >= lines;
    });
    return FileExists(received_) ? testing::ReadTestFile(received_) : "";
  }
  static size_t SplitCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

  std::string browser_ = home_.File("browser");
  std::string received_ = home_.File("received");
  std::vector<std::string> mail_links_;
};

TEST_F(AboutWindowTest, ShowsTheVersionAndOpensItsLinks) {
  AboutWindow window;
  EXPECT_EQ(window.findChild<QLabel*>("lblVersion")->text(), "v3.57 (2026-12-15)");
  EXPECT_EQ(window.SupportLink()->text().contains(">Technical Support<"), true);

  // The browser runs detached: one link at a time, so that the two runs do
  // not race to write the file.
  Click(window.HomePageLink());
  EXPECT_EQ(Received(2), "1\nhttps://github.com/tidewing/tidewing\n");
  Click(window.SupportLink());
  EXPECT_EQ(Received(4), "1\nhttps://github.com/tidewing/tidewing\n1\nhttps://github.com/tidewing/tidewing/issues\n");

  Click(window.MailLink());
  EXPECT_EQ(mail_links_,
            std::vector<std::string>{"mailto:tidewing@users.noreply.github.com?subject=Corvane%20Tidewing%20v3.57"});
  EXPECT_TRUE(errors_.errors.empty());
}

}  // namespace
}  // namespace tw
