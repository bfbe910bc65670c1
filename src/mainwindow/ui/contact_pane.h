// The main window's contact pane, below the folder tree: a group box and the
// chosen group's contacts (those shown on the pane). It is the core's
// ContactPaneView while it exists, so the group and contact operations keep
// it in step; renaming a contact in place goes through RenameContact. The
// commands on its contacts are the main window's (its command table); the
// pane tells the window about keys, double clicks and right clicks.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "addressbook/address_book_views.h"

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace tw {

class ContactPane : public QWidget, public ContactPaneView {
  Q_OBJECT
 public:
  explicit ContactPane(QWidget* parent = nullptr);
  ~ContactPane() override;

  QComboBox* GroupBox() const { return group_box_; }
  QListWidget* ContactList() const { return contacts_; }
  // The selected contacts in list order, and the focused one ("" for none).
  std::vector<std::string> SelectedNames() const;
  std::string FocusedName() const;
  bool HasFocusedContact() const;
  // Starts editing the focused contact's name in place.
  void StartRenaming();

  // ContactPaneView
  std::string ShownGroup() const override;
  void ShowGroupList(const std::vector<std::string>& groups, const std::string& selected) override;
  void AppendGroup(const std::string& name) override;
  void RenameGroupEntry(int index, const std::string& new_name) override;
  void RemoveGroupEntry(int index) override;
  void ShowContactNames(const std::vector<std::string>& names) override;
  void AppendContactName(const std::string& name) override;

 signals:
  void SendMailRequested();  // a double click, or Enter on a contact
  void DeleteRequested();    // the Delete key on a contact
  void MenuRequested(const QPoint& global_position, bool on_contact);
  void FocusChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NameEdited(QListWidgetItem* item);
  QListWidgetItem* NewItem(const std::string& name);

  QComboBox* group_box_ = nullptr;
  QListWidget* contacts_ = nullptr;
  bool filling_ = false;
};

}  // namespace tw
