// The "Create new account" window, offscreen: empty fields with greyed
// samples, the standard ports following the security choice, the required
// fields, the name check without regard to case, the default check box, and
// exactly which keys "&Done" writes.
#include "transport/ui/create_account_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/options.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"
#include "transport/account_store.h"

namespace tw {
namespace {

// Drives the window as a user would: Type() sends key presses, Control() finds widgets by object
// name, and the test ends with Done(), a click on its button, or Cancel. Done() first looks for
// empty required fields and for a name already in use; when it refuses, it reports one error, puts
// the focus on the field to correct and leaves the files alone. When it accepts, the account is
// written to the accounts file and, if the box is checked, made the default. The fixture starts
// with neither an accounts file nor an options file, so tests can prove that nothing was written
// by the files still being absent.
class CreateAccountWindowTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
  }

  template <typename T>
  T* Control(QWidget& window, const char* name) {
    T* control = window.findChild<T*>(name);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. The
    // failure names the control, and null goes back to the caller.
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // Key presses make QLineEdit emit textEdited, which setText() and clear() do not, and the window
  // has to tell a typed port from one it filled in itself. The field is emptied first because keys
  // are added to what is there: "25" typed after "587" would give "58725".
  void Type(QWidget& window, const char* name, const QString& text) {
    QLineEdit* edit = Control<QLineEdit>(window, name);
    edit->clear();
    QTest::keyClicks(edit, text);
  }

  // What "&Done" needs besides the name; the ports are already filled.
  void FillRequired(QWidget& window) {
    // The password and the person's own name are left out: Done() accepts an account without them.
    Type(window, "edtEmail", "pat@example.org");
    Type(window, "edtUserID", "pat");
    Type(window, "edtPOP3Server", "pop.example.org");
    Type(window, "edtSMTPServer", "smtp.example.org");
  }

  IniFile Accounts() const { return IniFile(AppLocations().accounts_file); }
};

TEST_F(CreateAccountWindowTest, FieldsStartEmptyWithGreyedSamples) {
  CreateAccountWindow window;
  const char* sampled[] = {"edtYourName", "edtEmail", "edtUserID", "edtPOP3Server", "edtSMTPServer"};
  for (const char* name : sampled) {
    QLineEdit* edit = Control<QLineEdit>(window, name);
    // Placeholder text is not part of text(), so a sample can never be saved as if it had been
    // typed.
    EXPECT_TRUE(edit->text().isEmpty()) << name;
    EXPECT_FALSE(edit->placeholderText().isEmpty()) << name;
  }
  EXPECT_EQ(Control<QLineEdit>(window, "edtPassword")->text(), "");
}

TEST_F(CreateAccountWindowTest, PortsAreTheStandardOnesOfEachSecurityChoice) {
  struct Case {
    const char* security;
    const char* pop3_port;
    const char* smtp_port;
  };
  // One window runs through all the cases, so each starts from the ports of the one before: 995
  // and 465 from TLS must fall back to 110 and 587 for STARTTLS. The second "None" checks the way
  // back to the start.
  const Case cases[] = {{"None", "110", "587"}, {"TLS", "995", "465"}, {"STARTTLS", "110", "587"}, {"None", "110", "587"}};
  CreateAccountWindow window;
  EXPECT_EQ(Control<QLineEdit>(window, "edtPOP3Port")->text(), "110");
  EXPECT_EQ(Control<QLineEdit>(window, "edtSMTPPort")->text(), "587");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.security);
    Control<QComboBox>(window, "cmbPOP3Security")->setCurrentText(c.security);
    Control<QComboBox>(window, "cmbSMTPSecurity")->setCurrentText(c.security);
    EXPECT_EQ(Control<QLineEdit>(window, "edtPOP3Port")->text(), c.pop3_port);
    EXPECT_EQ(Control<QLineEdit>(window, "edtSMTPPort")->text(), c.smtp_port);
  }
}

TEST_F(CreateAccountWindowTest, APortTheUserTypedNoLongerFollowsTheSecurity) {
  CreateAccountWindow window;
  // 25 is a usual SMTP port, so only the typing can tell that it is wanted.
  Type(window, "edtSMTPPort", "25");
  // Both choices change to TLS but only the POP3 port moves, so typing in one port field must not
  // hold the other.
  Control<QComboBox>(window, "cmbPOP3Security")->setCurrentText("TLS");
  Control<QComboBox>(window, "cmbSMTPSecurity")->setCurrentText("TLS");
  EXPECT_EQ(Control<QLineEdit>(window, "edtPOP3Port")->text(), "995");
  EXPECT_EQ(Control<QLineEdit>(window, "edtSMTPPort")->text(), "25");
  // Emptied, the field is the window's again.
  QLineEdit* smtp_port = Control<QLineEdit>(window, "edtSMTPPort");
  // Emptied by a key press and not by clear(), since only a key press counts as an edit by the
  // user. With everything selected, one Backspace removes "25" in a single step.
  smtp_port->selectAll();
  QTest::keyClick(smtp_port, Qt::Key_Backspace);
  Control<QComboBox>(window, "cmbSMTPSecurity")->setCurrentText("STARTTLS");
  EXPECT_EQ(Control<QLineEdit>(window, "edtSMTPPort")->text(), "587");
}

TEST_F(CreateAccountWindowTest, DoneWithRequiredFieldsEmptyNamesThemAndSavesNothing) {
  CreateAccountWindow window;
  // The window is shown because the test goes on to ask which field has the focus.
  window.show();
  EXPECT_FALSE(window.Done());
  EXPECT_NE(window.result(), QDialog::Accepted);
  // The account name and both ports are missing from the list because they are already filled when
  // the window opens. A missing password is not reported.
  EXPECT_EQ(errors_.errors, std::vector<std::string>{"The account was not created. Please fill in: Your e-mail, "
                                                      "User ID, POP3 mail server, SMTP mail server."});
  // The focus goes to the first field named in the message.
  EXPECT_EQ(window.focusWidget(), Control<QLineEdit>(window, "edtEmail"));

  // Only what is still empty is named, and its page is brought forward.
  errors_.errors.clear();
  Type(window, "edtEmail", "pat@example.org");
  Type(window, "edtUserID", "pat");
  Type(window, "edtSMTPServer", "smtp.example.org");
  // A port is required like the servers; it was only absent from the first message because the
  // window had filled it.
  Control<QLineEdit>(window, "edtSMTPPort")->clear();
  EXPECT_FALSE(window.Done());
  EXPECT_EQ(errors_.errors,
            std::vector<std::string>{"The account was not created. Please fill in: POP3 mail server, SMTP port."});
  EXPECT_EQ(window.focusWidget(), Control<QLineEdit>(window, "edtPOP3Server"));
  // Not even an empty file may be left behind by a refused attempt.
  EXPECT_FALSE(FileExists(AppLocations().accounts_file));
  EXPECT_FALSE(FileExists(AppLocations().options_file));
}

TEST_F(CreateAccountWindowTest, DoneWritesTheTypedKeysAndNoOthers) {
  CreateAccountWindow window;
  Type(window, "edtAccountName", "Work");
  Type(window, "edtYourName", "Wendy Worker");
  Type(window, "edtEmail", "wendy@example.org");
  Type(window, "edtUserID", "wendy");
  Type(window, "edtPassword", "typed-secret");
  Type(window, "edtPOP3Server", "pop.example.org");
  // 995 is typed while the security stays at "None": a typed port is stored as it is, whatever the
  // security choice would propose.
  Type(window, "edtPOP3Port", "995");
  Type(window, "edtSMTPServer", "smtp.example.org");
  Control<QCheckBox>(window, "chkLeaveMailOnServer")->setChecked(true);
  // Clicks the button instead of calling Done(), so the connection between the two is tested as
  // well.
  QTest::mouseClick(window.DoneButton(), Qt::LeftButton);
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_TRUE(errors_.errors.empty());

  IniFile accounts = Accounts();
  // The exact list catches extra keys as well as missing ones. Security keys are absent because
  // those choices were never touched, and the order is the one in which this window writes a new
  // section.
  EXPECT_EQ(accounts.ReadSection("Work"),
            (std::vector<std::string>{"Name", "Email", "UserID", "Password", "POP3Server", "POP3Port", "SMTPServer",
                                      "SMTPPort", "LeaveMailOnServer"}));
  EXPECT_EQ(accounts.ReadString("Work", "Name", ""), "Wendy Worker");
  EXPECT_EQ(accounts.ReadString("Work", "POP3Port", ""), "995");
  // Never typed: the port the window proposed is saved like any other.
  EXPECT_EQ(accounts.ReadString("Work", "SMTPPort", ""), "587");
  EXPECT_EQ(accounts.ReadString("Work", "LeaveMailOnServer", ""), "1");
  for (const char* absent : {"ReplyAddress", "Organization", "DoNotCheckMail", "SignatureToUse"})
    EXPECT_FALSE(accounts.ValueExists("Work", absent)) << absent;
  EXPECT_EQ(ReadAccount("Work").Password, "typed-secret");
  // Searches the whole file, so the plain password may not turn up under another key either.
  EXPECT_EQ(testing::ReadTestFile(accounts.Path()).find("typed-secret"), std::string::npos);
  EXPECT_EQ(GetDefaultAccount(), "Work");
}

TEST_F(CreateAccountWindowTest, NameTakenInAnyCaseIsRefusedAndTheWindowStays) {
  NewAccountForm existing;
  existing.account_name = "Home";
  existing.email = "first@example.org";
  // Leaves the default account empty, so the last check can tell whether a refused attempt set it
  // after all.
  existing.make_default = false;
  ASSERT_EQ(CreateAccountFromForm(existing), CreateAccountOutcome::kCreated);
  std::string before = testing::ReadTestFile(AppLocations().accounts_file);

  for (const char* name : {"Home", "HOME", "hOmE"}) {
    SCOPED_TRACE(name);
    errors_.errors.clear();
    CreateAccountWindow window;
    window.show();
    Type(window, "edtAccountName", name);
    // With every required field filled, the name is the only reason left to refuse.
    FillRequired(window);
    // Puts the focus elsewhere first; otherwise it might already be on the name field and the
    // check below would prove nothing.
    Control<QLineEdit>(window, "edtEmail")->setFocus();
    EXPECT_FALSE(window.Done());
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(errors_.errors, std::vector<std::string>{"An account with the same name already exists!"});
    EXPECT_EQ(window.focusWidget(), Control<QLineEdit>(window, "edtAccountName"));
  }
  EXPECT_EQ(testing::ReadTestFile(AppLocations().accounts_file), before);
  EXPECT_EQ(GetDefaultAccount(), "");
}

TEST_F(CreateAccountWindowTest, DefaultBoxDecidesTheDefaultAccount) {
  struct Case {
    bool checked;
    const char* expected_default;
  };
  const Case cases[] = {{true, "Fresh"}, {false, "Earlier"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checked);
    // Both cases create "Fresh", so the account from the first must go or the second would be
    // refused as a duplicate.
    RemoveFile(AppLocations().accounts_file);
    // Set anew for each case because the first one changes it to "Fresh". No account called
    // "Earlier" is needed; the setting is just a name.
    SetDefaultAccount("Earlier");
    CreateAccountWindow window;
    QCheckBox* box = Control<QCheckBox>(window, "chkDefaultAccount");
    EXPECT_TRUE(box->isChecked());  // checked when the window opens
    box->setChecked(c.checked);
    Type(window, "edtAccountName", "Fresh");
    FillRequired(window);
    ASSERT_TRUE(window.Done());
    EXPECT_EQ(GetDefaultAccount(), c.expected_default);
  }
}

TEST_F(CreateAccountWindowTest, DoneNeedsANameAndCancelWritesNothing) {
  CreateAccountWindow window;
  QLineEdit* name = Control<QLineEdit>(window, "edtAccountName");
  EXPECT_EQ(name->text(), "My mail account");
  EXPECT_EQ(Control<QLineEdit>(window, "edtPOP3Port")->text(), "110");
  EXPECT_FALSE(Control<QCheckBox>(window, "chkLeaveMailOnServer")->isChecked());
  EXPECT_EQ(Control<QLineEdit>(window, "edtPassword")->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(window.DoneButton()->isEnabled());
  name->clear();
  // The button depends on the account name alone. It is enabled above while the servers are still
  // empty, since those are checked only when Done() runs.
  EXPECT_FALSE(window.DoneButton()->isEnabled());
  QTest::keyClicks(name, "x");
  EXPECT_TRUE(window.DoneButton()->isEnabled());

  QTest::mouseClick(Control<QPushButton>(window, "btnCancel"), Qt::LeftButton);
  EXPECT_EQ(window.result(), QDialog::Rejected);
  EXPECT_FALSE(FileExists(AppLocations().accounts_file));
  EXPECT_FALSE(FileExists(AppLocations().options_file));
}

TEST_F(CreateAccountWindowTest, SecurityPageProposesPortsAndWritesOnlyWhatIsChosen) {
  CreateAccountWindow window;
  Type(window, "edtAccountName", "Secure");
  FillRequired(window);
  Control<QComboBox>(window, "cmbPOP3Security")->setCurrentText("TLS");
  Control<QComboBox>(window, "cmbSMTPSecurity")->setCurrentText("STARTTLS");
  Control<QComboBox>(window, "cmbSMTPAuth")->setCurrentText("Automatic");
  EXPECT_EQ(Control<QLineEdit>(window, "edtPOP3Port")->text(), "995");
  // STARTTLS keeps 587, the port the field already had, while TLS on the POP3 side moves 110 to
  // 995.
  EXPECT_EQ(Control<QLineEdit>(window, "edtSMTPPort")->text(), "587");
  ASSERT_TRUE(window.Done());
  IniFile accounts(AppLocations().accounts_file);
  EXPECT_EQ(accounts.ReadString("Secure", "POP3Security", ""), "tls");
  EXPECT_EQ(accounts.ReadString("Secure", "SMTPSecurity", ""), "starttls");
  // The list says "Automatic" but the file holds the short word "auto".
  EXPECT_EQ(accounts.ReadString("Secure", "SMTPAuth", ""), "auto");
  EXPECT_EQ(accounts.ReadString("Secure", "POP3Port", ""), "995");
  // No SMTP user was typed, so the key is left out and not written empty.
  EXPECT_FALSE(accounts.ValueExists("Secure", "SMTPUser"));
}

}  // namespace
}  // namespace tw
