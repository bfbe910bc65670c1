// The POP3 password prompt: "&OK" only while the masked field holds text.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ui/pop3_password_dialog.h"
#include "support/qt_app.h"

namespace tw {
namespace {

// The button must follow the text both ways, so the field is filled and then emptied again.
// setText emits textChanged but not textEdited, so a dialog that listened only for typed edits
// would leave the button disabled here.
TEST(Pop3PasswordDialogTest, OkWorksOnlyWhileTheMaskedFieldHoldsText) {
  testing::EnsureQtApplication();
  Pop3PasswordDialog dialog("POP3 Prompt", "Password for 'Home'", "Enter it.");
  EXPECT_EQ(dialog.windowTitle(), "POP3 Prompt");
  EXPECT_EQ(dialog.findChild<QLabel*>("title")->text(), "Password for 'Home'");
  EXPECT_EQ(dialog.Entry()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  dialog.Entry()->setText("s");
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  dialog.Entry()->clear();
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
}

}  // namespace
}  // namespace tw
