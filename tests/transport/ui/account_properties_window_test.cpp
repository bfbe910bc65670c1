// The "Account properties" window, offscreen: fields filled from the file,
// "&OK" writing all thirteen keys with the password protected, "&Cancel"
// writing nothing.
#include "transport/ui/account_properties_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "platform/password_protection.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"
#include "transport/account_store.h"

namespace tw {
namespace {

// Every test starts from one stored account, "Old", with a scrambled password and a POP3 port that
// is not a number, and from one signature, "Formal". A test adds or replaces keys through IniFile
// before it builds the window, because the fields must show what is on disk by the time the
// constructor returns. It then changes controls looked up by object name, so those names are part
// of what is tested, and ends with Save() or reject(). Results are read back raw through IniFile
// where the stored form matters, and through ReadAccount where the decoded value does.
class AccountPropertiesWindowTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
    IniFile accounts(AppLocations().accounts_file);
    // The order of these three writes matters: the first test expects Email, Password and POP3Port
    // at the head of the section, in this order.
    accounts.WriteString("Old", "Email", "old@example.org");
    accounts.WriteString("Old", "Password", ScramblePassword("legacy-pw"));
    accounts.WriteString("Old", "POP3Port", "abc");
    IniFile(AppLocations().signatures_file).WriteString("Formal", "File", "formal.txt");
  }
};

TEST_F(AccountPropertiesWindowTest, OkStoresEveryKeyAndProtectsAnOldPassword) {
  AccountPropertiesWindow window("Old");
  EXPECT_EQ(window.findChild<QLineEdit*>("edtPassword")->text(), "legacy-pw");
  EXPECT_EQ(window.findChild<QLineEdit*>("edtPOP3Port")->text(), "abc");
  EXPECT_EQ(window.findChild<QLineEdit*>("edtSMTPPort")->text(), "");
  QComboBox* signature = window.findChild<QComboBox*>("cmbSignatureToUse");
  // The list holds the signature alone, with no blank entry before it, so index 0 below is
  // "Formal".
  ASSERT_EQ(signature->count(), 1);
  signature->setCurrentIndex(0);
  window.findChild<QCheckBox*>("chkDoNotCheckMail")->setChecked(true);
  ASSERT_TRUE(window.Save());

  IniFile accounts(AppLocations().accounts_file);
  // Keys already in the section keep their place and the ten new ones follow in the order Save()
  // writes them. The security keys are missing because nothing was chosen there; a new key that
  // Save() writes unasked must be added to this list.
  EXPECT_EQ(accounts.ReadSection("Old"),
            (std::vector<std::string>{"Email", "Password", "POP3Port", "Name", "ReplyAddress", "Organization",
                                      "POP3Server", "SMTPServer", "UserID", "SMTPPort", "LeaveMailOnServer",
                                      "DoNotCheckMail", "SignatureToUse"}));
  // rfind with position 0 can only match at the very start, so 0 means that the value begins with
  // the prefix; anything else gives npos.
  EXPECT_EQ(accounts.ReadString("Old", "Password", "").rfind(kProtectedPrefix, 0), 0u);
  EXPECT_EQ(accounts.ReadString("Old", "DoNotCheckMail", ""), "1");
  EXPECT_EQ(accounts.ReadString("Old", "SignatureToUse", ""), "Formal");
  EXPECT_EQ(accounts.ReadString("Old", "POP3Port", ""), "abc");
  EXPECT_EQ(ReadAccount("Old").Password, "legacy-pw");
}

// Older settings hold Windows-1252 text. It shows with its letters, and a field
// the user leaves alone is written back with its own bytes: re-encoding it
// would change the password sent to the server.
TEST_F(AccountPropertiesWindowTest, UntouchedOlderTextKeepsItsBytesAndEditedTextIsUtf8) {
  IniFile accounts(AppLocations().accounts_file);
  // E4 is "ä" in Windows-1252. Followed by "s" it cannot be valid UTF-8, where E4 opens a
  // three-byte sequence.
  accounts.WriteString("Old", "Password", ScramblePassword("K\xE4se"));
  accounts.WriteString("Old", "Name", "J\xFCrgen M\xFCller");
  accounts.WriteString("Old", "Organization", "Caf\xE9");
  // The literal is split because "e" is a hex digit: written in one piece, the escape would run on
  // and read DFe as one number.
  IniFile(AppLocations().signatures_file).WriteString("Gr\xFC\xDF" "e", "File", "gruesse.txt");
  AccountPropertiesWindow window("Old");
  EXPECT_EQ(window.findChild<QLineEdit*>("edtPassword")->text(), QString::fromUtf8(u8"Käse"));
  EXPECT_EQ(window.findChild<QLineEdit*>("edtName")->text(), QString::fromUtf8(u8"Jürgen Müller"));
  window.findChild<QLineEdit*>("edtOrganization")->setText(QString::fromUtf8(u8"Café Müller"));
  QComboBox* signature = window.findChild<QComboBox*>("cmbSignatureToUse");
  // findText gives -1 when the decoded name is not in the list, which would leave no signature
  // chosen and fail the last check.
  signature->setCurrentIndex(signature->findText(QString::fromUtf8(u8"Grüße")));
  ASSERT_TRUE(window.Save());

  AccountRecord saved = ReadAccount("Old");
  EXPECT_EQ(saved.Password, "K\xE4se");
  EXPECT_EQ(saved.Name, "J\xFCrgen M\xFCller");
  // An edited field is encoded as a whole: the "é" that was the single byte E9 on disk becomes C3
  // A9, although the user kept that letter.
  EXPECT_EQ(saved.Organization, "Caf\xC3\xA9 M\xC3\xBCller");
  // The choice is stored with the bytes of the section name in the signatures file, not with the
  // text shown in the list.
  EXPECT_EQ(saved.SignatureToUse, "Gr\xFC\xDF" "e");
}

TEST_F(AccountPropertiesWindowTest, CancelWritesNothing) {
  // The whole file is compared, so even rewriting the same values in another form would show.
  std::string before = testing::ReadTestFile(AppLocations().accounts_file);
  AccountPropertiesWindow window("Old");
  window.findChild<QLineEdit*>("edtEmail")->setText("changed@example.org");
  window.reject();
  EXPECT_EQ(testing::ReadTestFile(AppLocations().accounts_file), before);
}

TEST_F(AccountPropertiesWindowTest, SecurityPageProposesPortsAndStoresItsKeys) {
  IniFile accounts(AppLocations().accounts_file);
  // 110 is the standard POP3 port, so choosing TLS may replace it with 995. 2525 is no standard
  // port of any choice, so it has to survive STARTTLS.
  accounts.WriteString("Old", "POP3Port", "110");
  accounts.WriteString("Old", "SMTPPort", "2525");
  AccountPropertiesWindow window("Old");
  auto* pop3_security = window.findChild<QComboBox*>("cmbPOP3Security");
  auto* smtp_security = window.findChild<QComboBox*>("cmbSMTPSecurity");
  auto* smtp_auth = window.findChild<QComboBox*>("cmbSMTPAuth");
  ASSERT_TRUE(pop3_security && smtp_security && smtp_auth);
  EXPECT_EQ(pop3_security->currentText(), "None");
  EXPECT_EQ(smtp_auth->currentText(), "None");
  EXPECT_EQ(window.findChild<QLineEdit*>("edtSMTPPassword")->echoMode(), QLineEdit::Password);

  pop3_security->setCurrentText("TLS");
  EXPECT_EQ(window.findChild<QLineEdit*>("edtPOP3Port")->text(), "995");
  smtp_security->setCurrentText("STARTTLS");
  EXPECT_EQ(window.findChild<QLineEdit*>("edtSMTPPort")->text(), "2525");  // the user's own port stays
  smtp_auth->setCurrentText("SCRAM-SHA-256");
  window.findChild<QLineEdit*>("edtSMTPUser")->setText("old@example.org");
  window.findChild<QLineEdit*>("edtSMTPPassword")->setText("smtp-secret");
  ASSERT_TRUE(window.Save());

  // This IniFile was made before the window and still sees what Save() wrote. The stored values
  // are lower-case words, not the texts of the list.
  EXPECT_EQ(accounts.ReadString("Old", "POP3Security", ""), "tls");
  EXPECT_EQ(accounts.ReadString("Old", "SMTPSecurity", ""), "starttls");
  EXPECT_EQ(accounts.ReadString("Old", "SMTPAuth", ""), "scram-sha-256");
  EXPECT_EQ(accounts.ReadString("Old", "SMTPUser", ""), "old@example.org");
  EXPECT_EQ(accounts.ReadString("Old", "POP3Port", ""), "995");
  EXPECT_EQ(accounts.ReadString("Old", "SMTPPassword", "").rfind(kProtectedPrefix, 0), 0u);
  // The account password is still "legacy-pw" here, so this also shows that an SMTP password of
  // its own goes before it.
  EXPECT_EQ(ReadAccount("Old").SmtpPasswordToUse(), "smtp-secret");
  EXPECT_FALSE(accounts.ValueExists("Old", "SMTPAuthOverPlain"));
}

// A value the list does not know must appear as its own entry and go back unchanged. If the window
// fell back to a known entry, opening it and pressing OK would silently change how the account
// signs in.
TEST_F(AccountPropertiesWindowTest, UnknownSecurityValueIsKeptAsItIs) {
  IniFile accounts(AppLocations().accounts_file);
  accounts.WriteString("Old", "SMTPAuth", "xoauth2");
  AccountPropertiesWindow window("Old");
  EXPECT_EQ(window.findChild<QComboBox*>("cmbSMTPAuth")->currentText(), "xoauth2");
  ASSERT_TRUE(window.Save());
  EXPECT_EQ(accounts.ReadString("Old", "SMTPAuth", ""), "xoauth2");
}

}  // namespace
}  // namespace tw
