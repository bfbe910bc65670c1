// "Authentication:", the provider and "Sign in..." in the account windows,
// offscreen: what OAuth 2.0 changes in the window, what it refuses to save,
// what it stores; and one whole sign-in through the window against the
// tests' authorization server.
#include "transport/ui/oauth_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

#include "app/options.h"
#include "integration/peer_environment.h"
#include "platform/system_shell.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"
#include "support/scoped_environment.h"
#include "transport/oauth_tokens.h"
#include "transport/test_browser.h"
#include "transport/ui/account_properties_window.h"
#include "transport/ui/create_account_window.h"
#include "transport/ui/oauth_sign_in_window.h"

namespace tw {
namespace {

// The fixture defines a provider, "Test", in the options file before any window is built, so that
// it can be chosen next to the known ones. Two tests need no server: they check which controls
// OAuth 2.0 switches on and off, what makes Done() and Save() refuse, and which sign-in values
// stay in the account. The last one signs in for real, with a thread playing the browser while the
// window waits, and then uses the stored account to get a token.
class OAuthControlsTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
    // Without the peer the endpoints point at a local port. That is enough for the tests that only
    // need the provider to be defined and never contact it.
    std::string url = peer_.Present() ? peer_.url : "https://127.0.0.1:1";
    OptionsFile().WriteValues({{"OAuthProvider Test", "AuthorizationEndpoint", url + "/authorize"},
                               {"OAuthProvider Test", "TokenEndpoint", url + "/token"},
                               {"OAuthProvider Test", "Scopes", "mail offline_access"},
                               {"OAuthProvider Test", "ClientId", "tidewing-test"}});
  }
  template <typename T>
  T* Control(QWidget& window, const char* name) {
    T* control = window.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void FillCreateWindow(CreateAccountWindow& window, const char* email) {
    Control<QLineEdit>(window, "edtAccountName")->setText("Work");
    Control<QLineEdit>(window, "edtEmail")->setText(email);
    Control<QLineEdit>(window, "edtPOP3Server")->setText("pop.example.org");
    Control<QLineEdit>(window, "edtSMTPServer")->setText("smtp.example.org");
  }

  // Built together with the fixture object, before SetUp() runs, so its address is known when the
  // provider is written.
  testing::OAuthPeer peer_;
};

TEST_F(OAuthControlsTest, ChoosingOAuthSecuresTheConnectionsAndDisablesThePassword) {
  CreateAccountWindow window;
  FillCreateWindow(window, "jo@gmail.com");
  auto* provider = Control<QComboBox>(window, "cmbOAuthProvider");
  // The provider and the sign-in button have no use while the password is chosen, so both start
  // disabled.
  EXPECT_FALSE(provider->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(window, "btnSignIn")->isEnabled());
  Control<QComboBox>(window, "cmbAuthentication")->setCurrentText("OAuth 2.0");
  EXPECT_FALSE(Control<QLineEdit>(window, "edtPassword")->isEnabled());
  EXPECT_TRUE(provider->isEnabled());
  EXPECT_EQ(provider->currentText(), "Google");  // the address's own provider
  // OAuth 2.0 moves both connections from no encryption to TLS by itself, and the ports follow to
  // 995 and 465.
  EXPECT_EQ(Control<QComboBox>(window, "cmbPOP3Security")->currentText(), "TLS");
  EXPECT_EQ(Control<QComboBox>(window, "cmbSMTPSecurity")->currentText(), "TLS");
  EXPECT_EQ(Control<QLineEdit>(window, "edtPOP3Port")->text(), "995");
  EXPECT_EQ(Control<QLineEdit>(window, "edtSMTPPort")->text(), "465");

  // Not signed in yet, then not secured: refused, nothing written.
  EXPECT_FALSE(window.Done());
  // The user can still turn encryption off afterwards, so Done() has to check it again.
  Control<QComboBox>(window, "cmbSMTPSecurity")->setCurrentText("None");
  EXPECT_FALSE(window.Done());
  ASSERT_EQ(errors_.errors.size(), 2u);
  EXPECT_EQ(errors_.errors[0], "Press \"Sign in...\" to sign in to Google first.");
  // The account is still not signed in at this point, yet the message is about encryption: that
  // check comes before the one for the sign-in.
  EXPECT_EQ(errors_.errors[1], kOAuthNeedsSecurityText);
  EXPECT_FALSE(AccountExists("Work"));

  Control<QComboBox>(window, "cmbAuthentication")->setCurrentText("Password");
  EXPECT_TRUE(Control<QLineEdit>(window, "edtPassword")->isEnabled());
  // The sign-in message goes away with OAuth 2.0, so it cannot be taken as applying to the
  // password.
  EXPECT_TRUE(Control<QLabel>(window, "lblSignInState")->text().isEmpty());
}

TEST_F(OAuthControlsTest, ThePropertiesWindowKeepsTheSignInItShows) {
  NewAccountForm form;
  form.account_name = "Work";
  // Both connections are encrypted from the start, because otherwise Save() would refuse the OAuth
  // account. STARTTLS is accepted as well as TLS.
  form.pop3_security = "tls";
  form.smtp_security = "starttls";
  ASSERT_EQ(CreateAccountFromForm(form), CreateAccountOutcome::kCreated);
  AccountRecord account = ReadAccount("Work");
  account.Authentication = "oauth2";
  // Written in lower case on purpose: the window must still find the provider "Test", so names are
  // matched without regard to case.
  account.OAuthProviderName = "test";
  account.OAuthRefreshToken = "rt-kept";
  ASSERT_TRUE(WriteAccountSignIn(account));

  {
    // Each window lives in its own block, so the next one starts from what is in the file and not
    // from the state of the one before.
    AccountPropertiesWindow window("Work");
    EXPECT_EQ(Control<QComboBox>(window, "cmbAuthentication")->currentText(), "OAuth 2.0");
    EXPECT_EQ(Control<QComboBox>(window, "cmbOAuthProvider")->currentText(), "Test");
    EXPECT_EQ(Control<QLabel>(window, "lblSignInState")->text(), "Signed in.");
    EXPECT_FALSE(Control<QLineEdit>(window, "edtPassword")->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(window, "edtSMTPPassword")->isEnabled());
    // Saving works without a new sign-in because the stored refresh token still belongs to the
    // provider shown. The first error, if there is one, is printed on failure.
    ASSERT_TRUE(window.Save()) << (errors_.errors.empty() ? "" : errors_.errors[0]);
  }
  EXPECT_TRUE(ReadAccount("Work").UsesOAuth());
  EXPECT_EQ(ReadAccount("Work").OAuthRefreshToken, "rt-kept");

  // Another provider is another sign-in.
  {
    AccountPropertiesWindow window("Work");
    Control<QComboBox>(window, "cmbOAuthProvider")->setCurrentText("Microsoft");
    // Only the first 31 characters are compared, which ends inside the provider's name; the rest
    // of the message can change freely.
    EXPECT_EQ(Control<QLabel>(window, "lblSignInState")->text().left(31), "No client id is set for Microso");
    // Because this is refused, the account still holds the "Test" sign-in when the next block
    // opens it.
    EXPECT_FALSE(window.Save());
  }
  // Back to the password: the sign-in stays stored, unused.
  {
    AccountPropertiesWindow window("Work");
    Control<QComboBox>(window, "cmbAuthentication")->setCurrentText("Password");
    ASSERT_TRUE(window.Save());
  }
  EXPECT_FALSE(ReadAccount("Work").UsesOAuth());
  // The choice is written out as a word; the key is not simply removed.
  EXPECT_EQ(ReadAccount("Work").Authentication, "password");
  EXPECT_EQ(ReadAccount("Work").OAuthRefreshToken, "rt-kept");
}

TEST_F(OAuthControlsTest, SignInFromTheCreateWindowStoresAWorkingSignIn) {
  TW_REQUIRE_PEER(peer_);
  // OpenSSL takes its trusted certificates from the file this variable names, so the connection to
  // the peer, which has its own authority, can be verified.
  testing::ScopedEnvironment ca("SSL_CERT_FILE", peer_.ca_file);
  // The command "true" does nothing and reports success, so no real browser opens. The earlier
  // opener is kept to be put back after the sign-in.
  std::string previous_opener = SetDesktopOpener("true");
  CreateAccountWindow window;
  FillCreateWindow(window, "tidewing@example.org");
  Control<QLineEdit>(window, "edtUserID")->clear();  // the address, then
  Control<QComboBox>(window, "cmbAuthentication")->setCurrentText("OAuth 2.0");
  Control<QComboBox>(window, "cmbOAuthProvider")->setCurrentText("Test");

  // The browser: visits the address once the sign-in window shows it.
  testing::BrowserVisit visit;
  // Not started yet, so joinable() is false; the timer below uses that to make sure only one visit
  // is started.
  std::thread browser;
  QTimer poll;
  // The click on "Sign in..." does not return until the sign-in is over, so the test can only act
  // from inside that event loop, through a timer.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The button opens the sign-in window itself and the test gets no pointer to it, so it is
    // searched for among the top-level windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* sign_in = qobject_cast<OAuthSignInWindow*>(widget);
      // The address may not be there yet on the first ticks; the next tick, 20 ms later, tries
      // again.
      if (!sign_in || sign_in->AddressField()->text().isEmpty() || browser.joinable()) continue;
      // The visit runs on its own thread so that the event loop stays free to carry on with the
      // sign-in meanwhile.
      browser = testing::StartBrowser(sign_in->AddressField()->text().toStdString(), visit);
      poll.stop();
    }
  });
  // Must be running before the click, since nothing after the click happens until the sign-in
  // window has closed.
  poll.start(20);
  Control<QPushButton>(window, "btnSignIn")->click();
  // The thread writes to visit, so it has to end before visit is read. Destroying a std::thread
  // that is still joinable would also end the whole program.
  if (browser.joinable()) browser.join();
  SetDesktopOpener(previous_opener);
  EXPECT_EQ(Control<QLabel>(window, "lblSignInState")->text(), "Signed in.") << visit.error;
  ASSERT_TRUE(window.Done()) << (errors_.errors.empty() ? "" : errors_.errors[0]);

  AccountRecord account = ReadAccount("Work");
  EXPECT_EQ(account.Authentication, "oauth2");
  EXPECT_EQ(account.OAuthProviderName, "Test");
  // The user ID was left empty, so the e-mail address has been stored in its place.
  EXPECT_EQ(account.UserID, "tidewing@example.org");
  EXPECT_EQ(account.POP3Security, "tls");
  // Drops tokens held in memory. Otherwise the one from the sign-in could be handed out again, and
  // the refresh token in the file would go untested.
  ForgetAccessTokens();
  AccessTokenResult token = MakeAccessTokenSource(account)(false);
  EXPECT_FALSE(token.token.empty()) << token.error;
}

}  // namespace
}  // namespace tw
