// "Find settings" in the account windows: a button and a line of text below
// the e-mail field. The button runs the account discovery for the typed
// address while the window stays alive, fills the server, port, security and
// user name fields with what was found, and says where it came from and how
// sure that is. Servers that were only guessed are put to the user first:
// the fields (and so the password, once the account is saved) go to them
// only after a Yes. The password field is never touched.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "transport/discovered_settings.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tw {

// The fields of a window that the found settings go to.
struct AccountServerFields {
  QLineEdit* email;
  QLineEdit* user_id;
  QLineEdit* pop3_server;
  QLineEdit* pop3_port;
  QLineEdit* smtp_server;
  QLineEdit* smtp_port;
  QComboBox* pop3_security;
  QComboBox* smtp_security;
  QComboBox* smtp_auth;
  QLineEdit* smtp_user;
};

inline constexpr const char* kConfirmGuessCaption = "Find settings";

class FindSettings : public QObject {
  Q_OBJECT
 public:
  using Discovery = std::function<DiscoveredSettings(const std::string& address)>;

  // Adds the button and the text as rows of `form`; the fields must outlive this.
  FindSettings(QWidget* page, QFormLayout* form, const AccountServerFields& fields);

  // What the button does; true when the fields were filled.
  bool Run();
  QPushButton* Button() const { return button_; }
  QLabel* Report() const { return report_; }
  const DiscoveredSettings& Found() const { return found_; }
  // Replaces the discovery (tests give a canned answer).
  void SetDiscovery(Discovery discovery) { discovery_ = std::move(discovery); }

 signals:
  // The fields were filled with Found().
  void Filled();

 private:
  bool ConfirmGuess() const;
  void Fill();

  AccountServerFields fields_;
  QPushButton* button_;
  QLabel* report_;
  Discovery discovery_;
  DiscoveredSettings found_;
};

// "Found by: ..." for `found`, with how sure, the sign-in and what is missing.
std::string FoundSettingsText(const DiscoveredSettings& found);

}  // namespace tw
