// The "Sign in" window of an OAuth 2.0 account: it runs one sign-in in the
// system browser and waits, saying which provider it waits for and showing
// the sign-in address (selectable, with a copy button) in case no browser
// opened. "Cancel" stops the wait; so does the time limit. A failure is
// reported in the window itself, which stays open until closed; a provider
// without a client id is said so at once and nothing starts. The window
// writes nothing: its caller stores the refresh token.
#pragma once

#include <QDialog>
#include <string>

#include "transport/oauth_providers.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tw {

struct SignInWindowSettings {
  int time_limit_seconds = 300;
  bool open_browser = true;
};

class OAuthSignInWindow : public QDialog {
  Q_OBJECT
 public:
  OAuthSignInWindow(const OAuthProvider& provider, const std::string& address, SignInWindowSettings settings = {},
                    QWidget* parent = nullptr);

  // Shows the window modally and signs in; true when it did.
  bool Run();
  const std::string& RefreshToken() const { return refresh_token_; }

  QLineEdit* AddressField() const { return address_; }
  QLabel* StatusLabel() const { return status_; }
  QPushButton* CancelButton() const { return cancel_; }

  void reject() override;

 private:
  void SignIn();
  void ShowFailure(const QString& text);

  OAuthProvider provider_;
  std::string login_hint_;
  SignInWindowSettings settings_;
  std::string refresh_token_;
  bool waiting_ = false;
  bool cancelled_ = false;
  QLineEdit* address_;
  QPushButton* copy_;
  QLabel* status_;
  QPushButton* cancel_;
};

// Runs the window; the refresh token, or "" when the sign-in did not succeed.
std::string SignInWithWindow(const OAuthProvider& provider, const std::string& address, QWidget* parent = nullptr);

}  // namespace tw
