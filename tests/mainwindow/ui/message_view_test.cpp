// The message view, offscreen, against messages that name local files: an
// image and a style sheet that must never be read, and a named pipe whose
// reading would block the window for good. Each load runs under a watchdog
// that ends the test program if the window hangs.
#include "mainwindow/ui/message_view.h"

#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "app/options.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

// Ends the whole test program when the guarded scope takes longer than its
// limit: a view blocked in a read of a pipe never comes back to fail.
class HangGuard {
 public:
  explicit HangGuard(std::chrono::seconds limit)
      : watcher_([this, limit] {
          std::unique_lock lock(mutex_);
          if (!done_changed_.wait_for(lock, limit, [this] { return done_; })) {
            std::fputs("The message view hung while loading a message\n", stderr);
            std::_Exit(3);
          }
        }) {}
  ~HangGuard() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_one();
    watcher_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread watcher_;
};

constexpr std::chrono::seconds kLoadLimit{20};
constexpr QRgb kLocalImageColour = 0xffff0000;

class MessageViewTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
    view_ = std::make_unique<MessageView>();
    view_->resize(400, 300);
    view_->show();
  }

  // Shows the message and paints it, as the window would.
  void ShowHtml(const std::string& html) {
    HangGuard guard(kLoadLimit);
    view_->ShowContent({true, html});
    QApplication::processEvents();
    painted_ = view_->viewport()->grab().toImage();
  }

  bool PaintedColour(QRgb colour) const {
    for (int y = 0; y < painted_.height(); ++y)
      for (int x = 0; x < painted_.width(); ++x)
        if (painted_.pixel(x, y) == colour) return true;
    return false;
  }

  testing::TempFolder folder_;
  std::unique_ptr<MessageView> view_;
  QImage painted_;
};

TEST_F(MessageViewTest, LocalFilesNamedByAMessageAreNeverRead) {
  const std::string image = folder_.File("secret.png");
  QImage local(37, 23, QImage::Format_RGB32);
  local.fill(kLocalImageColour);
  ASSERT_TRUE(local.save(QString::fromStdString(image)));
  const std::string style = folder_.File("secret.css");
  testing::WriteTestFile(style, "p { color: #00ff00; font-size: 40pt }");

  ShowHtml("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + style + "\"></head><body>"
           "<p>Dear customer</p><img src=\"" + image + "\"><img src=\"file://" + image + "\">"
           "<table background=\"" + image + "\"><tr><td>cell</td></tr></table></body></html>");

  EXPECT_TRUE(view_->toPlainText().contains("Dear customer"));
  EXPECT_FALSE(PaintedColour(kLocalImageColour));
  for (const QString& name : {QString::fromStdString(image), "file://" + QString::fromStdString(image)}) {
    QImage kept = view_->document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    EXPECT_EQ(kept, MessageView::ImagePlaceholder()) << name.toStdString();
  }
  QTextCharFormat paragraph = view_->document()->firstBlock().charFormat();
  EXPECT_NE(paragraph.foreground().color(), QColor(0, 255, 0));
  EXPECT_NE(paragraph.fontPointSize(), 40);
  EXPECT_TRUE(view_->RefusedResources().contains(QString::fromStdString(style)));
  EXPECT_FALSE(view_->BlockedNote()->isHidden());
  EXPECT_EQ(view_->BlockedNote()->text(), "Remote content blocked");
}

TEST_F(MessageViewTest, ANamedPipeInAMessageNeitherBlocksTheViewNorIsOpened) {
  const std::string pipe = folder_.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ShowHtml("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + pipe + "\"></head><body><p>after the pipe</p>"
           "<img src=\"" + pipe + "\"><img src=\"file://" + pipe + "\"><img src=\"/dev/stdin\"></body></html>");
  EXPECT_TRUE(view_->toPlainText().contains("after the pipe"));
  // The image of the style sheet's name is answered from the document's cache.
  const QString pipe_name = QString::fromStdString(pipe);
  EXPECT_EQ(view_->RefusedResources(), (QStringList{pipe_name, "file://" + pipe_name, "/dev/stdin"}));
  EXPECT_FALSE(view_->BlockedNote()->isHidden());
}

TEST_F(MessageViewTest, TheNoteFollowsEachMessage) {
  const std::string tracker = "<img src=\"http://tracker.example/pixel.gif\">";
  ShowHtml("<p>one</p>" + tracker);
  EXPECT_FALSE(view_->BlockedNote()->isHidden());
  ShowHtml("<p>nothing to load</p>");
  EXPECT_TRUE(view_->BlockedNote()->isHidden());
  EXPECT_TRUE(view_->RefusedResources().isEmpty());
  ShowHtml("<p>the same image again</p>" + tracker);  // asked for anew, not served from the last message
  EXPECT_FALSE(view_->BlockedNote()->isHidden());
  EXPECT_EQ(view_->RefusedResources(), QStringList{"http://tracker.example/pixel.gif"});
  view_->ShowContent({false, "plain <img src=\"x.png\"> text"});
  EXPECT_TRUE(view_->BlockedNote()->isHidden());
}

// The custom browser is a script that writes down the arguments it got.
TEST_F(MessageViewTest, AClickedLinkReachesTheBrowserAsOneEncodedArgument) {
  const std::string browser = folder_.File("browser");
  const std::string received = folder_.File("received");
  testing::WriteTestFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " + received + ".part && mv " +
                                      received + ".part " + received + "\n");
  ASSERT_EQ(::chmod(browser.c_str(), 0700), 0);
  IniFile options = OptionsFile();
  options.WriteBool("Options", "Advanced_UseCostumBrowser", true);
  options.WriteString("Options", "Advanced_Browser", browser);

  QSignalSpy clicked(view_.get(), &MessageView::LinkClicked);
  emit view_->anchorClicked(QUrl::fromEncoded("http://example.org/a%20b%20--flag"));
  ASSERT_EQ(clicked.size(), 1);
  EXPECT_EQ(clicked[0][0].toString(), "http://example.org/a%20b%20--flag");
  for (int waited = 0; waited < 100 && !FileExists(received); ++waited) QTest::qWait(50);
  EXPECT_EQ(testing::ReadTestFile(received), "1\nhttp://example.org/a%20b%20--flag\n");
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(MessageViewTest, AClickedFileLinkIsRefusedWithAReport) {
  emit view_->anchorClicked(QUrl::fromEncoded("file:///etc/passwd"));
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_EQ(errors_.errors[0],
            "The link \"file:///etc/passwd\" was not opened: only http, https, ftp and mailto links are opened.");
}

}  // namespace
}  // namespace tw
