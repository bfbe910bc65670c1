// The main window's writing commands offscreen: reply, reply all and
// forward open a filled composition window from the focused message; a double
// click replies, or continues editing in Unfinished; closing the main window
// asks every composition window first and stops when one refuses.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "compose/ui/new_message_window.h"
#include "mainwindow/ui/main_window_fixture.h"

namespace tw {
namespace {

class MainWindowComposeTest : public testing::MainWindowFixture {
 protected:
  void TearDown() override {
    for (TfrmNewMessage* window : TfrmNewMessage::OpenWindows()) delete window;
    MainWindowFixture::TearDown();
  }
  // The one composition window opened by a command.
  TfrmNewMessage* Opened() {
    std::vector<TfrmNewMessage*> windows = TfrmNewMessage::OpenWindows();
    EXPECT_EQ(windows.size(), 1u);
    return windows.empty() ? nullptr : windows.back();
  }
};

TEST_F(MainWindowComposeTest, RepliesAndForwardsStartFromTheFocusedMessage) {
  cTW3Message message = Make({"k1", "Survey", true});
  message.CC = "carl@example.org";
  SeedMessages(Mailbox("Inbox"), {message}, {"k1"});
  OpenWindow();
  Select(Mailbox("Inbox"));
  SelectRows({0});

  struct Case {
    const char* action;
    const char* to;
    const char* subject;
  };
  const Case cases[] = {
      {"reply", "ann@example.org", "Re:Survey"},
      {"replyAll", "ann@example.org,carl@example.org", "Re:Survey"},
      {"forward", "", "FW:Survey"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.action);
    window_->Action(QString::fromLatin1(test.action))->trigger();
    TfrmNewMessage* opened = Opened();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->ToField()->text().toStdString(), test.to);
    EXPECT_EQ(opened->SubjectField()->text().toStdString(), test.subject);
    EXPECT_FALSE(opened->Modified());
    delete opened;
  }
}

// A new window opens over the main window, not wherever the window system
// puts it; a stored size too large for the screen is cut to the screen.
TEST_F(MainWindowComposeTest, TheCompositionWindowOpensCentredOnTheMainWindow) {
  OptionsFile().WriteValues({{"MsgComp", "Width", "400"}, {"MsgComp", "Height", "300"}});
  OpenWindow();
  // Well inside the offscreen platform's screen, so that centring needs no correction.
  window_->setGeometry(60, 40, 640, 500);
  window_->Action(QStringLiteral("newMessage"))->trigger();
  TfrmNewMessage* opened = Opened();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->size(), QSize(400, 300));
  EXPECT_EQ(opened->geometry().center(), window_->geometry().center());
  delete opened;

  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  OptionsFile().WriteValues({{"MsgComp", "Width", std::to_string(screen.width() + 500)},
                             {"MsgComp", "Height", std::to_string(screen.height() + 500)}});
  window_->Action(QStringLiteral("newMessage"))->trigger();
  opened = Opened();
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(screen.contains(opened->geometry().topLeft()));
  EXPECT_LE(opened->width(), screen.width());
  EXPECT_LE(opened->height(), screen.height());
  delete opened;
}

TEST_F(MainWindowComposeTest, DoubleClickContinuesEditingInUnfinishedAndRepliesElsewhere) {
  SeedMessages(Mailbox("Unfinished"), {{"d1", "Draft", true}});
  SeedMessages(Mailbox("Inbox"), {{"k1", "Question", true}});
  OpenWindow();
  Select(Mailbox("Unfinished"));
  EXPECT_TRUE(window_->Action(QStringLiteral("continueEditing"))->isVisible());
  SelectRows({0});
  window_->RowDoubleClicked();
  TfrmNewMessage* draft = Opened();
  ASSERT_NE(draft, nullptr);
  EXPECT_EQ(draft->SaveInfo(), (cSaveInfo{true, Mailbox("Unfinished"), "d1"}));
  EXPECT_EQ(draft->SubjectField()->text(), "Draft");
  delete draft;

  Select(Mailbox("Inbox"));
  EXPECT_FALSE(window_->Action(QStringLiteral("continueEditing"))->isVisible());
  SelectRows({0});
  window_->RowDoubleClicked();
  TfrmNewMessage* reply = Opened();
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->SubjectField()->text(), "Re:Question");
  EXPECT_FALSE(reply->SaveInfo().stored);
}

TEST_F(MainWindowComposeTest, ClosingTheProgramStopsWhenAWindowRefuses) {
  OpenWindow();
  window_->Action(QStringLiteral("newMessage"))->trigger();
  QPointer<TfrmNewMessage> composing = Opened();
  composing->Body()->setPlainText("unsaved words");
  prompt_.answers = {PromptAnswer::kCancel};
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(composing->isVisible());
  EXPECT_EQ(prompt_.asked.size(), 1u);
}

}  // namespace
}  // namespace tw
