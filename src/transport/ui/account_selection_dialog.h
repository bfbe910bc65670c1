// The "Accounts selection" dialog: every account name in file order, the
// first one selected; "&OK" (or a double click) gives the chosen name.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QListWidget;
class QPushButton;

namespace tw {

class AccountSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AccountSelectionDialog(QWidget* parent = nullptr);
  QListWidget* List() const { return list_; }
  QPushButton* OkButton() const { return ok_; }
  // The selected name; nothing when none is selected.
  std::optional<std::string> Chosen() const;

 private:
  QListWidget* list_;
  QPushButton* ok_;
};

// Nothing when cancelled.
std::optional<std::string> SelectAccount(QWidget* parent = nullptr);

}  // namespace tw
