/*
 * Shows a modal window that runs a single browser sign-in and ends with a refresh token or none.
 * Run starts the window's event loop, from which a timer calls SignIn; SignIn blocks in
 * SignInWithBrowser, which gets callbacks to show the address and to ask whether to stop. The
 * flags waiting_ and cancelled_ link that wait to reject(), which meanwhile can only ask for the
 * end. Success closes the window as accepted, a failure leaves it open with its text.
 */
#include "transport/ui/oauth_sign_in_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "transport/oauth_sign_in.h"

namespace tw {

OAuthSignInWindow::OAuthSignInWindow(const OAuthProvider& provider, const std::string& address,
                                     SignInWindowSettings settings, QWidget* parent)
    : QDialog(parent), provider_(provider), login_hint_(address), settings_(settings) {
  QString name = QString::fromStdString(provider.name);
  setWindowTitle("Sign in to " + name);
  setObjectName("OAuthSignInWindow");
  auto* layout = new QVBoxLayout(this);
  auto* explanation = new QLabel(
      "Tidewing opens the sign-in page of " + name +
          " in your web browser. Sign in there and allow Tidewing to read and send your mail; then come back here."
          "\n\nIf no browser opened, copy this address into one:",
      this);
  explanation->setWordWrap(true);
  layout->addWidget(explanation);
  auto* address_row = new QHBoxLayout;
  address_ = new QLineEdit(this);
  address_->setObjectName("edtSignInAddress");
  address_->setReadOnly(true);
  copy_ = new QPushButton("C&opy", this);
  copy_->setObjectName("btnCopyAddress");
  address_row->addWidget(address_);
  address_row->addWidget(copy_);
  layout->addLayout(address_row);
  status_ = new QLabel(this);
  status_->setObjectName("lblSignInStatus");
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new QPushButton("&Cancel", this);
  cancel_->setObjectName("btnCancel");
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  resize(560, sizeHint().height());

  connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(address_->text()); });
  connect(cancel_, &QPushButton::clicked, this, &OAuthSignInWindow::reject);
}

bool OAuthSignInWindow::Run() {
  if (!provider_.HasClientId()) {
    ShowFailure(kNoClientIdText);
  } else {
    // The zero timer fires once exec() runs its event loop; calling SignIn directly would block
    // before the window is shown.
    QTimer::singleShot(0, this, [this] { SignIn(); });
  }
  return exec() == QDialog::Accepted;
}

void OAuthSignInWindow::reject() {
  // The wait notices on its next step, then closes the window.
  if (waiting_) {
    cancelled_ = true;
    return;
  }
  QDialog::reject();
}

void OAuthSignInWindow::SignIn() {
  SignInOptions options;
  options.login_hint = login_hint_;
  options.open_browser = settings_.open_browser;
  options.limits.total_seconds = settings_.time_limit_seconds;
  options.show_address = [this](const std::string& address) {
    address_->setText(QString::fromStdString(address));
    address_->setCursorPosition(0);
    // Rounds up to whole minutes: 300 seconds give 359 / 60 = 5, and 61 seconds give 120 / 60 = 2.
    int minutes = (settings_.time_limit_seconds + 59) / 60;
    status_->setText("Waiting for the browser to return from " + QString::fromStdString(provider_.name) +
                     " (at most " + QString::number(minutes) + (minutes == 1 ? " minute" : " minutes") + ")...");
  };
  options.cancelled = [this] {
    // SignIn holds up the event loop, so events are handled here; a click on Cancel thus sets
    // cancelled_ in reject() before it is returned.
    QApplication::processEvents();
    return cancelled_;
  };
  waiting_ = true;
  SignInResult result = SignInWithBrowser(provider_, options);
  // Cleared before the result is handled, because after a failure reject() must close the window
  // again.
  waiting_ = false;
  switch (result.status) {
    case SignInStatus::kSignedIn:
      refresh_token_ = result.tokens.refresh_token;
      accept();
      break;
    case SignInStatus::kCancelled:
      QDialog::reject();
      break;
    case SignInStatus::kFailed:
      ShowFailure(QString::fromStdString(result.error));
      break;
  }
}

void OAuthSignInWindow::ShowFailure(const QString& text) {
  status_->setText(text);
  cancel_->setText("&Close");
}

std::string SignInWithWindow(const OAuthProvider& provider, const std::string& address, QWidget* parent) {
  // The token is copied into the returned string before the window is destroyed.
  OAuthSignInWindow window(provider, address, {}, parent);
  return window.Run() ? window.RefreshToken() : "";
}

}  // namespace tw
