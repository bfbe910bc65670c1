// The "Add contact group" dialog: one name field; "&OK" only while it holds
// a name, and only for a name that can be a group (the refusal is shown and
// the dialog stays open).
#pragma once

#include <string>

#include "app/ui/name_prompt_dialog.h"

namespace tw {

class AddGroupDialog : public NamePromptDialog {
  Q_OBJECT
 public:
  explicit AddGroupDialog(QWidget* parent = nullptr);
  QLineEdit* NameField() const { return Entry(); }
  std::string GroupName() const;

  void accept() override;
};

// Shows the dialog and, on OK, creates the group (CreateGroup). True when a
// group was created.
bool AskAndCreateGroup(QWidget* parent);

}  // namespace tw
