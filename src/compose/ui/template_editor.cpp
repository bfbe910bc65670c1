/*
 * Shows a message template for editing and builds the edited copy, leaving the storing to the
 * caller. The constructor fills the fields from the given template, and Template() reads them all
 * back into a new one. Text passes through StoredText on the way in and RecordText on the way out,
 * except the text file's path, which uses the file system's name encoding. Confirm checks the
 * description before it accepts.
 */
#include "compose/ui/template_editor.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "addressbook/ui/browse_contacts_dialog.h"
#include "app/error_report.h"
#include "app/ui/stored_text.h"
#include "compose/signatures.h"
#include "compose/ui/dialog_buttons.h"
#include "transport/account_store.h"

namespace tw {
namespace {

// The choices of "Start with focus to the", in FocusedItem order.
const char* const kFocusChoices[] = {"Body", "Subject", "To field", "CC", "BCC"};

QComboBox* NamesChoice(QWidget* parent, const char* object_name, const std::vector<std::string>& names,
                       const std::string& stored) {
  auto* choice = new QComboBox(parent);
  choice->setObjectName(object_name);
  // A name that is not (or no longer) in the list may be typed or kept.
  choice->setEditable(true);
  // Pressing Enter after typing a name does not add it to the drop-down list.
  choice->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& name : names) choice->addItem(StoredText(name));
  // Must follow the filling: the first item added to an empty box becomes current, so a template
  // with no signature would otherwise show the first one. As the box is editable, a stored name
  // missing from the list is shown as well.
  choice->setCurrentText(StoredText(stored));
  return choice;
}

QPushButton* BrowseButton(QWidget* parent, const char* object_name) {
  auto* button = new QPushButton("...", parent);
  button->setObjectName(object_name);
  button->setFixedWidth(button->fontMetrics().horizontalAdvance("...") + 24);
  return button;
}

QHBoxLayout* FieldWithButton(QWidget* field, QPushButton* button) {
  auto* row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(button);
  return row;
}

}  // namespace

// Adds to what the field holds instead of replacing it: "a@x" and then "b@x" become "a@x,b@x". An
// empty choice leaves the field untouched, with no stray comma.
void AppendAddressesTo(QLineEdit* field, const std::string& addresses) {
  if (addresses.empty()) return;
  QString text = field->text();
  field->setText(text.isEmpty() ? StoredText(addresses) : text + QLatin1Char(',') + StoredText(addresses));
}

TfrmTemplate::TfrmTemplate(const MessageTemplate& shown, QWidget* parent)
    : QDialog(parent), stored_focused_item_(shown.focused_item) {
  setWindowTitle("Message template properties");
  setObjectName("TfrmTemplate");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  description_ = new QLineEdit(StoredText(shown.name), this);
  description_->setObjectName("edtDescription");
  // The description is the template's name, so it can be typed for a new template but not changed
  // for an existing one.
  description_->setReadOnly(!shown.name.empty());
  form->addRow("&Description", description_);
  subject_ = new QLineEdit(StoredText(shown.subject), this);
  subject_->setObjectName("edtSubject");
  form->addRow("Subject", subject_);
  to_ = AddAddressRow(form, "To", "edtTo", shown.to);
  cc_ = AddAddressRow(form, "CC", "edtCC", shown.cc);
  bcc_ = AddAddressRow(form, "BCC", "edtBCC", shown.bcc);
  signature_ = NamesChoice(this, "cmbSignature", SignatureNames(), shown.signature);
  form->addRow("Signature", signature_);
  account_ = NamesChoice(this, "cmbAccount", ListAccounts(), shown.account);
  form->addRow("Account", account_);

  focus_ = new QComboBox(this);
  focus_->setObjectName("cmbFocus");
  for (const char* choice : kFocusChoices) focus_->addItem(choice);
  // With the five choices, 2 selects "To field", while 7 or a negative value is unknown and leaves
  // the box blank.
  bool known_focus = shown.focused_item >= 0 && shown.focused_item < focus_->count();
  // A value this editor has no choice for stays as it was unless one is picked.
  focus_->setCurrentIndex(known_focus ? shown.focused_item : -1);
  form->addRow("Start with focus to the", focus_);

  // A path is decoded as a file name, not as stored text; Template() encodes it back in the
  // matching way.
  text_file_ = new QLineEdit(QFile::decodeName(shown.text_file.c_str()), this);
  text_file_->setObjectName("edtTextFile");
  QPushButton* choose_file = BrowseButton(this, "btnTextFile");
  form->addRow("Insert textfile", FieldWithButton(text_file_, choose_file));
  connect(choose_file, &QPushButton::clicked, this, &TfrmTemplate::ChooseTextFile);

  ok_ = AddOkCancelRow(this, layout);
  connect(description_, &QLineEdit::textChanged, this, &TfrmTemplate::UpdateOk);
  connect(ok_, &QPushButton::clicked, this, &TfrmTemplate::Confirm);
  UpdateOk();
  resize(460, sizeHint().height());
  // The focus goes to the first field that can be edited, which is the subject when the
  // description is read-only.
  if (shown.name.empty())
    description_->setFocus();
  else
    subject_->setFocus();
}

// The label also forms the button's object name, so "To" gives "btnBrowseTo". The click handler
// captures the field's pointer, which stays valid because field and button are both children of
// the dialog.
QLineEdit* TfrmTemplate::AddAddressRow(QFormLayout* form, const char* label, const char* name,
                                       const std::string& text) {
  auto* field = new QLineEdit(StoredText(text), this);
  field->setObjectName(name);
  QPushButton* browse = BrowseButton(this, (std::string("btnBrowse") + label).c_str());
  form->addRow(label, FieldWithButton(field, browse));
  connect(browse, &QPushButton::clicked, this, [this, field] { BrowseContactsFor(field); });
  return field;
}

MessageTemplate TfrmTemplate::Template() const {
  MessageTemplate result;
  result.name = RecordText(description_->text().trimmed());
  result.subject = RecordText(subject_->text());
  result.to = RecordText(to_->text());
  result.cc = RecordText(cc_->text());
  result.bcc = RecordText(bcc_->text());
  result.signature = RecordText(signature_->currentText());
  result.account = RecordText(account_->currentText());
  // Index -1 means that the stored value had no choice here and none was picked, so that value is
  // returned unchanged: a stored 7 comes back as 7, but picking "Subject" returns 1.
  result.focused_item = focus_->currentIndex() >= 0 ? focus_->currentIndex() : stored_focused_item_;
  result.text_file = QFile::encodeName(text_file_->text()).toStdString();
  return result;
}

void TfrmTemplate::BrowseContactsFor(QLineEdit* field) {
  std::string addresses;
  if (BrowseContacts(addresses, this)) AppendAddressesTo(field, addresses);
}

void TfrmTemplate::ChooseTextFile() {
  QString path = QFileDialog::getOpenFileName(this, QString(), text_file_->text(),
                                              QStringLiteral("Text files (*.txt);;All files (*)"));
  // Cancelling the file dialog gives an empty path, which must not wipe the one already entered.
  if (!path.isEmpty()) text_file_->setText(path);
}

// Trims as Template() does, so a description of blanks alone cannot be confirmed as an empty name.
void TfrmTemplate::UpdateOk() { ok_->setEnabled(!description_->text().trimmed().isEmpty()); }

void TfrmTemplate::Confirm() {
  if (!ok_->isEnabled()) return;
  // The name is taken from Template() so that the check sees exactly the trimmed text the caller
  // will receive.
  std::string problem = TemplateNameProblem(Template().name);
  if (!problem.empty()) {
    ReportError(problem);
    // The editor stays open with the refused name selected, so typing replaces it and the other
    // fields are kept.
    description_->setFocus();
    description_->selectAll();
    return;
  }
  accept();
}

}  // namespace tw
