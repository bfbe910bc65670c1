// The small windows that ask for a name (a new folder, mailbox or contact
// group): a title, a line of text and an entry; OK is enabled only while the
// entry holds text. A subclass checks the name in accept().
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tw {

class NamePromptDialog : public QDialog {
  Q_OBJECT
 public:
  NamePromptDialog(const QString& caption, const QString& title, const QString& text, QWidget* parent = nullptr);
  QLineEdit* Entry() const { return entry_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  QLineEdit* entry_;
  QPushButton* ok_;
};

}  // namespace tw
