// The "Redirect email" dialog: one address field with a "..." button that
// appends addresses chosen in "Browse contacts", and the buttons "Put in
// Unsent", "&Send Now" (both only while the field holds text) and "&Cancel".
// The dialog only asks; the redirect itself is core (compose/redirect_message.h).
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "compose/redirect_message.h"

class QLineEdit;
class QPushButton;

namespace tw {

class TfrmRedirectEmail : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmRedirectEmail(QWidget* parent = nullptr);

  QLineEdit* AddressField() const { return address_; }
  QPushButton* BrowseButton() const { return browse_; }
  QPushButton* PutInUnsentButton() const { return put_in_unsent_; }
  QPushButton* SendNowButton() const { return send_now_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Appends `addresses` to the field, after a "," when it holds text.
  void AppendAddresses(const std::string& addresses);
  // The address field as the record stores it.
  std::string Addresses() const;
  // The button that closed the dialog; nothing after "&Cancel".
  std::optional<RedirectAction> Chosen() const { return chosen_; }

 private:
  void Choose(RedirectAction action);
  void BrowseContactsForField();

  QLineEdit* address_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* put_in_unsent_ = nullptr;
  QPushButton* send_now_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::optional<RedirectAction> chosen_;
};

// "Redirect to...": asks for the addresses and redirects the message at
// `key` of `mailbox_path` as the user chose. `registry` may be nullptr (then
// "&Send Now" stores the copy in Unsent only).
void RedirectWithDialog(TDataMain& data, SendTaskRegistry* registry, const std::string& mailbox_path,
                        const std::string& key, QWidget* parent);

}  // namespace tw
