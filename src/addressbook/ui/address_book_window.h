// The address book window: every group on the left, the chosen group's
// contacts on the right with the home and contact details of the focused one
// below. At most one exists; it is a top-level window of its own, installed
// as the core's AddressBookWindowView while it exists, and freed when closed.
// Every change goes through the contact and group operations; the window only
// shows their results and keeps the main window's contact pane in step.
#pragma once

#include <QMainWindow>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "addressbook/address_book_views.h"

class QAction;
class QMimeData;
class QMenu;
class QPlainTextEdit;

namespace tw {

// The group tree: a drop target for contacts dragged from the list.
class GroupDropTree : public QTreeWidget {
  Q_OBJECT
 public:
  using QTreeWidget::QTreeWidget;
  // Called on a drop: the target group, and whether to copy (Control held).
  std::function<void(const std::string& target, bool copy)> on_drop;
  // The source group of the drag in progress ("" when none).
  std::string drag_source;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool AcceptsDropAt(const QPoint& position) const;
};

// The contact list: dragging its selected rows starts a drag of contacts.
class ContactDragList : public QTreeWidget {
  Q_OBJECT
 public:
  using QTreeWidget::QTreeWidget;
  std::function<void()> on_drag_start;
  std::function<void()> on_drag_end;
  // What a drag of these contacts carries.
  static QMimeData* ContactsMimeData(const QStringList& names);

 protected:
  void startDrag(Qt::DropActions actions) override;
};

class TfrmAddressBook : public QMainWindow, public AddressBookWindowView {
  Q_OBJECT
 public:
  // Creates the window when there is none, shows it and gives it the focus.
  static TfrmAddressBook* Open();
  // The open window, or nullptr.
  static TfrmAddressBook* Instance();

  ~TfrmAddressBook() override;

  // AddressBookWindowView
  std::string ShownGroup() const override;
  void ReloadContacts(const std::string& group) override;
  void AddContactRow(const ContactRow& row) override;
  void AddGroupNode(const std::string& name) override;

  // Commands.
  void NewContactCommand();
  void PropertiesCommand();
  void DeleteContactsCommand();
  void SendMailCommand();
  void VisitHomePageCommand();
  void NewGroupCommand();
  void RenameGroupCommand();
  void DeleteGroupCommand();
  void SendMailToGroupCommand();
  void ImportVCardFrom(const std::string& path);
  void ExportVCardTo(const std::string& path);
  // The drop of the dragged (selected) contacts onto `target`.
  void DropSelectedContactsOn(const std::string& target, bool copy);
  // "Copy to group" and "Move to group": the selected contacts of the shown
  // group, as a drop onto `target` would handle them.
  void CopySelectedContactsTo(const std::string& target, bool move);
  // The "Copy to group" or "Move to group" sub-menu: one item per group
  // other than the shown one (rebuilt each time it opens).
  QMenu* GroupChoiceMenu(bool move) const { return move ? move_menu_ : copy_menu_; }
  void FillGroupChoiceMenu(bool move);

  GroupDropTree* GroupTree() const { return groups_; }
  ContactDragList* ContactList() const { return contacts_; }
  QPlainTextEdit* HomeBox() const { return home_box_; }
  QPlainTextEdit* ContactInfoBox() const { return contact_info_box_; }
  QAction* Action(const QString& name) const;
  // The full names of the selected rows, in list order.
  std::vector<std::string> SelectedNames() const;
  // The row of a full name, or nullptr.
  QTreeWidgetItem* RowOf(const std::string& full_name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TfrmAddressBook();
  void BuildLists();
  void BuildCommands();
  QAction* AddCommand(const char* name, const char* text, void (TfrmAddressBook::*handler)());
  void GroupChanged();
  void ContactFocused();
  void ShowDetails();
  void UpdateCommands();
  void ContactRenamed(QTreeWidgetItem* item, int column);
  void GroupRenamed(QTreeWidgetItem* item);
  void ImportVCardCommand();
  void ExportVCardCommand();
  void LoadLayout();
  void SaveLayout();
  QTreeWidgetItem* NewRow(const ContactRow& row);
  void FocusRow(int position);

  GroupDropTree* groups_ = nullptr;
  ContactDragList* contacts_ = nullptr;
  QPlainTextEdit* home_box_ = nullptr;
  QPlainTextEdit* contact_info_box_ = nullptr;
  QMenu* copy_menu_ = nullptr;
  QMenu* move_menu_ = nullptr;
  bool reload_on_group_change_ = true;
  bool filling_ = false;  // item changes while filling are not edits
};

}  // namespace tw
