/*
 * Adds the sign-in rows to an account window and keeps the outcome of a sign-in until the window
 * saves. The token is held with the name of the provider that gave it; whether the user counts as
 * signed in is worked out from these and the provider now shown. A change of either list ends in
 * ShowState, which brings the row up to date. Problem tells whether the choices can be saved, and
 * ApplyTo and Store hand them on.
 */
#include "transport/ui/oauth_controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/ui/stored_text.h"
#include "mime/text_helpers.h"
#include "transport/oauth_providers.h"
#include "transport/ui/oauth_sign_in_window.h"
#include "transport/ui/window_parts.h"

namespace tw {
namespace {

const Choices& AuthenticationChoices() {
  static const Choices choices = {{"Password", "password"}, {"OAuth 2.0", "oauth2"}};
  return choices;
}

}  // namespace

// The page's layout must already be a QFormLayout, as the cast below is unchecked. The signals are
// connected last, so that setting the first choices neither runs the handlers nor emits
// AuthenticationChanged.
OAuthControls::OAuthControls(QWidget* page, const AccountRecord& account, std::function<std::string()> address)
    : QObject(page),
      stored_authentication_(account.Authentication),
      stored_provider_(account.OAuthProviderName),
      refresh_token_(account.OAuthRefreshToken),
      signed_in_provider_(account.OAuthRefreshToken.empty() ? "" : account.OAuthProviderName),
      address_(std::move(address)) {
  authentication_ = AddChoiceField(page, "Authentication:", "cmbAuthentication", AuthenticationChoices(),
                                   account.UsesOAuth() ? "oauth2" : "password");
  provider_ = new QComboBox(page);
  provider_->setObjectName("cmbOAuthProvider");
  for (const OAuthProvider& provider : OAuthProviders()) provider_->addItem(StoredText(provider.name));
  if (!account.OAuthProviderName.empty()) {
    int index = provider_->findText(StoredText(account.OAuthProviderName), Qt::MatchFixedString);
    // A stored provider the table lacks is added at the end and selected, so the window does not
    // show another in its place. With three table entries the count becomes 4 and the index 3.
    if (index < 0) provider_->addItem(StoredText(account.OAuthProviderName));
    provider_->setCurrentIndex(index < 0 ? provider_->count() - 1 : index);
  }
  auto* form = static_cast<QFormLayout*>(page->layout());
  form->addRow("OAuth &provider:", provider_);
  auto* row = new QHBoxLayout;
  sign_in_ = new QPushButton("S&ign in...", page);
  sign_in_->setObjectName("btnSignIn");
  state_ = new QLabel(page);
  state_->setObjectName("lblSignInState");
  row->addWidget(sign_in_);
  row->addWidget(state_, 1);
  form->addRow("", row);
  ShowState();

  connect(authentication_, &QComboBox::currentIndexChanged, this, [this] {
    // A provider is proposed only while no sign-in is held, since moving the list away from the
    // signed-in provider would make its token stop counting.
    if (UsesOAuth() && signed_in_provider_.empty()) {
      // The address's own provider is the likely one.
      if (std::optional<OAuthProvider> own = OAuthProviderForAddress(address_())) {
        provider_->setCurrentIndex(std::max(0, provider_->findText(StoredText(own->name))));
      }
    }
    ShowState();
    emit AuthenticationChanged(UsesOAuth());
  });
  connect(provider_, &QComboBox::currentIndexChanged, this, [this] { ShowState(); });
  connect(sign_in_, &QPushButton::clicked, this, [this] { SignIn(); });
}

// Authentication is switched before the provider: its handler may select the address's own
// provider, which would replace the wanted one if that were set first. ShowState is called as well
// because setting an unchanged index emits nothing. A name not in the list changes nothing.
void OAuthControls::ChooseProvider(const std::string& provider_name) {
  int index = provider_->findText(StoredText(provider_name), Qt::MatchFixedString);
  if (index < 0) return;
  authentication_->setCurrentIndex(std::max(0, authentication_->findData(QStringLiteral("oauth2"))));
  provider_->setCurrentIndex(index);
  ShowState();
}

bool OAuthControls::UsesOAuth() const { return ChosenKey(authentication_) == "oauth2"; }

std::string OAuthControls::ProviderName() const { return RecordText(provider_->currentText()); }

// Compares the names in any letter case. The token is kept when another provider is chosen, so
// going back to the first one makes it count again.
bool OAuthControls::SignedIn() const {
  return !refresh_token_.empty() && LowerCase(signed_in_provider_) == LowerCase(ProviderName());
}

void OAuthControls::ShowState() {
  provider_->setEnabled(UsesOAuth());
  sign_in_->setEnabled(UsesOAuth());
  if (!UsesOAuth()) {
    state_->clear();
    return;
  }
  std::optional<OAuthProvider> provider = FindOAuthProvider(ProviderName());
  if (provider && !provider->HasClientId()) {
    state_->setText("No client id is set for " + StoredText(provider->name) + ": see the README.");
  } else {
    state_->setText(SignedIn() ? "Signed in." : "Not signed in yet.");
  }
}

void OAuthControls::SignIn() {
  std::optional<OAuthProvider> provider = FindOAuthProvider(ProviderName());
  if (!provider) return;
  std::string refresh_token = SignInWithWindow(*provider, address_(), provider_->window());
  // An empty token means the sign-in did not succeed; the earlier token and its provider then stay
  // as they were.
  if (!refresh_token.empty()) {
    refresh_token_ = refresh_token;
    signed_in_provider_ = provider->name;
  }
  ShowState();
}

void OAuthControls::ApplyTo(AccountRecord& account) const {
  // An account that never chose gets no new key for choosing nothing.
  account.Authentication = UsesOAuth() ? "oauth2" : (stored_authentication_.empty() ? "" : "password");
  account.OAuthProviderName = UsesOAuth() ? ProviderName() : stored_provider_;
  account.OAuthRefreshToken = refresh_token_;
}

bool OAuthControls::Store(const std::string& account_name) const {
  AccountRecord account = ReadAccount(account_name);
  ApplyTo(account);
  return WriteAccountSignIn(account);
}

std::string OAuthControls::Problem(const std::string& pop3_security, const std::string& smtp_security) const {
  if (!UsesOAuth()) return "";
  auto secured = [](const std::string& key) { return key == "tls" || key == "starttls"; };
  // A key other than these two counts as unsecured, and the security is checked before the
  // sign-in.
  if (!secured(pop3_security) || !secured(smtp_security)) return kOAuthNeedsSecurityText;
  if (!SignedIn()) return "Press \"Sign in...\" to sign in to " + ProviderName() + " first.";
  return "";
}

void OAuthControls::SecureConnections(QComboBox* pop3_security, QComboBox* smtp_security) const {
  std::optional<OAuthProvider> provider = FindOAuthProvider(ProviderName());
  auto secure = [](QComboBox* combo, const std::string& wanted) {
    // A choice other than "none" stays, an unknown stored key included. Otherwise a provider
    // wanting "starttls" gets that entry; any other wish, or a provider missing from the table,
    // gives "tls".
    if (ChosenKey(combo) != "none" && !ChosenKey(combo).empty()) return;
    int index = combo->findData(StoredText(wanted == "starttls" ? "starttls" : "tls"));
    if (index >= 0) combo->setCurrentIndex(index);
  };
  secure(pop3_security, provider ? provider->pop3.security : "tls");
  secure(smtp_security, provider ? provider->smtp.security : "tls");
}

}  // namespace tw
