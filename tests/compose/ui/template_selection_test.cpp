// "Template Selection" offscreen: names in file order with the first one
// selected, and OK offered only while a row is selected.
#include "compose/ui/template_selection.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "compose/message_templates.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

// Writes templates to the test's own files and checks what the chooser offers from them. The Qt
// application has to exist before a chooser, which is a widget, is constructed.
class TemplateSelectionTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
  }
};

TEST_F(TemplateSelectionTest, ListsTheTemplatesWithTheFirstSelected) {
  // The names are not in alphabetical order, so a chooser that sorted them would fail the checks
  // on row 1 and on the first selection.
  for (const char* name : {"Weekly", "Answer", "Monthly"}) {
    MessageTemplate each;
    each.name = name;
    ASSERT_TRUE(WriteTemplate(each));
  }
  TfrmTemplateSelection chooser;
  EXPECT_EQ(chooser.windowTitle(), "Template Selection");
  ASSERT_EQ(chooser.List()->count(), 3);
  EXPECT_EQ(chooser.List()->item(1)->text(), "Answer");
  EXPECT_EQ(chooser.SelectedName(), "Weekly");
  EXPECT_TRUE(chooser.OkButton()->isEnabled());
  chooser.List()->setCurrentRow(2);
  EXPECT_EQ(chooser.SelectedName(), "Monthly");
  // Qt keeps the current row when the selection is cleared, so SelectedName() has to go by the
  // selection and not by the current row.
  chooser.List()->clearSelection();
  EXPECT_FALSE(chooser.OkButton()->isEnabled());
  EXPECT_FALSE(chooser.SelectedName());
}

TEST_F(TemplateSelectionTest, WithoutTemplatesNothingCanBeChosen) {
  TfrmTemplateSelection chooser;
  EXPECT_EQ(chooser.List()->count(), 0);
  EXPECT_FALSE(chooser.OkButton()->isEnabled());
  // Clicking a disabled button does nothing in Qt.
  chooser.OkButton()->click();
  EXPECT_NE(chooser.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace tw
