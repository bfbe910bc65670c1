// The start-up password prompt. OK is enabled only while the entry holds text.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tw {

class StartupPasswordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit StartupPasswordDialog(QWidget* parent = nullptr);
  QLineEdit* Entry() const { return entry_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  QLineEdit* entry_;
  QPushButton* ok_;
};

// Shows the prompt; true only when the typed password is the stored one. A
// wrong password is reported; cancelling says nothing.
bool AskStartupPassword();

}  // namespace tw
