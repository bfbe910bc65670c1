// Both rule editors, offscreen: the defaults of a new rule, the example
// criteria following the field until the user types, an existing rule read
// back unchanged, the destination kept relative and Unsent refused, the sound
// choice selecting its action, and a rule created from a message appended to
// the file's rules.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "rules/criteria_field.h"
#include "rules/incoming_rules.h"
#include "rules/outgoing_rules.h"
#include "rules/ui/criteria_line.h"
#include "rules/ui/incoming_rule_properties.h"
#include "rules/ui/outgoing_rule_properties.h"
#include "rules/ui/rule_target_fields.h"
#include "rules/rules_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

class RulePropertiesTest : public testing::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    testing::EnsureQtApplication();
    LoadIncomingRules();  // the lists are process-wide: start every test empty
    LoadOutgoingRules();
  }

  // A chooser that "picks" `relative` under the mail root.
  MailboxChooser Picks(const std::string& relative) {
    return [path = mail_root_ + relative](QWidget*) { return std::optional<std::string>(path); };
  }

  static cTW3Message Invoice() {
    cTW3Message message = MessageFrom("Jane Doe <jane@example.org>", "Invoice 42");
    message.SendTo = "me@example.org";
    message.Account = "Work";
    return message;
  }

  static std::string Shown(const CriteriaLine* line) { return line->CriteriaEdit()->text().toStdString(); }
};

TEST_F(RulePropertiesTest, NewRulesStartFromTheDefaults) {
  TfrmIncomingRule incoming({});
  EXPECT_EQ(incoming.windowTitle(), "Incoming rule properties");
  EXPECT_EQ(incoming.Criteria()->FieldChoice()->currentText(), "Subject");
  EXPECT_EQ(incoming.Criteria()->TypeChoice()->currentText(), "Contains");
  EXPECT_TRUE(incoming.ActionOption(kIncomingDownloadTo)->isChecked());
  EXPECT_EQ(incoming.Destination()->NameEdit()->text(), "Inbox");
  EXPECT_EQ(incoming.Criteria()->FieldChoice()->itemText(5), "Account with which it was received");
  EXPECT_EQ(incoming.Rule(), NewIncomingRule());

  TfrmOutgoingRule outgoing({});
  EXPECT_EQ(outgoing.windowTitle(), "Outgoing rule properties");
  EXPECT_TRUE(outgoing.ActionOption(kOutgoingMoveTo)->isChecked());
  EXPECT_EQ(outgoing.Destination()->NameEdit()->text(), "Sent Items");
  EXPECT_EQ(outgoing.Criteria()->FieldChoice()->itemText(5), "Account with which it was sent");
  EXPECT_EQ(outgoing.Rule(), NewOutgoingRule());
}

TEST_F(RulePropertiesTest, ExamplesFollowTheChosenFieldUntilTheUserTypes) {
  TfrmIncomingRule editor({});
  editor.StartNew(CriteriaExamplesFromMessage(Invoice()), kFieldSubject);
  editor.show();
  CriteriaLine* line = editor.Criteria();
  EXPECT_EQ(Shown(line), "Invoice 42");

  line->FieldChoice()->setCurrentIndex(kFieldAuthor);
  EXPECT_EQ(Shown(line), "Jane Doe");
  line->FieldChoice()->setCurrentIndex(kFieldBody);
  EXPECT_EQ(Shown(line), "");
  line->FieldChoice()->setCurrentIndex(kFieldAccount);
  EXPECT_EQ(Shown(line), "Work");

  QTest::keyClicks(line->CriteriaEdit(), "!");
  line->FieldChoice()->setCurrentIndex(kFieldSubject);
  EXPECT_EQ(Shown(line), "Work!");
  EXPECT_EQ(editor.Rule().Criteria, "Work!");
  EXPECT_EQ(editor.Rule().CriteriaField, kFieldSubject);
}

TEST_F(RulePropertiesTest, AnExistingRuleIsShownAsItIsAndReadBackUnchanged) {
  cIncomingRule incoming{"Jane", 0, kFieldAuthor, kIncomingForward, "Work.FLD/Boss.twm", "/snd/ding.wav",
                         "a@example.org,b@example.org"};
  TfrmIncomingRule incoming_editor({});
  incoming_editor.StartNew(CriteriaExamplesFromMessage(Invoice()), kFieldSubject);
  incoming_editor.FillFromRule(incoming);
  incoming_editor.show();
  incoming_editor.Criteria()->FieldChoice()->setCurrentIndex(kFieldSubject);
  EXPECT_EQ(Shown(incoming_editor.Criteria()), "Jane");  // never replaced by an example
  incoming_editor.Criteria()->FieldChoice()->setCurrentIndex(kFieldAuthor);
  EXPECT_TRUE(incoming_editor.ActionOption(kIncomingForward)->isChecked());
  EXPECT_EQ(incoming_editor.Destination()->NameEdit()->text(), "Boss");
  EXPECT_EQ(incoming_editor.Rule(), incoming);

  // Numbers only a hand-edited file holds have no option and are kept.
  cOutgoingRule outgoing{"x", 7, 9, kOutgoingToSentItems, "Sent Items.twm", ""};
  TfrmOutgoingRule outgoing_editor({});
  outgoing_editor.FillFromRule(outgoing);
  EXPECT_EQ(outgoing_editor.Rule(), outgoing);
  outgoing_editor.ActionOption(kOutgoingCopyTo)->setChecked(true);
  EXPECT_EQ(outgoing_editor.Rule().ActionType, kOutgoingCopyTo);
}

TEST_F(RulePropertiesTest, AChosenMailboxIsKeptRelativeToTheMailRoot) {
  TfrmIncomingRule incoming(Picks("Work.FLD/Boss.twm"));
  incoming.Destination()->BrowseButton()->click();
  EXPECT_EQ(incoming.Destination()->NameEdit()->text(), "Boss");
  EXPECT_EQ(incoming.Rule().DownloadDestination, "Work.FLD/Boss.twm");

  TfrmOutgoingRule outgoing(Picks("Archive.twm"));
  outgoing.Destination()->Browse();
  EXPECT_EQ(outgoing.Rule().MoveDestination, "Archive.twm");
}

// Unsent is sent again at every sending: a rule filing there would send the
// same message over and over.
TEST_F(RulePropertiesTest, UnsentIsRefusedAsADestinationWithAMessage) {
  const std::string warning = std::string(kUnsentDestinationCaption) + ": " + kUnsentDestinationText;
  TfrmIncomingRule incoming(Picks("Unsent.twm"));
  incoming.Destination()->Browse();
  EXPECT_EQ(incoming.Rule().DownloadDestination, "Inbox.twm");
  EXPECT_EQ(prompt_.boxes, std::vector<std::string>{warning});

  TfrmOutgoingRule outgoing(Picks("Unsent.twm"));
  outgoing.Destination()->Browse();
  EXPECT_EQ(outgoing.Rule().MoveDestination, "Sent Items.twm");
  EXPECT_EQ(prompt_.boxes.size(), 2u);

  // A hand-edited rule that already names Unsent is not accepted as it is...
  cIncomingRule stored = NewIncomingRule();
  stored.DownloadDestination = "Unsent.twm";
  incoming.FillFromRule(stored);
  incoming.show();
  incoming.OkButton()->click();
  EXPECT_TRUE(incoming.isVisible());
  EXPECT_EQ(prompt_.boxes.size(), 3u);
  // ...but may keep it with an action that does not store the message.
  incoming.ActionOption(kIncomingDeleteFromServer)->setChecked(true);
  incoming.OkButton()->click();
  EXPECT_EQ(incoming.result(), QDialog::Accepted);
}

TEST_F(RulePropertiesTest, ChoosingASoundSelectsPlayASound) {
  TfrmIncomingRule incoming({});
  incoming.Sound()->TakeChosenFile("/sounds/ding.wav");
  EXPECT_TRUE(incoming.ActionOption(kIncomingPlaySound)->isChecked());
  EXPECT_EQ(incoming.Rule().SoundFile, "/sounds/ding.wav");
  EXPECT_EQ(incoming.Rule().DownloadDestination, "Inbox.twm");  // kept whatever the action

  TfrmOutgoingRule outgoing({});
  outgoing.Sound()->TakeChosenFile("/sounds/sent.wav");
  EXPECT_TRUE(outgoing.ActionOption(kOutgoingPlaySound)->isChecked());
  EXPECT_EQ(outgoing.Rule().SoundFile, "/sounds/sent.wav");
}

TEST_F(RulePropertiesTest, ARuleFromAMessageIsAppendedToTheFileRules) {
  cIncomingRule older = NewIncomingRule();
  older.Criteria = "older";
  AddIncomingRule(older);
  // Answers the editor once it runs: field choice left at Subject, then OK.
  QTimer::singleShot(0, [] {
    auto* editor = qobject_cast<TfrmIncomingRule*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    editor->OkButton()->click();
  });
  EXPECT_TRUE(CreateIncomingRule(nullptr, {}, CriteriaExamplesFromMessage(Invoice()), kFieldSubject));
  LoadIncomingRules();
  ASSERT_EQ(IncomingRules().size(), 2u);
  EXPECT_EQ(IncomingRules()[0].Criteria, "older");
  EXPECT_EQ(IncomingRules()[1].Criteria, "Invoice 42");
  EXPECT_EQ(IncomingRules()[1].CriteriaField, kFieldSubject);

  // From a contact the editor starts on Author.
  QTimer::singleShot(0, [] {
    auto* editor = qobject_cast<TfrmOutgoingRule*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Criteria()->CriteriaEdit()->text(), "jane@example.org");
    editor->reject();
  });
  EXPECT_FALSE(CreateOutgoingRule(nullptr, {}, CriteriaExamplesFromContact("jane@example.org"), kFieldAuthor));
  LoadOutgoingRules();
  EXPECT_TRUE(OutgoingRules().empty());
}

}  // namespace
}  // namespace tw
