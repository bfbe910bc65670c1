// TfrmGetMail as the view of a real get-mail task against a scripted POP3
// server: its rows and coloured log, its errors page after a refused login,
// and closing or stopping while the task works.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <thread>

#include "app/ui/qt_event_loop.h"
#include "app/ui/stored_text.h"
#include "support/qt_app.h"
#include "tasks/get_mail_fixture.h"
#include "tasks/get_mail_new_mail.h"
#include "tasks/ui/get_mail_window.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::ScriptedConnection;
using testing::ScriptedServer;

// One POP3 mailbox of one message. `refuse_login` answers PASS with -ERR;
// `login_delay_ms` holds the answer to USER that long.
struct OneMessageServer {
  bool refuse_login = false;
  int login_delay_ms = 0;

  void Serve(ScriptedConnection& c) const {
    const std::string message = testing::PlainMessage("Hello");
    c.Send("+OK ready\r\n");
    while (!c.Closed()) {
      std::string line = c.ReadLine(10000);
      if (c.Closed()) return;
      std::string verb = line.substr(0, line.find(' '));
      if (verb == "USER") {
        std::this_thread::sleep_for(std::chrono::milliseconds(login_delay_ms));
        c.Send("+OK\r\n");
      } else if (verb == "PASS") {
        c.Send(refuse_login ? "-ERR [AUTH] Authentication failed.\r\n" : "+OK logged in\r\n");
      } else if (verb == "STAT") {
        c.Send("+OK 1 " + std::to_string(message.size()) + "\r\n");
      } else if (verb == "LIST") {
        c.Send("+OK 1 " + std::to_string(message.size()) + "\r\n");
      } else if (verb == "RETR") {
        c.Send("+OK\r\n" + message + ".\r\n");
      } else if (verb == "DELE") {
        c.Send("+OK\r\n");
      } else if (verb == "QUIT") {
        c.Send("+OK bye\r\n");
        c.WaitForClose(5000);
        return;
      } else {
        c.Send("-ERR no\r\n");
      }
    }
  }
};

class GetMailWindowTest : public testing::GetMailFixture {
 protected:
  void SetUp() override {
    testing::EnsureQtApplication();
    GetMailFixture::SetUp();
    InstallEventLoop(&qt_loop_);
    ResetNewMailIndicator();
    GetMailWindowLinks links;
    links.main_status = [this](const std::string& text) { main_status_.push_back(text); };
    links.tray_state = [this](int image, const std::string&) { tray_images_.push_back(image); };
    window_ = new TfrmGetMail(std::move(links));
  }
  void TearDown() override {
    task_.reset();
    delete window_.data();
    QApplication::processEvents();
    GetMailFixture::TearDown();
  }

  // A task shown by the window, which stays after its end until closed.
  GetMailTask& MakeTask() {
    task_ = std::make_unique<GetMailTask>(data_, *window_);
    task_->step_delay_ms = 10;
    task_->close_delay_ms = 600000;
    task_->reply_timeout_ms = 5000;
    window_->SetTask(task_.get());
    return *task_;
  }
  void RunToEnd(GetMailTask& task) {
    task.Start({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return task.Ended(); }, 20000));
  }

  // The colour of the log line that reads `text`; invalid when there is none.
  QColor LogColourOf(const QString& text) const {
    for (QTextBlock block = window_->Log()->document()->begin(); block.isValid(); block = block.next())
      if (block.text() == text) return block.begin().fragment().charFormat().foreground().color();
    return {};
  }
  std::vector<std::string> ErrorRows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < window_->Errors()->count(); ++i) rows.push_back(RecordText(window_->Errors()->item(i)->text()));
    return rows;
  }

  QtEventLoop qt_loop_;
  TDataMain data_;
  QPointer<TfrmGetMail> window_;
  std::unique_ptr<GetMailTask> task_;
  std::vector<std::string> main_status_;
  std::vector<int> tray_images_;
};

TEST_F(GetMailWindowTest, ShowsTheRowsAndTheColouredLogOfARealTask) {
  OneMessageServer mailbox;
  ScriptedServer server([&](ScriptedConnection& c) { mailbox.Serve(c); });
  AddAccount({.name = "Home", .port = std::to_string(server.Port())});
  window_->show();
  GetMailTask& task = MakeTask();
  RunToEnd(task);

  ASSERT_EQ(window_->TaskRows()->topLevelItemCount(), 1);
  EXPECT_EQ(window_->TaskRows()->topLevelItem(0)->text(0), "Check mail on account 'Home'");
  EXPECT_EQ(window_->TaskRows()->topLevelItem(0)->text(1), "Done");
  EXPECT_EQ(window_->CurrentAccountLine()->text(), "Home");

  EXPECT_EQ(LogColourOf("+OK ready"), QColor(0, 128, 0));
  EXPECT_EQ(LogColourOf("USER user"), QColor(Qt::blue));
  EXPECT_EQ(LogColourOf("PASS <PASSWORD>"), QColor(Qt::blue));
  EXPECT_EQ(LogColourOf("Retrieving message #1"), QColor(Qt::black));
  EXPECT_EQ(LogColourOf("'Hello' from Alice <alice@example.org>"), QColor(Qt::blue));
  EXPECT_FALSE(window_->Log()->toPlainText().contains("secret"));

  EXPECT_EQ(window_->Errors()->count(), 0);
  EXPECT_EQ(window_->StatusLine()->text(), "All tasks completed.");
  EXPECT_EQ(window_->FromLine()->text(), "");  // the summary lines are cleared at the end
  // The bar ran over the account's one message.
  EXPECT_EQ(window_->ProgressBar()->value(), 100);
  EXPECT_EQ(window_->PercentLabel()->text(), "100%");
  EXPECT_FALSE(window_->StopButton()->isEnabled());
  EXPECT_TRUE(window_->CloseButton()->isVisible());
  ASSERT_FALSE(main_status_.empty());
  EXPECT_EQ(main_status_.back(), "1 new emails");
  EXPECT_EQ(tray_images_.front(), kTrayCheckingImage);
  EXPECT_EQ(tray_images_.back(), kTrayNewMailImage);
  EXPECT_EQ(Subjects("Inbox"), std::vector<std::string>{"Hello"});

  // Once the task has ended, closing is allowed: the task closes and the
  // window goes.
  window_->close();
  EXPECT_TRUE(task.IsClosed());
  QTest::qWaitFor([&] { return window_.isNull(); }, 2000);
  EXPECT_TRUE(window_.isNull());
}

TEST_F(GetMailWindowTest, AHiddenTaskShowsItsErrorsPageAfterARefusedLogin) {
  OneMessageServer mailbox{.refuse_login = true};
  ScriptedServer server([&](ScriptedConnection& c) { mailbox.Serve(c); });
  AddAccount({.name = "Home", .port = std::to_string(server.Port())});
  GetMailTask& task = MakeTask();
  RunToEnd(task);

  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->Pages()->currentWidget(), window_->ErrorsPage());
  std::vector<std::string> rows = ErrorRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].rfind("(Home) Error #", 0), 0u) << rows[0];
  EXPECT_NE(rows[1].find("Authentication failed."), std::string::npos) << rows[1];
  EXPECT_EQ(window_->TaskRows()->topLevelItem(0)->text(1), "Failed");
  EXPECT_EQ(tray_images_.back(), kTrayErrorsImage);
  EXPECT_TRUE(Stored("Inbox").empty());

  // Not the closing line of the task's last step.
  EXPECT_EQ(main_status_.back(), kMailCheckErrorsText);

  // The window stays until the user closes it with its Close button.
  QTest::qWait(50);
  EXPECT_FALSE(window_.isNull());
  EXPECT_FALSE(window_->StopButton()->isVisible());
  ASSERT_TRUE(window_->CloseButton()->isVisible());
  window_->CloseButton()->click();
  EXPECT_TRUE(task.IsClosed());
}

// Closing the window or pressing "&Stop" while an account is worked on: the
// task is not freed; it stops at its next check, skips the next account and
// shows its errors page.
struct InterruptCase {
  const char* name;
  bool press_stop;  // else the window's close button
};

class InterruptTest : public GetMailWindowTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptTest, StopsTheTaskAndKeepsTheWindow) {
  OneMessageServer mailbox{.login_delay_ms = 800};
  ScriptedServer server([&](ScriptedConnection& c) { mailbox.Serve(c); });
  AddAccount({.name = "Slow", .port = std::to_string(server.Port())});
  AddAccount({.name = "Next", .port = std::to_string(testing::ClosedPort())});
  window_->show();
  GetMailTask& task = MakeTask();
  bool refused = false;
  QTimer::singleShot(300, [&] {
    if (GetParam().press_stop) {
      window_->StopButton()->click();
    } else {
      window_->close();
      refused = window_->isVisible() && !task.IsClosed();
    }
  });
  RunToEnd(task);

  if (!GetParam().press_stop) EXPECT_TRUE(refused);
  EXPECT_EQ(LogColourOf("Stopping all running tasks").isValid(), GetParam().press_stop);
  if (GetParam().press_stop) EXPECT_EQ(LogColourOf("Stopping all running tasks"), QColor(Qt::red));
  EXPECT_EQ(window_->TaskRows()->topLevelItem(0)->text(1), "Failed");
  EXPECT_EQ(ErrorRows(), std::vector<std::string>{"Mail transfer cancelled."});
  EXPECT_EQ(window_->Pages()->currentWidget(), window_->ErrorsPage());
  EXPECT_TRUE(Stored("Inbox").empty());
  window_->close();
  EXPECT_TRUE(task.IsClosed());
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptTest,
                         ::testing::Values(InterruptCase{"CloseButton", false}, InterruptCase{"StopButton", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw
