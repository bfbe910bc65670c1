/*
 * Implements the two target inputs of a rule editor, each a line edit with a browse button. The
 * mailbox field keeps the stored path apart from the name it shows, while the sound field has no
 * copy and reads its path from the edit. In both, Browse passes a choice to a TakeChosen method,
 * and a cancelled choice changes nothing.
 */
#include "rules/ui/rule_target_fields.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/ui/stored_text.h"
#include "app/user_prompt.h"
#include "rules/rule_description.h"
#include "rules/rule_editing.h"

namespace tw {
namespace {

QPushButton* AddBrowseButton(QHBoxLayout* layout, QWidget* parent, const char* object_name) {
  auto* button = new QPushButton("...", parent);
  button->setObjectName(object_name);
  button->setFixedWidth(32);
  layout->addWidget(button);
  return button;
}

}  // namespace

MailboxField::MailboxField(MailboxChooser chooser, QWidget* parent) : QWidget(parent), chooser_(std::move(chooser)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  name_ = new QLineEdit(this);
  name_->setObjectName("edtDestination");
  // Typed text would never reach mailbox_, which is what the rule stores.
  name_->setReadOnly(true);
  layout->addWidget(name_, 1);
  browse_ = AddBrowseButton(layout, this, "btnBrowseDestination");
  connect(browse_, &QPushButton::clicked, this, &MailboxField::Browse);
}

// Sets path and shown name together so they cannot drift apart; the Unsent check is made in
// TakeChosenMailbox, not here.
void MailboxField::SetMailbox(const std::string& relative_path) {
  mailbox_ = relative_path;
  name_->setText(QFile::decodeName(MailboxNameOf(relative_path).c_str()));
}

bool MailboxField::TakeChosenMailbox(const std::string& full_path) {
  // Tested on the full path, before it is made relative and stored.
  if (IsUnsentMailbox(full_path)) {
    CurrentPrompt().Warn(kUnsentDestinationCaption, kUnsentDestinationText);
    return false;
  }
  SetMailbox(RelativeMailboxPath(full_path));
  return true;
}

void MailboxField::Browse() {
  // Calling an empty std::function would throw, so without a chooser the button does nothing.
  if (!chooser_) return;
  if (std::optional<std::string> chosen = chooser_(window())) TakeChosenMailbox(*chosen);
}

SoundFileField::SoundFileField(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  path_ = new QLineEdit(this);
  path_->setObjectName("edtSoundFile");
  layout->addWidget(path_, 1);
  browse_ = AddBrowseButton(layout, this, "btnBrowseSound");
  connect(browse_, &QPushButton::clicked, this, &SoundFileField::Browse);
}

// encodeName mirrors the decodeName in SetPath, so the path goes back to the rule in the file
// system's encoding.
std::string SoundFileField::Path() const { return QFile::encodeName(path_->text()).toStdString(); }

void SoundFileField::SetPath(const std::string& path) { path_->setText(QFile::decodeName(path.c_str())); }

void SoundFileField::TakeChosenFile(const std::string& path) {
  SetPath(path);
  // Emitted after the path is set, so a listener already reads the new file; the rule editor
  // answers by checking its sound action.
  emit Chosen();
}

void SoundFileField::Browse() {
  // getOpenFileName takes only files that exist.
  QString chosen = QFileDialog::getOpenFileName(window(), "Choose a sound", path_->text(),
                                                "Wave files (*.wav);;All files (*)");
  if (!chosen.isEmpty()) TakeChosenFile(QFile::encodeName(chosen).toStdString());
}

}  // namespace tw
