/*
 * Drives the wizard through its folder box and Next button, then looks at what that left on disk
 * and in AppLocations(). A good path must produce the folders and mailboxes, while a path that is
 * a plain file must produce one reported error and leave the wizard unaccepted. The startup
 * password dialog is held to the same rule as the wizard: its button stays disabled until there is
 * text.
 */
#include "app/ui/first_run_wizard.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ui/startup_password_dialog.h"
#include "platform/file_system.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

using FirstRunWizardTest = testing::AppFixture;

TEST_F(FirstRunWizardTest, NextNeedsTextAndCreatesTheFolders) {
  testing::EnsureQtApplication();
  FirstRunWizard wizard;
  EXPECT_EQ(wizard.windowTitle(), " First run wizard");
  EXPECT_TRUE(wizard.FolderBox()->text().endsWith("/Corvane Tidewing"));
  // Clearing also removes the suggested folder, which the typed path would otherwise be added to.
  wizard.FolderBox()->clear();
  EXPECT_FALSE(wizard.NextButton()->isEnabled());
  QTest::keyClicks(wizard.FolderBox(), QString::fromStdString(home_.Path() + "/store"));
  EXPECT_TRUE(wizard.NextButton()->isEnabled());
  wizard.NextButton()->click();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  // The path was typed without a final slash; Next adds it, and the mail folder is this path plus
  // "Mail/".
  EXPECT_EQ(wizard.FolderBox()->text().toStdString(), home_.Path() + "/store/");
  EXPECT_TRUE(DirectoryExists(home_.Path() + "/store/Attachments"));
  EXPECT_EQ(AppLocations().mail_folder, home_.Path() + "/store/Mail/");
  // The mailboxes every window expects are there from the first start.
  EXPECT_TRUE(FileExists(home_.Path() + "/store/Mail/Inbox.twm"));
  EXPECT_TRUE(FileExists(home_.Path() + "/store/Mail/Trash.twm"));
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(FirstRunWizardTest, InvalidFolderIsReportedAndTheWizardStays) {
  testing::EnsureQtApplication();
  FirstRunWizard wizard;
  // The path exists but is a regular file, so no folder can be made there.
  testing::WriteTestFile(home_.File("plainfile"), "x");
  wizard.FolderBox()->setText(QString::fromStdString(home_.File("plainfile")));
  wizard.NextButton()->click();
  EXPECT_NE(wizard.result(), QDialog::Accepted);
  EXPECT_EQ(errors_.errors, (std::vector<std::string>{"The path does not lead to a valid folder!"}));
}

TEST_F(FirstRunWizardTest, StartupPasswordOkNeedsText) {
  testing::EnsureQtApplication();
  StartupPasswordDialog dialog;
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  EXPECT_EQ(dialog.Entry()->echoMode(), QLineEdit::Password);
  QTest::keyClicks(dialog.Entry(), "x");
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

}  // namespace
}  // namespace tw
