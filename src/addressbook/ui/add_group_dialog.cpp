#include "addressbook/ui/add_group_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "addressbook/contact_groups.h"
#include "addressbook/contact_names.h"
#include "app/error_report.h"
#include "app/ui/qt_user_prompt.h"

namespace tw {

AddGroupDialog::AddGroupDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Add contact group"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("New contact directory"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  layout->addWidget(new QLabel(QStringLiteral("Type the name of the new directory here-below and then press OK.")));
  name_ = new QLineEdit;
  layout->addWidget(name_);
  auto* buttons = new QDialogButtonBox;
  ok_ = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  ok_->setEnabled(false);
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& typed) { ok_->setEnabled(!typed.isEmpty()); });
  connect(buttons, &QDialogButtonBox::accepted, this, &AddGroupDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::string AddGroupDialog::GroupName() const { return FromQt(name_->text()); }

void AddGroupDialog::accept() {
  if (std::string problem = GroupNameProblem(GroupName()); !problem.empty()) {
    ReportError(problem);
    return;
  }
  QDialog::accept();
}

bool AskAndCreateGroup(QWidget* parent) {
  AddGroupDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  return CreateGroup(dialog.GroupName());
}

}  // namespace tw
