// The signature chooser, offscreen: the list in file order, the preview,
// OK only with a selection, and what ChooseSignature returns.
#include "compose/ui/signature_chooser.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "compose/signatures.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

// Checks the chooser in two ways: built directly, to watch its widgets react to the selection, and
// through ChooseSignature, to see what the caller receives. ChooseSignature blocks while its
// window is open, so ChooseAnd queues the action first and hands back the result. Both tests rely
// on the row order made in SetUp: Work, Home, Lost.
class SignatureChooserTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
    CreateDirectories(AppLocations().signatures_folder);
    ASSERT_TRUE(AddSignature("Work", {"Ann Lee", "Corvane"}));
    ASSERT_TRUE(AddSignature("Home", {"Ann"}));
    // Written straight into the list file with no signature file made for it, which gives row 2 a
    // name without text.
    IniFile(AppLocations().signatures_file).WriteString("Lost", "FileName", "Signature99999.sig");
  }

  // Runs `act` on the chooser once ChooseSignature has shown it.
  static std::optional<std::string> ChooseAnd(const std::function<void(TfrmInsertSignature&)>& act) {
    // The timer waits for the event loop that ChooseSignature starts, so `act` finds the chooser
    // as the active modal window.
    QTimer::singleShot(0, [act] {
      auto* chooser = qobject_cast<TfrmInsertSignature*>(QApplication::activeModalWidget());
      ASSERT_NE(chooser, nullptr);
      act(*chooser);
    });
    return ChooseSignature();
  }
};

TEST_F(SignatureChooserTest, PreviewFollowsTheSelectionAndOkNeedsOne) {
  TfrmInsertSignature chooser;
  EXPECT_EQ(chooser.windowTitle(), "Insert signature");
  ASSERT_EQ(chooser.List()->count(), 3);
  EXPECT_EQ(chooser.List()->item(0)->text(), "Work");
  EXPECT_EQ(chooser.List()->item(2)->text(), "Lost");
  // Three rows are listed, yet none is selected on opening.
  EXPECT_FALSE(chooser.OkButton()->isEnabled());

  chooser.List()->setCurrentRow(0);
  EXPECT_TRUE(chooser.OkButton()->isEnabled());
  EXPECT_EQ(chooser.Preview()->toPlainText(), "Ann Lee\nCorvane");
  // A signature whose file is gone is listed and chosen, but previews nothing.
  chooser.List()->setCurrentRow(2);
  EXPECT_EQ(chooser.Preview()->toPlainText(), "");
  EXPECT_TRUE(errors_.errors.empty());
  // clearSelection leaves the current row in place, so this shows that OK follows the selection
  // and not the current item.
  chooser.List()->clearSelection();
  EXPECT_FALSE(chooser.OkButton()->isEnabled());
}

TEST_F(SignatureChooserTest, ChooseSignatureReturnsTheChosenNameOrNothing) {
  EXPECT_EQ(ChooseAnd([](TfrmInsertSignature& c) {
              c.List()->setCurrentRow(1);
              c.OkButton()->click();
            }),
            "Home");
  EXPECT_EQ(ChooseAnd([](TfrmInsertSignature& c) {
              c.List()->setCurrentRow(0);
              // Emitting the signal stands in for the mouse; the double click alone must accept,
              // as OK is not clicked.
              emit c.List()->itemDoubleClicked(c.List()->item(0));
            }),
            "Work");
  EXPECT_EQ(ChooseAnd([](TfrmInsertSignature& c) {
              // A row is selected before Cancel, so the empty result shows that cancelling drops a
              // selection already made.
              c.List()->setCurrentRow(0);
              c.findChild<QPushButton*>("btnCancel")->click();
            }),
            std::nullopt);
}

}  // namespace
}  // namespace tw
