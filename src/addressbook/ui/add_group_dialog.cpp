/*
 * Asks for a group name and creates the group only after exec() has returned Accepted. accept()
 * passes on to the base class only when GroupNameProblem has nothing to say about the name.
 */
#include "addressbook/ui/add_group_dialog.h"

#include <QLineEdit>

#include "addressbook/contact_groups.h"
#include "addressbook/contact_names.h"
#include "app/error_report.h"
#include "app/ui/qt_user_prompt.h"
#include "app/ui/stored_text.h"

namespace tw {

AddGroupDialog::AddGroupDialog(QWidget* parent)
    : NamePromptDialog(QStringLiteral("Add contact group"), QStringLiteral("New contact directory"),
                       QStringLiteral("Type the name of the new directory here-below and then press OK."), parent) {}

std::string AddGroupDialog::GroupName() const { return RecordText(Entry()->text()); }

void AddGroupDialog::accept() {
  if (std::string problem = GroupNameProblem(GroupName()); !problem.empty()) {
    ReportError(problem);
    return;
  }
  NamePromptDialog::accept();
}

bool AskAndCreateGroup(QWidget* parent) {
  AddGroupDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The dialog is a local object, so its entry can still be read after exec() returns.
  return CreateGroup(dialog.GroupName());
}

}  // namespace tw
