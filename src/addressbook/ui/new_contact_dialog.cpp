/*
 * Shows a modal form for one new contact and passes its fields to AddContact when the user
 * confirms. NewContact runs the dialog with exec(); the OK button leads to the overridden
 * accept(), which checks the name, stores the contact and only then lets exec() return Accepted.
 * Group rows are added in ContactGroups() order, so a group's index is also its row, while
 * ChosenGroup reads the choice back from the row's text.
 */
#include "addressbook/ui/new_contact_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "addressbook/contact_groups.h"
#include "addressbook/contact_names.h"
#include "addressbook/contact_store.h"
#include "addressbook/ui/group_tree.h"
#include "app/error_report.h"
#include "app/ui/qt_user_prompt.h"

namespace tw {

TfrmNewContact::TfrmNewContact(const std::string& group, const std::string& address,
                                   const std::string& full_name, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("New contact"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Add new contact window"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  auto* text = new QLabel(QStringLiteral(
      "Please type the name and e-mail of the contact here below. You will be able to modify other properties "
      "later on."));
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* form = new QFormLayout;
  name_ = new QLineEdit(ToQt(full_name));
  address_ = new QLineEdit(ToQt(address));
  form->addRow(QStringLiteral("Full name:"), name_);
  form->addRow(QStringLiteral("E-Mail:"), address_);
  layout->addLayout(form);
  groups_ = new QListWidget;
  // A negative index, for a group that is not in the list, becomes row 0.
  int selected = std::max(0, GroupIndex(group));
  for (size_t index = 0; index < ContactGroups().size(); ++index) {
    groups_->addItem(new QListWidgetItem(index == 0 ? MainAddressBookIcon() : ContactGroupIcon(),
                                         ToQt(ContactGroups()[index])));
  }
  // With no groups no row is current, and ChosenGroup falls back to kMainGroupName.
  if (groups_->count() > 0) groups_->setCurrentRow(selected);
  layout->addWidget(groups_);
  auto* buttons = new QDialogButtonBox;
  ok_ = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  auto update_ok = [this] { ok_->setEnabled(!name_->text().isEmpty()); };
  connect(name_, &QLineEdit::textChanged, this, update_ok);
  // textChanged reports only later edits, so the prefilled name needs this first call to set the
  // button's state.
  update_ok();
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmNewContact::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::string TfrmNewContact::ChosenGroup() const {
  QListWidgetItem* item = groups_->currentItem();
  return item ? FromQt(item->text()) : std::string(kMainGroupName);
}

void TfrmNewContact::accept() {
  std::string name = FromQt(name_->text());
  // Returning without QDialog::accept() keeps the dialog open with the typed text intact.
  if (std::string problem = ContactNameProblem(name); !problem.empty()) {
    ReportError(problem);
    return;
  }
  if (!AddContact(name, FromQt(address_->text()), ChosenGroup())) return;
  QDialog::accept();
}

bool NewContact(const std::string& group, const std::string& address, const std::string& full_name,
                QWidget* parent, std::string* chosen_group) {
  TfrmNewContact dialog(group, address, full_name, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The dialog object outlives exec(), so its list can still be read here; on cancel the caller's
  // string stays untouched.
  if (chosen_group) *chosen_group = dialog.ChosenGroup();
  return true;
}

}  // namespace tw
