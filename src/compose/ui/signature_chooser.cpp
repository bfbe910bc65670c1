/*
 * Lets the user pick one signature by name while previewing its lines. The list is filled once, in
 * the constructor; each change of selection then runs SelectionChanged, which loads the signature
 * and sets the state of OK. ChooseSignature runs the dialog and reads the name from the list after
 * it is accepted.
 */
#include "compose/ui/signature_chooser.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/qt_user_prompt.h"
#include "compose/signatures.h"
#include "compose/ui/dialog_buttons.h"
#include "compose/ui/signature_text.h"
#include "transport/ui/window_parts.h"

namespace tw {

TfrmInsertSignature::TfrmInsertSignature(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Insert signature");
  setObjectName("TfrmInsertSignature");
  auto* layout = new QVBoxLayout(this);
  AddWindowHeading(this, layout, "Insert signature", "Please select a signature from the list and press on \"OK\"");

  auto* panes = new QHBoxLayout;
  list_ = new QListWidget(this);
  list_->setObjectName("lstSignatures");
  for (const std::string& name : SignatureNames()) list_->addItem(ToQt(name));
  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName("memPreview");
  preview_->setReadOnly(true);
  panes->addWidget(list_, 1);
  panes->addWidget(preview_, 2);
  layout->addLayout(panes);

  ok_ = AddOkCancelRow(this, layout);

  connect(list_, &QListWidget::itemSelectionChanged, this, &TfrmInsertSignature::SelectionChanged);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  // Nothing is selected yet and no signal has fired, so this call gives OK its first, disabled
  // state. It uses ok_ and preview_, so both must exist by now.
  SelectionChanged();
}

std::optional<std::string> TfrmInsertSignature::SelectedName() const {
  QList<QListWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return FromQt(selected.front()->text());
}

void TfrmInsertSignature::SelectionChanged() {
  std::optional<std::string> name = SelectedName();
  ok_->setEnabled(name.has_value());
  std::optional<std::vector<std::string>> lines;
  if (name) lines = LoadSignature(*name);
  // The preview is emptied both when no row is selected and when the selected signature cannot be
  // loaded, so it does not keep showing the previous one.
  preview_->setPlainText(lines ? SignatureText(*lines) : QString());
}

std::optional<std::string> ChooseSignature(QWidget* parent) {
  TfrmInsertSignature chooser(parent);
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  return chooser.SelectedName();
}

}  // namespace tw
