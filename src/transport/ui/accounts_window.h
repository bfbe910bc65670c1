// The "Accounts" window: every account in file order with its check-mail
// box, name and address, the default one marked by its image. New,
// properties, delete (after a confirmation), set as default, rename in place
// and the check box all go through the account store; after each change the
// list is read again from the file.
#pragma once

#include <QDialog>
#include <string>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tw {

class AccountsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AccountsWindow(QWidget* parent = nullptr);

  QTreeWidget* List() const { return list_; }
  // The commands, as the buttons and the context menu call them.
  void NewAccount();
  void ShowProperties();
  void DeleteSelected();
  void SetSelectedAsDefault();
  void RenameSelected();
  void Fill();

  // Whether a row shows the default-account image.
  static bool ShowsDefaultImage(const QTreeWidgetItem* row);

 private:
  std::string SelectedName() const;
  void ItemChanged(QTreeWidgetItem* item, int column);
  void ShowContextMenu(const QPoint& position);
  void UpdateButtons();

  QTreeWidget* list_;
  QPushButton* properties_;
  QPushButton* delete_;
  bool filling_ = false;
};

void ShowAccountsWindow(QWidget* parent = nullptr);

}  // namespace tw
