/*
 * Builds a modal list of the stored template names and hands back the picked one as text. The
 * constructor fills the list once, and ChooseTemplate runs the dialog and asks SelectedName only
 * after it was accepted.
 */
#include "compose/ui/template_selection.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/stored_text.h"
#include "compose/message_templates.h"
#include "compose/ui/dialog_buttons.h"

namespace tw {

TfrmTemplateSelection::TfrmTemplateSelection(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Template Selection");
  setObjectName("TfrmTemplateSelection");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("Please select the template to use:", this);
  list_ = new QListWidget(this);
  list_->setObjectName("lstTemplates");
  label->setBuddy(list_);
  layout->addWidget(label);
  layout->addWidget(list_);
  for (const std::string& name : TemplateNames()) list_->addItem(StoredText(name));
  ok_ = AddOkCancelRow(this, layout);

  connect(list_, &QListWidget::itemSelectionChanged, this, &TfrmTemplateSelection::UpdateOk);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (ok_->isEnabled()) accept();
  });
  // Selecting a row fires UpdateOk through the connection above, so ok_ has to exist by now. An
  // empty list selects nothing and sends no signal; the direct call below then disables OK.
  if (list_->count() > 0) list_->setCurrentRow(0);
  UpdateOk();
  list_->setFocus();
}

std::optional<std::string> TfrmTemplateSelection::SelectedName() const {
  // A QListWidget selects one row at most by default.
  QList<QListWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return RecordText(selected.front()->text());
}

void TfrmTemplateSelection::UpdateOk() { ok_->setEnabled(!list_->selectedItems().isEmpty()); }

std::optional<std::string> ChooseTemplate(QWidget* parent) {
  TfrmTemplateSelection chooser(parent);
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  return chooser.SelectedName();
}

}  // namespace tw
