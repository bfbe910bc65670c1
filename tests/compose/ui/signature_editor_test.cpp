// The signature editor, offscreen: when OK is offered, and a clashing name
// refused with the editor kept open and nothing typed lost.
#include "compose/ui/signature_editor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "compose/signatures.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

class SignatureEditorTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
    CreateDirectories(AppLocations().signatures_folder);
    ASSERT_TRUE(AddSignature("Work", {"w"}));
    ASSERT_TRUE(AddSignature("Home", {"h"}));
  }
};

TEST_F(SignatureEditorTest, OkIsOfferedOnlyWhileNameAndMessageHoldSomething) {
  struct Case {
    const char* name;
    const char* message;
    bool enabled;
  } const cases[] = {
      {"", "", false}, {"New", "", false}, {"", "text", false}, {"   ", "text", false}, {"New", "text", true},
      {"New", "\n", true},  // an empty line is a message
  };
  TfrmSignature editor("", {});
  EXPECT_EQ(editor.windowTitle(), "Create/Edit signature");
  for (const Case& c : cases) {
    editor.NameField()->setText(c.name);
    editor.MessageField()->setPlainText(c.message);
    EXPECT_EQ(editor.OkButton()->isEnabled(), c.enabled) << "'" << c.name << "' / '" << c.message << "'";
  }
}

TEST_F(SignatureEditorTest, ExistingSignatureOpensWithItsNameAndLines) {
  TfrmSignature editor("Work", {"Ann", "", "Corvane"});
  EXPECT_EQ(editor.NameField()->text(), "Work");
  EXPECT_EQ(editor.MessageField()->toPlainText(), "Ann\n\nCorvane");
  EXPECT_EQ(editor.Lines(), (Lines{"Ann", "", "Corvane"}));
  EXPECT_TRUE(editor.OkButton()->isEnabled());
}

TEST_F(SignatureEditorTest, ClashingNameIsRefusedAndTheEditorStaysOpen) {
  struct Case {
    const char* own_name;  // "" for a new signature
    const char* typed;
    bool accepted;
  } const cases[] = {
      {"", "work", false},      // a new one may not take another's name
      {"Home", "WORK", false},  // nor may a renamed one
      {"Work", "Work", true},   // keeping its own name is no clash
      {"Work", "WORK", true},   // nor is changing its letter case
      {"", "Office", true},
  };
  for (const Case& c : cases) {
    errors_.errors.clear();
    TfrmSignature editor(c.own_name, {"old"});
    editor.show();
    editor.NameField()->setText(c.typed);
    editor.MessageField()->setPlainText("typed text");
    editor.MessageField()->setFocus();
    editor.OkButton()->click();
    EXPECT_EQ(editor.result() == QDialog::Accepted, c.accepted) << c.own_name << " -> " << c.typed;
    EXPECT_EQ(editor.isVisible(), !c.accepted) << c.typed;
    if (!c.accepted) {
      EXPECT_EQ(errors_.errors, Lines{kSignatureExistsText});
      EXPECT_EQ(editor.focusWidget(), editor.NameField());
      EXPECT_EQ(editor.MessageField()->toPlainText(), "typed text");
    } else {
      EXPECT_TRUE(errors_.errors.empty());
    }
  }
  EXPECT_EQ(SignatureNames(), (Lines{"Work", "Home"}));  // the editor itself saves nothing
}

}  // namespace
}  // namespace tw
