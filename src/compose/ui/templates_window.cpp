/*
 * Lists the template names and runs the commands on them. Properties and delete start from the
 * selected name; each command then opens the editor or asks for confirmation, calls the store and
 * ends in Fill. The rows hold names only, so a template's values are read from the store when it
 * is to be edited.
 */
#include "compose/ui/templates_window.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/button_row.h"
#include "app/ui/stored_text.h"
#include "app/user_prompt.h"
#include "compose/message_templates.h"
#include "compose/ui/template_editor.h"
#include "transport/ui/window_parts.h"

namespace tw {

TfrmTemplates::TfrmTemplates(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Message templates");
  setObjectName("TfrmTemplates");
  auto* layout = new QVBoxLayout(this);
  AddWindowHeading(this, layout, "Message templates configuration", "use this window to manage message templates");
  list_ = new QListWidget(this);
  list_->setObjectName("lstTemplates");
  layout->addWidget(list_);

  ListWindowButtons buttons = AddListWindowButtons(layout, this, "&Add", "btnAdd");
  auto* add = buttons.first;
  properties_ = buttons.properties;
  delete_ = buttons.remove;
  auto* close = buttons.close;

  connect(add, &QPushButton::clicked, this, &TfrmTemplates::AddNew);
  connect(properties_, &QPushButton::clicked, this, &TfrmTemplates::ShowProperties);
  connect(delete_, &QPushButton::clicked, this, &TfrmTemplates::DeleteSelected);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(list_, &QListWidget::itemSelectionChanged, this, &TfrmTemplates::UpdateButtons);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ShowProperties(); });
  // Fill ends in UpdateButtons, which uses properties_ and delete_, so it can run only once both
  // are set.
  Fill();
}

void TfrmTemplates::Fill() {
  list_->clear();
  for (const std::string& name : TemplateNames()) list_->addItem(StoredText(name));
  // Clearing drops the selection and new rows are not selected, so both buttons go off until a row
  // is picked.
  UpdateButtons();
}

std::string TfrmTemplates::SelectedName() const {
  QListWidgetItem* row = list_->currentItem();
  // A row can stay current after it is deselected, so both are checked.
  if (!row || !row->isSelected()) return "";
  return RecordText(row->text());
}

void TfrmTemplates::UpdateButtons() {
  bool selected = !list_->selectedItems().isEmpty();
  properties_->setEnabled(selected);
  delete_->setEnabled(selected);
}

bool TfrmTemplates::RunEditor(QDialog& editor) {
  editor.setModal(true);
  // exec() blocks until the editor closes, so a listener has to be told first. The editor is a
  // local of the calling command, and the pointer dies with it.
  emit EditorOpened(&editor);
  return editor.exec() == QDialog::Accepted;
}

void TfrmTemplates::AddNew() {
  TfrmTemplate editor(MessageTemplate{}, this);
  if (RunEditor(editor)) WriteTemplate(editor.Template());
  Fill();
}

void TfrmTemplates::ShowProperties() {
  std::string name = SelectedName();
  if (name.empty()) return;
  std::optional<MessageTemplate> shown = ReadTemplate(name);
  // The template may have left the store since the list was filled; filling it again drops the
  // row.
  if (!shown) return Fill();
  TfrmTemplate editor(*shown, this);
  if (RunEditor(editor)) WriteTemplate(editor.Template());
  Fill();
}

void TfrmTemplates::DeleteSelected() {
  std::string name = SelectedName();
  if (name.empty()) return;
  if (CurrentPrompt().AskYesNo("Confirmation", "Are you certain you wish to delete this template?", false) !=
      PromptAnswer::kYes)
    return;
  DeleteTemplate(name);
  Fill();
}

void ShowTemplatesWindow(QWidget* parent) {
  TfrmTemplates window(parent);
  window.exec();
}

}  // namespace tw
