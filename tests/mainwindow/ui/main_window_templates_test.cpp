// The main window's template commands offscreen: "New message from
// template..." opens the chooser and then a composition window filled from
// the chosen template, focused as the template says; a template whose text
// file is gone reports the error and opens nothing; "Message Templates"
// opens the templates window.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "compose/message_templates.h"
#include "compose/ui/new_message_window.h"
#include "compose/ui/template_selection.h"
#include "compose/ui/templates_window.h"
#include "mainwindow/ui/main_window_fixture.h"

namespace tw {
namespace {

// Works with two accounts on file, so that a template naming "Work" has to select one of several.
// Templates are written before the window is opened.
class MainWindowTemplatesTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    IniFile accounts(AppLocations().accounts_file);
    accounts.WriteString("Home", "Email", "me@home.example.org");
    accounts.WriteString("Work", "Email", "me@work.example.org");
  }
  void TearDown() override {
    // Composition windows outlive the action that opened them. Any left over would be counted by
    // the next test's OpenWindows().
    for (TfrmNewMessage* window : TfrmNewMessage::OpenWindows()) delete window;
    MainWindowFixture::TearDown();
  }

  // Triggers "New message from template..." and picks the row `row` in the
  // chooser it opens.
  void NewFromTemplate(int row) {
    // The chooser is modal and trigger() returns only after it closes, so the click has to be
    // queued beforehand.
    QTimer::singleShot(0, [row] {
      auto* chooser = qobject_cast<TfrmTemplateSelection*>(QApplication::activeModalWidget());
      ASSERT_NE(chooser, nullptr);
      chooser->List()->setCurrentRow(row);
      chooser->OkButton()->click();
    });
    window_->Action("newFromTemplate")->trigger();
  }
};

// Fills every field the window takes from a template and checks that the filled window still
// counts as unmodified.
TEST_F(MainWindowTemplatesTest, TheChosenTemplateOpensAFilledWindowFocusedOnItsField) {
  MessageTemplate answer;
  answer.name = "Answer";
  answer.subject = "Your question";
  answer.to = "ann@example.org";
  answer.cc = "carl@example.org";
  answer.account = "Work";
  // Item 2 is the To field, as the focusWidget() check below shows.
  answer.focused_item = 2;
  std::string text_file = home_.File("answer.txt");
  testing::WriteTestFile(text_file, "Thank you for asking.\r\n");
  answer.text_file = text_file;
  MessageTemplate first;
  first.name = "First";
  ASSERT_TRUE(WriteTemplate(first));
  ASSERT_TRUE(WriteTemplate(answer));
  OpenWindow();

  // Row 1 is "Answer", the second template written. In alphabetical order it would have been row
  // 0.
  NewFromTemplate(1);
  std::vector<TfrmNewMessage*> opened = TfrmNewMessage::OpenWindows();
  ASSERT_EQ(opened.size(), 1u);
  TfrmNewMessage* composition = opened.front();
  EXPECT_EQ(composition->ToField()->text(), "ann@example.org");
  EXPECT_EQ(composition->CCField()->text(), "carl@example.org");
  EXPECT_EQ(composition->SubjectField()->text(), "Your question");
  EXPECT_EQ(composition->GetSelectedAccountName(), "Work");
  // The file ends in a line break, which the body does not show as an extra empty line.
  EXPECT_EQ(composition->Body()->toPlainText(), "Thank you for asking.");
  EXPECT_EQ(composition->focusWidget(), composition->ToField());
  EXPECT_FALSE(composition->Modified());
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(MainWindowTemplatesTest, ADeletedTextFileIsReportedAndNoWindowOpens) {
  MessageTemplate answer;
  answer.name = "Answer";
  // Only the path is set; the file is not created, so reading it fails when the template is used.
  answer.text_file = home_.File("deleted.txt");
  ASSERT_TRUE(WriteTemplate(answer));
  OpenWindow();
  NewFromTemplate(0);
  EXPECT_TRUE(TfrmNewMessage::OpenWindows().empty());
  ASSERT_EQ(errors_.errors.size(), 1u);
  // The whole text is compared: the path, the system's reason and the name of the template.
  EXPECT_EQ(errors_.errors.front(),
            "'" + answer.text_file + ": No such file or directory' has occured while luanching the template 'Answer'");
}

TEST_F(MainWindowTemplatesTest, CancellingTheChooserOpensNothingAndTheTemplatesWindowOpens) {
  MessageTemplate answer;
  answer.name = "Answer";
  ASSERT_TRUE(WriteTemplate(answer));
  OpenWindow();
  // Closing the chooser takes the place of pressing OK, so no row is accepted.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  window_->Action("newFromTemplate")->trigger();
  EXPECT_TRUE(TfrmNewMessage::OpenWindows().empty());

  bool shown = false;
  // The templates window is modal too. It is closed whatever its row count is, because trigger()
  // would otherwise not return; `shown` keeps the result for the check afterwards.
  QTimer::singleShot(0, [&shown] {
    auto* templates = qobject_cast<TfrmTemplates*>(QApplication::activeModalWidget());
    shown = templates && templates->List()->count() == 1;
    if (templates) templates->close();
  });
  window_->Action("messageTemplates")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(errors_.errors.empty());
}

}  // namespace
}  // namespace tw
