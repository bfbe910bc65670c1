// The "Manage signatures" window, offscreen: rows in file order with the
// default image, the buttons' enablement, add and properties through the
// editor, delete after the question, and rename in place.
#include "compose/ui/signatures_window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "compose/signatures.h"
#include "compose/ui/signature_editor.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// Works the window through its own methods and compares three things afterwards: the rows shown,
// the stored signatures and the default. Adding and editing open a second dialog, which the tests
// answer by connecting to EditorOpened before they call AddNew or ShowProperties. AnswerEditors
// keeps the pending answers and the count of opened editors in the fixture, so one connection
// serves several calls in a row. Delete questions take their replies from the fixture's prompt
// instead.
class SignaturesWindowTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
    CreateDirectories(AppLocations().signatures_folder);
  }

  // Looks the item up anew on each call, so no test holds a pointer to a row across a refill of
  // the list.
  static QListWidgetItem* Row(TfrmSignatures& window, int index) { return window.List()->item(index); }
  static void Select(TfrmSignatures& window, int index) { window.List()->setCurrentRow(index); }
  // Reads the names from the widget, not from storage, so a window that failed to refresh would
  // show up.
  static std::vector<std::string> RowNames(TfrmSignatures& window) {
    std::vector<std::string> names;
    for (int i = 0; i < window.List()->count(); ++i) names.push_back(Row(window, i)->text().toStdString());
    return names;
  }

  // Answers each editor the window opens with the next typed name and text
  // (clicking OK), or with Cancel once the answers are used up. Records how
  // many editors were opened.
  struct EditorAnswer {
    std::string name, message;
  };
  // Call it before the action that opens an editor. With {{"Work", ...}, {"Home", ...}} the first
  // editor gets Work, the second Home, and a third would be cancelled.
  void AnswerEditors(TfrmSignatures& window, std::vector<EditorAnswer> answers) {
    answers_ = std::move(answers);
    QObject::connect(&window, &TfrmSignatures::EditorOpened, &window, [this](QDialog* dialog) {
      auto* editor = static_cast<TfrmSignature*>(dialog);
      ++editors_opened_;
      // Queued so that the signal handler returns first and the typing happens from the event
      // loop, with the editor up. Using the editor as context drops the call if the editor is
      // destroyed before it runs.
      QMetaObject::invokeMethod(
          editor,
          [this, editor] {
            // Rejecting an unexpected editor lets the blocked call return, so the test fails on
            // its checks and does not hang.
            if (answers_.empty()) return editor->reject();
            editor->NameField()->setText(QString::fromStdString(answers_.front().name));
            editor->MessageField()->setPlainText(QString::fromStdString(answers_.front().message));
            // Removed only after both fields were filled from it, leaving the next answer in front
            // for the next editor.
            answers_.erase(answers_.begin());
            editor->OkButton()->click();
            if (editor->isVisible()) editor->reject();  // refused: give up on it
          },
          Qt::QueuedConnection);
    });
  }

  // Answers not yet used, the next one in front.
  std::vector<EditorAnswer> answers_;
  int editors_opened_ = 0;
};

TEST_F(SignaturesWindowTest, AddingTheFirstMakesItTheDefaultAndShowsIt) {
  TfrmSignatures window;
  EXPECT_EQ(window.windowTitle(), "Manage signatures");
  EXPECT_FALSE(window.PropertiesButton()->isEnabled());
  EXPECT_FALSE(window.DeleteButton()->isEnabled());

  AnswerEditors(window, {{"Work", "Ann Lee\nCorvane"}, {"Home", "Ann"}});
  window.AddNew();
  window.AddNew();
  EXPECT_EQ(RowNames(window), (Lines{"Work", "Home"}));
  EXPECT_EQ(GetDefaultSignature(), "Work");
  EXPECT_TRUE(TfrmSignatures::ShowsDefaultImage(Row(window, 0)));
  EXPECT_FALSE(TfrmSignatures::ShowsDefaultImage(Row(window, 1)));
  // The line break typed in the editor separates two stored lines.
  EXPECT_EQ(LoadSignature("Work"), (Lines{"Ann Lee", "Corvane"}));

  Select(window, 1);
  EXPECT_TRUE(window.PropertiesButton()->isEnabled());
  EXPECT_TRUE(window.DeleteButton()->isEnabled());
  // Acts on the selected row, here Home, and moves the default away from Work, which had it for
  // being added first.
  window.SetSelectedAsDefault();
  EXPECT_EQ(GetDefaultSignature(), "Home");
  EXPECT_TRUE(TfrmSignatures::ShowsDefaultImage(Row(window, 1)));
}

TEST_F(SignaturesWindowTest, AddingATakenNameKeepsTheEditorOpenUntilANewNameIsGiven) {
  ASSERT_TRUE(AddSignature("Work", {"w"}));
  TfrmSignatures window;
  bool stayed_open = false;
  QObject::connect(&window, &TfrmSignatures::EditorOpened, &window, [&](QDialog* dialog) {
    auto* editor = static_cast<TfrmSignature*>(dialog);
    QMetaObject::invokeMethod(
        editor,
        [&, editor] {
          editor->NameField()->setText("work");
          editor->MessageField()->setPlainText("typed");
          editor->OkButton()->click();
          // Read right after the refused click and before the second one, which closes the editor.
          stayed_open = editor->isVisible();
          // Only the name is replaced. The stored text "typed" below therefore shows that the
          // message survived the refusal.
          editor->NameField()->setText("Office");
          editor->OkButton()->click();
        },
        Qt::QueuedConnection);
  });
  window.AddNew();
  EXPECT_TRUE(stayed_open);
  EXPECT_EQ(errors_.errors, Lines{kSignatureExistsText});
  EXPECT_EQ(RowNames(window), (Lines{"Work", "Office"}));
  EXPECT_EQ(LoadSignature("Office"), Lines{"typed"});
  EXPECT_EQ(LoadSignature("Work"), Lines{"w"});
}

TEST_F(SignaturesWindowTest, PropertiesRenamesTheDefaultInItsOwnFile) {
  ASSERT_TRUE(AddSignature("Work", {"old"}));
  ASSERT_TRUE(AddSignature("Home", {"h"}));
  // Taken before the rename, to compare with the file of the new name: the entry changes its name
  // but keeps its file.
  std::string file_name = SignatureFileName("Work");
  TfrmSignatures window;
  AnswerEditors(window, {{"Office", "new\ntext"}});
  Select(window, 0);
  window.ShowProperties();
  EXPECT_EQ(RowNames(window), (Lines{"Office", "Home"}));
  EXPECT_EQ(GetDefaultSignature(), "Office");
  EXPECT_TRUE(TfrmSignatures::ShowsDefaultImage(Row(window, 0)));
  EXPECT_EQ(SignatureFileName("Office"), file_name);
  EXPECT_EQ(LoadSignature("Office"), (Lines{"new", "text"}));
}

TEST_F(SignaturesWindowTest, PropertiesOfASignatureWithoutItsFileOpensNothing) {
  IniFile(AppLocations().signatures_file).WriteString("Lost", "FileName", "Signature1.sig");
  TfrmSignatures window;
  // An empty list still counts editors and cancels any that opens, so the zero below is a real
  // observation.
  AnswerEditors(window, {});
  Select(window, 0);
  window.ShowProperties();
  // Double clicking is a second way to the properties and must stop at the missing file too.
  emit window.List()->itemDoubleClicked(Row(window, 0));
  EXPECT_EQ(editors_opened_, 0);
  EXPECT_EQ(RowNames(window), Lines{"Lost"});
}

TEST_F(SignaturesWindowTest, DeleteAsksFirstAndDeletingTheDefaultLeavesNone) {
  ASSERT_TRUE(AddSignature("Work", {"w"}));
  ASSERT_TRUE(AddSignature("Home", {"h"}));
  TfrmSignatures window;
  Select(window, 0);
  // Used up in order: No for the first DeleteSelected, Yes for the second. The row stays selected
  // after No, so it is not selected again.
  prompt_.answers = {PromptAnswer::kNo, PromptAnswer::kYes};
  window.DeleteSelected();
  EXPECT_EQ(RowNames(window), (Lines{"Work", "Home"}));
  window.DeleteSelected();
  EXPECT_EQ(RowNames(window), Lines{"Home"});
  // The count form of the constructor: the same question twice, once for each call.
  EXPECT_EQ(prompt_.asked, Lines(2, "Confirmation: Are you certain you wish to delete this signature?"));
  EXPECT_EQ(GetDefaultSignature(), "");
  EXPECT_FALSE(TfrmSignatures::ShowsDefaultImage(Row(window, 0)));
  EXPECT_FALSE(window.DeleteButton()->isEnabled());  // the refilled list has no selection
}

TEST_F(SignaturesWindowTest, RenameInPlaceFollowsTheDefaultAndRefusedNamesComeBack) {
  ASSERT_TRUE(AddSignature("Work", {"w"}));
  ASSERT_TRUE(AddSignature("Home", {"h"}));
  TfrmSignatures window;
  struct Case {
    int row;
    const char* typed;
    Lines names_after;
    const char* error;  // "" when accepted
  } const cases[] = {
      {1, "WORK", {"Work", "Home"}, kSignatureExistsText},
      {1, "", {"Work", "Home"}, "A signature needs a name."},
      {0, "Office", {"Office", "Home"}, ""},
  };
  for (const Case& c : cases) {
    errors_.errors.clear();
    // Changing the item's text makes the list report a changed item, as finishing an edit in place
    // does.
    Row(window, c.row)->setText(c.typed);
    // Lets posted events run before the rows and the stored names are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(RowNames(window), c.names_after) << c.typed;
    EXPECT_EQ(SignatureNames(), c.names_after) << c.typed;
    // An empty `error` stands for an empty list, so an accepted rename must report nothing at all.
    EXPECT_EQ(errors_.errors, *c.error ? Lines{c.error} : Lines{}) << c.typed;
  }
  EXPECT_EQ(GetDefaultSignature(), "Office");
  EXPECT_TRUE(TfrmSignatures::ShowsDefaultImage(Row(window, 0)));
  EXPECT_EQ(LoadSignature("Office"), Lines{"w"});
}

}  // namespace
}  // namespace tw
