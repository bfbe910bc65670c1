// "Find settings" in the account windows, offscreen: the fields it fills
// from the provider table (no network), the confirmation a guess needs
// before its servers are filled in, and what the line below the button says.
#include "transport/ui/find_settings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"
#include "transport/ui/account_properties_window.h"
#include "transport/ui/create_account_window.h"

namespace tw {
namespace {

// Presses the "Find settings" button in both account windows and checks which fields change and
// what the report line says. Guessed() takes the place of the real search: a test hands it, or a
// function of its own, to the window's finder with SetDiscovery() before clicking, while the tests
// with a gmail.com address leave the built-in search in place. Because both servers are marked
// kFoundByGuess, the window must ask before it uses them. The question comes up while the click is
// being handled, so the answer has to be in prompt_ beforehand.
DiscoveredSettings Guessed(const std::string& address) {
  DiscoveredSettings found;
  found.address = address;
  // Host, port and security in the form the account file uses: "tls" here must appear as "TLS" in
  // the window's list. The last word is the confidence that the report line repeats.
  found.pop3 = FoundServer{{"pop.guess.example.test", 995, "tls"}, kFoundByGuess, "low"};
  found.smtp = FoundServer{{"mail.guess.example.test", 587, "starttls"}, kFoundByGuess, "low"};
  found.user_name = address;
  return found;
}

class FindSettingsTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
  }

  static QString Text(QWidget& window, const char* name) { return window.findChild<QLineEdit*>(name)->text(); }
  static QString Choice(QWidget& window, const char* name) { return window.findChild<QComboBox*>(name)->currentText(); }
  static void Click(QWidget& window) {
    // mouseClick returns only after the button's handler has run, so the fields and the report can
    // be read straight away.
    QTest::mouseClick(window.findChild<QPushButton*>("btnFindSettings"), Qt::LeftButton);
  }
  static QString Report(QWidget& window) { return window.findChild<QLabel*>("lblFoundSettings")->text(); }
};

TEST_F(FindSettingsTest, TheProviderTableFillsTheCreateWindow) {
  CreateAccountWindow window;
  window.findChild<QLineEdit*>("edtEmail")->setText("ann.lee@gmail.com");
  window.findChild<QLineEdit*>("edtPassword")->setText("typed");
  Click(window);
  EXPECT_EQ(Text(window, "edtPOP3Server"), "pop.gmail.com");
  EXPECT_EQ(Text(window, "edtPOP3Port"), "995");
  EXPECT_EQ(Choice(window, "cmbPOP3Security"), "TLS");
  EXPECT_EQ(Text(window, "edtSMTPServer"), "smtp.gmail.com");
  EXPECT_EQ(Text(window, "edtSMTPPort"), "465");
  EXPECT_EQ(Choice(window, "cmbSMTPSecurity"), "TLS");
  EXPECT_EQ(Choice(window, "cmbSMTPAuth"), "Automatic");
  // The user ID was empty and is filled with the whole address, not just the part before the @.
  EXPECT_EQ(Text(window, "edtUserID"), "ann.lee@gmail.com");
  // A search must leave the password field alone.
  EXPECT_EQ(Text(window, "edtPassword"), "typed");
  EXPECT_EQ(Report(window),
            "Found by: your provider's settings (high confidence). Sign-in: OAuth 2.0 with Google.");
  // Settings from the provider table are filled in without a question; only a guess needs consent.
  EXPECT_TRUE(prompt_.asked.empty());
  // The provider signs in with OAuth 2.0: the window is switched to it.
  EXPECT_EQ(Choice(window, "cmbAuthentication"), "OAuth 2.0");
  EXPECT_EQ(Choice(window, "cmbOAuthProvider"), "Google");
}

TEST_F(FindSettingsTest, AGuessIsFilledInOnlyAfterTheUserAgrees) {
  CreateAccountWindow window;
  window.Finder()->SetDiscovery(Guessed);
  window.findChild<QLineEdit*>("edtEmail")->setText("ki@guess.example.test");
  // Typed beforehand so that the answer No can be seen to leave the user's own server in place.
  window.findChild<QLineEdit*>("edtPOP3Server")->setText("typed.example.test");

  prompt_.answers = {PromptAnswer::kNo};
  Click(window);
  // Stops here if nothing was asked, because the next lines read the first question.
  ASSERT_EQ(prompt_.asked.size(), 1u);
  EXPECT_EQ(prompt_.asked[0].rfind("Find settings: ", 0), 0u);
  EXPECT_NE(prompt_.asked[0].find("POP3 pop.guess.example.test:995"), std::string::npos) << prompt_.asked[0];
  EXPECT_EQ(Text(window, "edtPOP3Server"), "typed.example.test");
  EXPECT_EQ(Report(window), "The guessed settings were not used.");

  prompt_.answers = {PromptAnswer::kYes};
  // The same window is clicked again: an earlier No is not remembered, and the question is put
  // afresh.
  Click(window);
  EXPECT_EQ(Text(window, "edtPOP3Server"), "pop.guess.example.test");
  EXPECT_EQ(Text(window, "edtSMTPServer"), "mail.guess.example.test");
  EXPECT_EQ(Text(window, "edtSMTPPort"), "587");
  EXPECT_EQ(Choice(window, "cmbSMTPSecurity"), "STARTTLS");
  // The report has no sign-in part this time, because Guessed() sets none.
  EXPECT_EQ(Report(window), "Found by: a guess - please check (low confidence).");
}

TEST_F(FindSettingsTest, NothingFoundOrNoAddressIsSaid) {
  CreateAccountWindow window;
  // Without an address no search can start, so the window says so itself.
  window.findChild<QLineEdit*>("edtEmail")->clear();
  Click(window);
  EXPECT_EQ(Report(window), "Type your e-mail address first.");

  // An answer holding only the address has neither a POP3 nor an SMTP server, and that is what
  // counts as nothing found.
  window.Finder()->SetDiscovery([](const std::string& address) {
    DiscoveredSettings found;
    found.address = address;
    return found;
  });
  window.findChild<QLineEdit*>("edtEmail")->setText("jo@none.example.test");
  window.findChild<QLineEdit*>("edtPOP3Server")->setText("kept.example.test");
  Click(window);
  EXPECT_EQ(Report(window),
            "No server settings were found for jo@none.example.test. Please enter the servers by hand.");
  // An empty result must not wipe a server the user has already entered.
  EXPECT_EQ(Text(window, "edtPOP3Server"), "kept.example.test");
}

TEST_F(FindSettingsTest, ThePropertiesWindowSavesWhatWasFound) {
  NewAccountForm form;
  form.account_name = "Old";
  form.email = "old@gmail.com";
  // Stored without the domain so that the change to the full address at the end can be seen.
  form.user_id = "old";
  form.password = "kept-secret";
  form.pop3_server = "pop.old.example";
  form.smtp_server = "smtp.old.example";
  ASSERT_EQ(CreateAccountFromForm(form), CreateAccountOutcome::kCreated);
  AccountPropertiesWindow window("Old");
  // Nothing is typed first: the search uses the address the window has read from the account.
  Click(window);
  // Found for a provider's address: OAuth 2.0, which saves only once signed
  // in. The user keeps the password instead (an app password).
  auto* authentication = window.findChild<QComboBox*>("cmbAuthentication");
  EXPECT_EQ(authentication->currentText(), "OAuth 2.0");
  // OAuth 2.0 has been chosen by the search but no sign-in has taken place, so saving is refused
  // and the stored account stays as it was.
  EXPECT_FALSE(window.Save());
  authentication->setCurrentIndex(authentication->findText("Password"));
  ASSERT_TRUE(window.Save());
  AccountRecord saved = ReadAccount("Old");
  EXPECT_EQ(saved.POP3Server, "pop.gmail.com");
  EXPECT_EQ(saved.POP3Port, "995");
  EXPECT_EQ(saved.POP3Security, "tls");
  EXPECT_EQ(saved.SMTPServer, "smtp.gmail.com");
  EXPECT_EQ(saved.SMTPPort, "465");
  // Going back to the password undoes only the way of signing in; the servers, ports and SMTP
  // authentication that were found are still saved.
  EXPECT_EQ(saved.SMTPAuth, "auto");
  EXPECT_EQ(saved.UserID, "old@gmail.com");
  // The old password survives the detour through OAuth 2.0, although nobody typed it again.
  EXPECT_EQ(saved.Password, "kept-secret");
}

}  // namespace
}  // namespace tw
