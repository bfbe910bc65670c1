// The POP3 password prompt of a get-mail task, for an account that has no
// stored password: a masked field whose "&OK" works only while it holds text.
// The typed password serves this task only; nothing stores it.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace tw {

class Pop3PasswordDialog : public QDialog {
  Q_OBJECT
 public:
  Pop3PasswordDialog(const QString& caption, const QString& title, const QString& text, QWidget* parent = nullptr);
  QLineEdit* Entry() const { return entry_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  QLineEdit* entry_;
  QPushButton* ok_;
};

}  // namespace tw
