// The main window's contact pane and address book commands: the pane under
// the folder tree, the commands of its menus, "Address Book",
// "&Add sender to address book" and the tray's "Contacts" sub-menu. The
// contact and group work is the address book's; this file routes the
// window's commands to it.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>

#include "addressbook/contact_groups.h"
#include "addressbook/contact_mail.h"
#include "addressbook/contact_store.h"
#include "addressbook/mail_composer.h"
#include "addressbook/sender_contacts.h"
#include "addressbook/ui/address_book_window.h"
#include "addressbook/ui/contact_properties_dialog.h"
#include "addressbook/ui/new_contact_dialog.h"
#include "app/ui/qt_user_prompt.h"
#include "app/user_prompt.h"
#include "mainwindow/ui/contact_pane.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/incoming_rule_editor.h"
#include "mainwindow/ui/main_window.h"
#include "rules/rules_from_main_window.h"

namespace tw {

// Puts the folder view and the contact pane into one vertical splitter, so the folder view must
// have been built before. The pane only reports what the user asked for; the handlers connected
// here do the work.
void TfrmMain::BuildContactPane() {
  contact_pane_ = new ContactPane;
  connect(contact_pane_, &ContactPane::SendMailRequested, this, [this] { SendMailToPaneContacts(); });
  connect(contact_pane_, &ContactPane::DeleteRequested, this, [this] { DeletePaneContacts(); });
  connect(contact_pane_, &ContactPane::FocusChanged, this, [this] { UpdateCommands(); });
  connect(contact_pane_, &ContactPane::MenuRequested, this, [this](const QPoint& position, bool on_contact) {
    std::unique_ptr<QMenu> menu(
        BuildContextMenu(on_contact ? CommandSurface::kContactMenu : CommandSurface::kContactPaneMenu));
    // The position goes to exec unmapped, so the pane has to send it in screen coordinates, unlike
    // the position given to ShowContextMenu.
    menu->exec(position);
  });
  left_splitter_ = new QSplitter(Qt::Vertical);
  left_splitter_->addWidget(folder_view_);
  left_splitter_->addWidget(contact_pane_);
  // Only the tree has a stretch factor, so extra height goes to it and the contact pane keeps its
  // own.
  left_splitter_->setStretchFactor(0, 1);
}

void TfrmMain::OpenAddressBook() { TfrmAddressBook::Open(); }

void TfrmMain::SendMailToPaneContacts() {
  std::vector<std::string> names = contact_pane_->SelectedNames();
  if (!names.empty()) SendMailToContacts(names, contact_pane_->ShownGroup());
}

void TfrmMain::VisitPaneContactHomePage() {
  if (contact_pane_->HasFocusedContact()) VisitHomePage(contact_pane_->FocusedName(), contact_pane_->ShownGroup());
}

// The group is read once, before the dialog opens, so the edit and both refreshes concern the same
// group. If the dialog reports no change, neither the pane nor the address book is reloaded.
void TfrmMain::PaneContactProperties() {
  if (!contact_pane_->HasFocusedContact()) return;
  std::string group = contact_pane_->ShownGroup();
  if (!EditContactProperties(this, contact_pane_->FocusedName(), group)) return;
  FillContactPane(group);
  ReloadAddressBookIfShowing(group);
}

void TfrmMain::DeletePaneContacts() {
  // The names are taken before the question and before the pane is refilled, so the loop does not
  // depend on the pane's selection while it deletes.
  std::vector<std::string> names = contact_pane_->SelectedNames();
  if (names.empty()) return;
  if (CurrentPrompt().AskYesNo("Delete confirmation", "Are you certain you wish to delete the selected contact(s)?",
                               false) != PromptAnswer::kYes)
    return;
  std::string group = contact_pane_->ShownGroup();
  for (const std::string& name : names) {
    // The first failure ends the loop, but what was deleted before it stays deleted. If the second
    // of three contacts fails, the first is gone and the third remains, and so the lists below are
    // refreshed in that case too.
    if (!DeleteContact(name, group)) break;
  }
  FillContactPane(group);
  ReloadAddressBookIfShowing(group);
}

// The two empty strings are the address and the full name, which AddSenderCommand fills in from a
// message.
void TfrmMain::PaneNewContact() { NewContact(contact_pane_->ShownGroup(), "", "", this); }

void TfrmMain::PaneIncomingRule() {
  if (!contact_pane_->HasFocusedContact()) return;
  cContact contact = ReadGroupContact(contact_pane_->FocusedName(), contact_pane_->ShownGroup(), true);
  // The rule editor starts from examples made of the contact's e-mail field; no rule is stored by
  // this method itself.
  OpenIncomingRuleEditor(this, CriteriaExamplesFromContact(contact.Email));
}

void TfrmMain::HideContactPane() {
  // Setting the check mark does not trigger the command, so the pane has to be hidden by the next
  // call, which also stores the choice for the next start.
  Action("contactPane")->setChecked(false);
  SetPaneVisible(contact_pane_, "ContactPane", false);
}

// Collects the selected messages that can be fetched and leaves out the others without a word.
// When none is left, nothing opens.
void TfrmMain::AddSenderCommand() {
  TQDB* mailbox = data_.CurrentMailbox();
  if (mailbox == nullptr) return;
  std::vector<cTW3Message> messages;
  for (const SelectedRow& row : SelectedRows()) {
    cTW3Message message;
    if (data_.FetchMessage(*mailbox, row.key, -1, true, message)) messages.push_back(std::move(message));
  }
  if (messages.empty()) return;
  tw::AddSenderToAddressBook(
      messages, contact_pane_->ShownGroup(),
      [this](const std::string& group, const std::string& address, const std::string& full_name) {
        return NewContact(group, address, full_name, this);
      });
}

// Rebuilds the sub-menu from nothing, so it shows the contacts of the main group as they are at
// this moment. Clearing the menu also deletes the old items it owned, and their connections go
// with them.
void TfrmMain::FillContactsMenu(QMenu* menu) {
  menu->clear();
  QAction* open = menu->addAction(QStringLiteral("&Open the address book"));
  connect(open, &QAction::triggered, this, [this] { OpenAddressBook(); });
  menu->addSeparator();
  std::vector<std::string> names = ContactNames(kMainGroupName);
  if (names.empty()) {
    // A disabled line stands in for the list, so the user sees that it is empty.
    menu->addAction(QStringLiteral("No contacts present"))->setEnabled(false);
    return;
  }
  for (const std::string& name : names) {
    // The name is kept apart from the caption, where "&" would mark a key.
    QString caption = ToQt(name);
    // "R&D" becomes "R&&D", which the menu shows as "R&D" again.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* item = menu->addAction(caption);
    item->setData(ToQt(name));
    // The name is captured by value, because the loop variable is gone by the time of the click.
    // The contact is read on the click, so a changed e-mail address is picked up.
    connect(item, &QAction::triggered, this, [name] {
      ComposeNewMessage({ReadGroupContact(name, kMainGroupName, true).Email, "", ""});
    });
  }
}

}  // namespace tw
