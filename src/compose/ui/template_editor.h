// The template editor ("Message template properties"): the description and
// the starting values of a new message, with "..." buttons that append
// addresses from "Browse contacts" and choose the text file. OK is offered
// only while the description holds something; a description the template
// file cannot keep is refused there and then, with the editor kept open.
// Saving is the caller's part.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "compose/message_templates.h"

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace tw {

class TfrmTemplate : public QDialog {
  Q_OBJECT
 public:
  // An empty name opens a new template (focus in the description); an
  // existing one is shown with its description read-only.
  explicit TfrmTemplate(const MessageTemplate& shown, QWidget* parent = nullptr);

  // What the fields hold, as the store writes it.
  MessageTemplate Template() const;

  QLineEdit* DescriptionField() const { return description_; }
  QLineEdit* SubjectField() const { return subject_; }
  QLineEdit* ToField() const { return to_; }
  QLineEdit* CCField() const { return cc_; }
  QLineEdit* BCCField() const { return bcc_; }
  QComboBox* SignatureChoice() const { return signature_; }
  QComboBox* AccountChoice() const { return account_; }
  QComboBox* FocusChoice() const { return focus_; }
  QLineEdit* TextFileField() const { return text_file_; }
  QPushButton* OkButton() const { return ok_; }

  // The "..." of an address field: appends what "Browse contacts" returns,
  // after a "," when the field holds text.
  void BrowseContactsFor(QLineEdit* field);
  // The "..." of the text file: a file choice.
  void ChooseTextFile();
  // What "&OK" does: accepts, or reports a refused description and stays open.
  void Confirm();

 private:
  QLineEdit* AddAddressRow(QFormLayout* form, const char* label, const char* name, const std::string& text);
  void UpdateOk();

  int stored_focused_item_;
  QLineEdit* description_;
  QLineEdit* subject_;
  QLineEdit* to_;
  QLineEdit* cc_;
  QLineEdit* bcc_;
  QComboBox* signature_;
  QComboBox* account_;
  QComboBox* focus_;
  QLineEdit* text_file_;
  QPushButton* ok_;
};

// Appends `addresses` to `field`, after a "," when it holds text.
void AppendAddressesTo(QLineEdit* field, const std::string& addresses);

}  // namespace tw
