// Both rules windows, offscreen: the rows follow the rule list, move up and
// down swap neighbours (and do nothing at either end), delete asks nothing
// and puts the last rule in the deleted one's place, the editors add and
// replace rules, and both windows remember one size.
#include "rules/ui/rules_window_template.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/locations.h"
#include "app/options.h"
#include "platform/file_system.h"
#include "rules/incoming_rules.h"
#include "rules/outgoing_rules.h"
#include "rules/ui/criteria_line.h"
#include "rules/ui/incoming_rule_properties.h"
#include "rules/ui/incoming_rules_window.h"
#include "rules/ui/outgoing_rules_window.h"
#include "rules/rules_fixture.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// Both windows derive from TfrmRulesWndTemplate, so the helpers that take a window serve incoming
// and outgoing rules alike, while those that save or read rules are for the incoming list. The
// lists, the files and prompt_ outlive a window, which is why a test can close one window and look
// at what it left.
class RulesWindowTest : public testing::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    testing::EnsureQtApplication();
    LoadIncomingRules();  // the lists are process-wide: start every test empty
    LoadOutgoingRules();
  }

  // Incoming rules "Subject contains <name>", saved as the program saves them.
  static void SaveIncoming(const Lines& names) {
    for (const std::string& name : names) {
      cIncomingRule rule;
      rule.Criteria = name;
      // Type 2 is what a row shows as "SUBJECT contains", the wording that RowCriteria searches
      // for; another type here could break the row checks.
      rule.CriteriaType = 2;
      rule.DownloadDestination = "Inbox.twm";
      AddIncomingRule(rule);
    }
  }
  // The raw text of the file, for tests that compare it byte for byte instead of rule by rule.
  static std::string IncomingFile() { return testing::ReadTestFile(AppLocations().incoming_rules_file); }

  // The criteria each row shows ("If the SUBJECT contains <criteria> then ...").
  static Lines RowCriteria(const TfrmRulesWndTemplate& window) {
    Lines names;
    for (int row = 0; row < window.List()->topLevelItemCount(); ++row) {
      std::string text = window.List()->topLevelItem(row)->text(0).toStdString();
      // "contains " is nine characters long. In "If the SUBJECT contains a then ..." it is found
      // at 15, so start is 24, " then" is at 25, and one character is taken: "a". Criteria used in
      // these tests must therefore not hold " then" themselves.
      size_t start = text.find("contains ") + 9;
      names.push_back(text.substr(start, text.find(" then") - start));
    }
    return names;
  }
  // Reloads from disk first, so the answer shows what was saved and not what memory held. The
  // reload also replaces the process-wide list under a window that is still open; the window can
  // go on working because the saved rules should equal the ones it shows.
  static Lines IncomingCriteriaInFile() {
    LoadIncomingRules();
    Lines names;
    for (const cIncomingRule& rule : IncomingRules()) names.push_back(rule.Criteria);
    return names;
  }
  // Makes the row current, which is what the row commands act on. A row number past the end would
  // give a null item and so clear the current row.
  static void Select(TfrmRulesWndTemplate& window, int row) {
    window.List()->setCurrentItem(window.List()->topLevelItem(row));
  }
  // Answers the next editor the window opens: `fill` sets it up, then OK.
  static void AnswerEditor(TfrmRulesWndTemplate& window, std::function<void(QDialog*)> fill) {
    // Must be called before AddNew or ShowProperties, since the signal comes while they run. The
    // queued call lets the code that sent the signal carry on first, so the editor is filled and
    // clicked from the event loop. The connection serves one editor; a second one needs a new
    // call.
    QObject::connect(&window, &TfrmRulesWndTemplate::EditorOpened, &window, [fill](QDialog* editor) {
      QMetaObject::invokeMethod(
          editor,
          [fill, editor] {
            fill(editor);
            editor->findChild<QPushButton*>("btnOK")->click();
            // If OK did not close the editor, rejecting it lets the window's command return, so
            // that the test fails on its checks instead of hanging.
            if (editor->isVisible()) editor->reject();
          },
          Qt::QueuedConnection);
    }, Qt::SingleShotConnection);
  }
};

TEST_F(RulesWindowTest, OpensWithTheFileRulesAndEnablesRowCommandsOnlyWithASelection) {
  SaveIncoming({"stale"});  // the list in memory...
  // ...and the file as another writer left it since: the window shows the file.
  testing::WriteTestFile(AppLocations().incoming_rules_file,
                         "[one]\r\nCriteria=a\r\nCriteriaType=2\r\nDownloadDestination=Inbox.twm\r\n"
                         "[two]\r\nCriteria=b\r\nCriteriaType=2\r\nDownloadDestination=Inbox.twm\r\n");

  TfrmIncomingRules window({});
  EXPECT_EQ(window.windowTitle(), "Incoming rules");
  EXPECT_EQ(window.List()->headerItem()->text(0), " Rules");
  EXPECT_EQ(window.List()->topLevelItem(0)->text(0).toStdString(),
            "If the SUBJECT contains a then Download to folder 'Inbox'");
  EXPECT_EQ(RowCriteria(window), (Lines{"a", "b"}));
  // Nothing is current in a freshly opened window, although it has rows, so a command that needs a
  // row has none to work on.
  for (QPushButton* button : {window.MoveUpButton(), window.MoveDownButton(), window.PropertiesButton(),
                              window.DeleteButton()})
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  // Row 1 is the last of two, yet Move down is expected to be enabled: the buttons depend on there
  // being a selection, not on its position. The ends are handled by the move itself.
  Select(window, 1);
  for (QPushButton* button : {window.MoveUpButton(), window.MoveDownButton(), window.PropertiesButton(),
                              window.DeleteButton()})
    EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(RulesWindowTest, MovingPastEitherEndDoesNothing) {
  SaveIncoming({"a", "b", "c"});
  std::string before = IncomingFile();
  TfrmIncomingRules window({});

  Select(window, 0);
  // Called directly and not through the button, so the check is on the command's own guard at row
  // 0; row 2 of three is the matching case for moving down.
  window.MoveUp();
  EXPECT_EQ(window.SelectedRow(), 0);
  Select(window, 2);
  window.MoveDown();
  EXPECT_EQ(window.SelectedRow(), 2);

  EXPECT_EQ(RowCriteria(window), (Lines{"a", "b", "c"}));
  // The same bytes mean that the order on disk did not change. A save of the unchanged list would
  // pass as well.
  EXPECT_EQ(IncomingFile(), before);
}

TEST_F(RulesWindowTest, MovingDownThenUpRestoresTheFileByteForByte) {
  SaveIncoming({"a", "b", "c"});
  std::string before = IncomingFile();
  TfrmIncomingRules window({});

  Select(window, 1);
  // Swaps rows 1 and 2, giving a, c, b, and the selection travels with "b" to row 2. The click on
  // Move up further down relies on that: it selects nothing anew and takes "b" back from row 2 to
  // row 1.
  window.MoveDownButton()->click();
  EXPECT_EQ(RowCriteria(window), (Lines{"a", "c", "b"}));
  EXPECT_EQ(window.SelectedRow(), 2);
  EXPECT_EQ(IncomingCriteriaInFile(), (Lines{"a", "c", "b"}));

  window.MoveUpButton()->click();
  EXPECT_EQ(window.SelectedRow(), 1);
  EXPECT_EQ(IncomingFile(), before);
}

TEST_F(RulesWindowTest, DeleteAsksNothingAndPutsTheLastRuleInThePlaceOfTheDeletedOne) {
  SaveIncoming({"a", "b", "c", "d"});
  TfrmIncomingRules window({});

  Select(window, 1);
  // Deleting index 1 of a, b, c, d moves "d" from the end into index 1 and shortens the list,
  // which leaves a, d, c. Rule order therefore changes for more than the deleted rule.
  window.DeleteButton()->click();
  EXPECT_EQ(RowCriteria(window), (Lines{"a", "d", "c"}));
  EXPECT_EQ(IncomingCriteriaInFile(), (Lines{"a", "d", "c"}));
  // prompt_ records questions and message boxes, so two empty lists show that the user was not
  // asked.
  EXPECT_TRUE(prompt_.asked.empty());
  EXPECT_TRUE(prompt_.boxes.empty());
  // No row stays selected after a deletion, so a second click cannot take the rule that moved into
  // the gap.
  EXPECT_FALSE(window.DeleteButton()->isEnabled());

  Select(window, 2);  // the last row goes without any reordering
  window.DeleteSelected();
  EXPECT_EQ(IncomingCriteriaInFile(), (Lines{"a", "d"}));
}

TEST_F(RulesWindowTest, NewAppendsAndPropertiesReplaceThroughTheEditor) {
  SaveIncoming({"a", "b"});
  TfrmIncomingRules window({});

  AnswerEditor(window, [](QDialog* editor) {
    // The cast is unchecked; it holds because an incoming rules window opens this type of editor.
    auto* incoming = static_cast<TfrmIncomingRule*>(editor);
    EXPECT_EQ(incoming->Rule(), NewIncomingRule());  // a new rule starts from the defaults
    incoming->Criteria()->CriteriaEdit()->setText("new");
  });
  window.AddNew();
  EXPECT_EQ(RowCriteria(window), (Lines{"a", "b", "new"}));
  // The added rule becomes the selected row, so row 0 has to be selected again before its
  // properties are opened.
  EXPECT_EQ(window.SelectedRow(), 2);

  Select(window, 0);
  AnswerEditor(window, [](QDialog* editor) {
    auto* incoming = static_cast<TfrmIncomingRule*>(editor);
    EXPECT_EQ(incoming->Criteria()->CriteriaEdit()->text(), "a");  // filled from the rule
    incoming->Criteria()->CriteriaEdit()->setText("changed");
  });
  window.ShowProperties();
  // The edited rule keeps its place and the list still has three entries: properties replace a
  // rule and do not append a copy.
  EXPECT_EQ(IncomingCriteriaInFile(), (Lines{"changed", "b", "new"}));
}

TEST_F(RulesWindowTest, TheOutgoingWindowManagesTheOutgoingFile) {
  for (const char* name : {"a", "b", "c"}) {
    cOutgoingRule rule;
    rule.Criteria = name;
    rule.CriteriaType = 2;
    rule.MoveDestination = "Sent Items.twm";
    AddOutgoingRule(rule);
  }
  TfrmOutgoingRules window({});
  EXPECT_EQ(window.windowTitle(), "Outgoing rules");
  EXPECT_EQ(window.List()->topLevelItem(0)->text(0).toStdString(),
            "If the SUBJECT contains a then MOVE to folder 'Sent Items'");

  Select(window, 0);
  // From a, b, c the move gives b, a, c. Row 0 is then selected again because the selection went
  // down with "a"; deleting "b" brings the last rule, "c", to the front and leaves c, a.
  window.MoveDown();
  Select(window, 0);
  window.DeleteSelected();
  EXPECT_EQ(RowCriteria(window), (Lines{"c", "a"}));
  LoadOutgoingRules();
  ASSERT_EQ(OutgoingRules().size(), 2u);
  EXPECT_EQ(OutgoingRules()[0].Criteria, "c");
  EXPECT_EQ(OutgoingRules()[1].Criteria, "a");
  // No incoming rule was saved in this test, so a file here would mean that the outgoing window
  // had written to the wrong list.
  EXPECT_FALSE(FileExists(AppLocations().incoming_rules_file));
}

TEST_F(RulesWindowTest, BothWindowsRememberOneSize) {
  {
    // The block destroys the window before the options are read, so the test holds whether the
    // size is saved on closing or on destruction.
    TfrmIncomingRules incoming({});
    incoming.resize(701, 403);
    incoming.reject();  // the frame's close button
  }
  // The default of 0 differs from the expected number, so a missing entry fails the check.
  EXPECT_EQ(OptionsFile().ReadInteger("RulesWindow", "Width", 0), 701);
  EXPECT_EQ(OptionsFile().ReadInteger("RulesWindow", "Height", 0), 403);
  {
    TfrmOutgoingRules outgoing({});
    EXPECT_EQ(outgoing.size(), QSize(701, 403));
    // A second, different size shows that the outgoing window also saves what it read, and that
    // the other button for closing does so too. With the same numbers the last check would pass on
    // the old entry.
    outgoing.resize(655, 377);
    outgoing.accept();  // "&Close"
  }
  TfrmIncomingRules incoming({});
  EXPECT_EQ(incoming.size(), QSize(655, 377));
}

}  // namespace
}  // namespace tw
