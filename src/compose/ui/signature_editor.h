// The signature editor ("Create/Edit signature"): a name and the signature's
// lines. OK is offered only while both hold something; a name that another
// signature has is refused there and then, with the editor kept open and the
// name focused, so nothing typed is lost. Saving is the caller's part.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tw {

class TfrmSignature : public QDialog {
  Q_OBJECT
 public:
  // `own_name` is the signature being edited ("" for a new one): keeping it
  // is not a clash with itself.
  TfrmSignature(const std::string& own_name, const std::vector<std::string>& lines, QWidget* parent = nullptr);

  std::string Name() const;
  std::vector<std::string> Lines() const;

  QLineEdit* NameField() const { return name_; }
  QPlainTextEdit* MessageField() const { return message_; }
  QPushButton* OkButton() const { return ok_; }
  // What "&OK" does: accepts, or reports the clash and stays open.
  void Confirm();

 private:
  void UpdateOk();

  std::string own_name_;
  QLineEdit* name_;
  QPlainTextEdit* message_;
  QPushButton* ok_;
};

}  // namespace tw
