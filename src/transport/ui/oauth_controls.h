// The sign-in rows of the account windows: "Authentication:" (Password or
// OAuth 2.0), the provider from the provider table, and "Sign in..." with
// what it achieved. They hold the refresh token a sign-in gave until the
// window saves it; under OAuth 2.0 an account is saved only when signed in
// with the chosen provider and both connections are secured.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "transport/account_store.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tw {

class OAuthControls : public QObject {
  Q_OBJECT
 public:
  // Adds the rows to the QFormLayout of `page`, showing `account`'s sign-in.
  // `address` gives the address typed in the window (the login hint).
  OAuthControls(QWidget* page, const AccountRecord& account, std::function<std::string()> address);

  bool UsesOAuth() const;
  // Sets Authentication, OAuthProvider and OAuthRefreshToken of `account`.
  void ApplyTo(AccountRecord& account) const;
  // Writes them for the account of that name; false when that failed.
  bool Store(const std::string& account_name) const;
  // Why the account cannot be saved as shown; "" when it can.
  std::string Problem(const std::string& pop3_security, const std::string& smtp_security) const;
  // Switches to OAuth 2.0 with the provider of that name (found for the
  // address); a sign-in with another provider no longer counts.
  void ChooseProvider(const std::string& provider_name);
  // Gives each connection still in clear text the provider's security.
  void SecureConnections(QComboBox* pop3_security, QComboBox* smtp_security) const;

 signals:
  void AuthenticationChanged(bool oauth);

 private:
  std::string ProviderName() const;
  bool SignedIn() const;
  void ShowState();
  void SignIn();

  std::string stored_authentication_;
  std::string stored_provider_;
  std::string refresh_token_;
  std::string signed_in_provider_;  // the provider refresh_token_ belongs to
  std::function<std::string()> address_;
  QComboBox* authentication_;
  QComboBox* provider_;
  QPushButton* sign_in_;
  QLabel* state_;
};

inline constexpr const char* kOAuthNeedsSecurityText =
    "OAuth 2.0 sends its token only over a secured connection: choose STARTTLS or TLS for both servers.";

}  // namespace tw
