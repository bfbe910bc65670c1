// The main window's rule commands on the focused message: "&Block sender"
// appends its rule and says so; "&Create an incoming rule" opens the editor
// on the message's subject, "Author" then shows the sender's name, and OK
// appends the rule to the file's rules.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "mainwindow/ui/main_window_fixture.h"
#include "rules/criteria_field.h"
#include "rules/incoming_rules.h"
#include "rules/rules_from_main_window.h"
#include "rules/ui/criteria_line.h"
#include "rules/ui/incoming_rule_properties.h"

namespace tw {
namespace {

class MainWindowRulesTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    LoadIncomingRules();  // the list is process-wide: start every test empty
    SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "Invoice 42"}});
    OpenWindow();
    window_->SelectInbox();
  }
};

TEST_F(MainWindowRulesTest, BlockSenderAppendsADeleteRuleForTheWholeFromValue) {
  window_->Action("blockSender")->trigger();
  LoadIncomingRules();
  ASSERT_EQ(IncomingRules().size(), 1u);
  EXPECT_EQ(IncomingRules()[0], BlockSenderRule(Make({"", "Invoice 42"})));
  EXPECT_EQ(prompt_.boxes, std::vector<std::string>{std::string(kRuleCreatedCaption) + ": " + kRuleCreatedText});
}

TEST_F(MainWindowRulesTest, ARuleFromTheMessageStartsWithItsSubjectAndAuthorShowsTheSendersName) {
  std::vector<std::string> shown;
  QTimer::singleShot(0, [&shown] {
    auto* editor = qobject_cast<TfrmIncomingRule*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    CriteriaLine* line = editor->Criteria();
    shown.push_back(line->CriteriaEdit()->text().toStdString());
    line->FieldChoice()->setCurrentIndex(kFieldAuthor);
    shown.push_back(line->CriteriaEdit()->text().toStdString());
    editor->OkButton()->click();
  });
  window_->Action("createIncomingRule")->trigger();
  EXPECT_EQ(shown, (std::vector<std::string>{"Invoice 42", "Ann Smith"}));
  LoadIncomingRules();
  ASSERT_EQ(IncomingRules().size(), 1u);
  EXPECT_EQ(IncomingRules()[0].Criteria, "Ann Smith");
  EXPECT_EQ(IncomingRules()[0].CriteriaField, kFieldAuthor);
}

}  // namespace
}  // namespace tw
