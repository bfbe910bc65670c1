// The "Browse contacts" dialog that other windows use to pick addresses: the
// groups on the left, the chosen group's contacts above, the chosen contacts
// below. Rows moved down leave the upper list until its group is chosen
// again, so a contact can be chosen twice and then gives its address twice.
// Its size and the panes' sizes are kept in [BrowseContacts].
#pragma once

#include <QDialog>
#include <string>

class QPushButton;
class QSplitter;
class QTreeWidget;

namespace tw {

class BrowseContactsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BrowseContactsDialog(QWidget* parent = nullptr);

  QTreeWidget* GroupTree() const { return groups_; }
  QTreeWidget* UpperList() const { return upper_; }
  QTreeWidget* LowerList() const { return lower_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* AddAllButton() const { return add_all_; }
  QPushButton* RemoveButton() const { return remove_; }
  QPushButton* RemoveAllButton() const { return remove_all_; }
  QPushButton* OkButton() const { return ok_; }

  void AddSelected();
  void AddAll();
  void RemoveSelected();
  void RemoveAll();
  // The Email cells of the lower list in order, joined with ",".
  std::string ChosenAddresses() const;

  void done(int result) override;

 private:
  void ShowGroup();
  void MoveRows(bool all);
  void UpdateButtons();
  void RestoreSizes();
  void SaveSizes() const;

  QTreeWidget* groups_ = nullptr;
  QTreeWidget* upper_ = nullptr;
  QTreeWidget* lower_ = nullptr;
  QSplitter* left_right_ = nullptr;
  QSplitter* top_bottom_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* add_all_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* remove_all_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Shows the dialog; on OK `addresses` gets the chosen addresses joined with
// "," and the result is true.
bool BrowseContacts(std::string& addresses, QWidget* parent = nullptr);

}  // namespace tw
