/*
 * Shows one contact record in a tabbed form and builds a changed record from it on OK. The
 * constructor reads the contact once into contact_, and the page builders fill the widgets from
 * that copy. Line edits are registered by key in fields_, which is how Edited() finds them again;
 * the combo boxes, the check box and the notes have members of their own. Nothing reaches the
 * store until accept() passes the result of Edited() to SaveGroupContact, and contact_ itself
 * keeps the values first read.
 */
#include "addressbook/ui/contact_properties_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

#include "addressbook/contact_mail.h"
#include "addressbook/contact_store.h"
#include "app/ui/qt_user_prompt.h"
#include "app/ui/stored_text.h"
#include "compose/signatures.h"
#include "transport/account_store.h"

namespace tw {
namespace {

// The text box gives lone line feeds; the record keeps CR LF.
QString NotesForBox(const std::string& notes) {
  // Stored "a\r\nb" becomes "a\nb" here, and NotesFromBox turns it back into "a\r\nb".
  QString text = StoredText(notes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}
std::string NotesFromBox(const QString& text) {
  QString notes = text;
  // Works because the box's text holds no carriage returns; a "\r\n" already present would come
  // out as "\r\r\n".
  notes.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return RecordText(notes);
}

QComboBox* NameChooser(const std::vector<std::string>& names, const std::string& current) {
  auto* box = new QComboBox;
  // Being editable lets the box show a name that is not in the list, such as an account that no
  // longer exists. A fixed list would ignore that name, and pressing OK would then store a
  // different one.
  box->setEditable(true);
  for (const std::string& name : names) box->addItem(StoredText(name));
  // Needed even when the current name is empty: adding the first item to a combo box selects it,
  // so without this line a contact with no choice would appear to have one.
  box->setCurrentText(StoredText(current));
  return box;
}

}  // namespace

ContactPropertiesDialog::ContactPropertiesDialog(const std::string& full_name, const std::string& group,
                                                 QWidget* parent)
    : QDialog(parent), contact_(ReadGroupContact(full_name, group)), group_(group) {
  setWindowTitle(StoredText(full_name + " - Contact properties"));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget;
  pages_->addTab(BuildGeneralPage(), QStringLiteral("General"));
  // The entries refer to strings inside contact_ rather than copying them; BuildPage uses them
  // before it returns.
  pages_->addTab(BuildPage({{"Home address:", "HomeAddress", contact_.HomeAddress},
                            {"State/Province:", "HomeStateOrProvince", contact_.HomeStateOrProvince},
                            {"Country:", "HomeCountry", contact_.HomeCountry},
                            {"Phone #:", "HomePhone", contact_.HomePhone},
                            {"Fax #:", "HomeFax", contact_.HomeFax},
                            {"Mobile/cellular:", "HomeMobile", contact_.HomeMobile}}),
                 QStringLiteral("Home"));
  pages_->addTab(BuildPage({{"Company:", "WorkCompany", contact_.WorkCompany},
                            {"Address:", "WorkAddress", contact_.WorkAddress},
                            {"State and country:", "WorkStateOrProvince", contact_.WorkStateOrProvince},
                            {"Phone #:", "WorkPhone", contact_.WorkPhone},
                            {"Fax #:", "WorkFax", contact_.WorkFax},
                            {"Pager:", "workPager", contact_.workPager}}),
                 QStringLiteral("Work"));
  pages_->addTab(BuildPersonalPage(), QStringLiteral("Personal"));
  pages_->addTab(BuildOtherPage(), QStringLiteral("Other"));
  layout->addWidget(pages_);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &ContactPropertiesDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  pages_->setCurrentIndex(0);
  // Field() finds this edit only because BuildGeneralPage has already registered it, so the pages
  // must be built first.
  Field("NickName")->setFocus();
}

// Creates a line edit and registers it under its key. Keys must be unique: a second edit with the
// same key would replace the first in the map, and Edited() would no longer read the first.
QLineEdit* ContactPropertiesDialog::AddField(const std::string& key, const std::string& value) {
  auto* field = new QLineEdit(StoredText(value));
  field->setObjectName(StoredText(key));
  fields_[key] = field;
  return field;
}

// Keys are compared exactly, including case, so "workPager" must be written the same way wherever
// it is used. An unknown key gives nullptr.
QLineEdit* ContactPropertiesDialog::Field(const std::string& key) const {
  auto found = fields_.find(key);
  return found == fields_.end() ? nullptr : found->second;
}

QWidget* ContactPropertiesDialog::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  QLineEdit* full_name = AddField("FullName", contact_.FullName);
  full_name->setReadOnly(true);
  form->addRow(QStringLiteral("Full name:"), full_name);
  form->addRow(QStringLiteral("Nick name:"), AddField("NickName", contact_.NickName));
  // A field with the button that acts on it, enabled while the field holds text.
  auto with_button = [this, form](const char* label, QLineEdit* field, const char* button_text) {
    auto* row = new QHBoxLayout;
    auto* button = new QPushButton(QString::fromLatin1(button_text));
    row->addWidget(field, 1);
    row->addWidget(button);
    form->addRow(QString::fromLatin1(label), row);
    auto update = [field, button] { button->setEnabled(!field->text().isEmpty()); };
    // The button is the connection's context object, so the connection ends when the button is
    // destroyed.
    connect(field, &QLineEdit::textChanged, button, update);
    // textChanged does not fire for the text the field already holds, so the starting state is set
    // by hand.
    update();
    return button;
  };
  QLineEdit* email = AddField("Email", contact_.Email);
  send_mail_ = with_button("E-Mail:", email, "Send Mail");
  QLineEdit* secondary = AddField("SecondaryEmail", contact_.SecondaryEmail);
  send_secondary_ = with_button("Secondary E-Mail:", secondary, "Send Mail");
  QLineEdit* home_page = AddField("HomePage", contact_.HomePage);
  visit_home_page_ = with_button("Home Page:", home_page, "Visit Home Page");
  show_in_pane_ = new QCheckBox(QStringLiteral("&Show this person in the contact pane"));
  show_in_pane_->setChecked(contact_.ShowOnContactPane);
  form->addRow(show_in_pane_);
  // The three buttons use the text now in the box, including edits not yet saved, while the name
  // and group are those the dialog was opened with. Clicking one does not save the record.
  connect(send_mail_, &QPushButton::clicked, this,
          [this, email] { SendMailToContact(contact_.FullName, group_, RecordText(email->text())); });
  connect(send_secondary_, &QPushButton::clicked, this,
          [this, secondary] { SendMailToContact(contact_.FullName, group_, RecordText(secondary->text())); });
  connect(visit_home_page_, &QPushButton::clicked, this,
          [this, home_page] { OpenHomePageLink(contact_.FullName, RecordText(home_page->text())); });
  return page;
}

// The key given for each field must match the one Edited() asks for, since that is the only link
// between the edit and the record.
QWidget* ContactPropertiesDialog::BuildPage(const std::vector<PageField>& fields) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  for (const PageField& field : fields) form->addRow(QString::fromLatin1(field.label), AddField(field.key, field.value));
  return page;
}

QWidget* ContactPropertiesDialog::BuildPersonalPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  form->addRow(QStringLiteral("Birth date"), AddField("BirthDate", contact_.BirthDate));
  form->addRow(QStringLiteral("Anniversary"), AddField("Anniversary", contact_.Anniversary));
  form->addRow(QStringLiteral("ICQ Number"), AddField("ICQNumber", contact_.ICQNumber));
  gender_ = new QComboBox;
  gender_->addItems({QStringLiteral("Unspecified"), QStringLiteral("Male"), QStringLiteral("Female")});
  // The list position doubles as the stored number, so the order of the items must not change. A
  // stored value outside 0 to 2, for example 7, shows as "Unspecified" and is written back as 0 on
  // OK.
  gender_->setCurrentIndex(contact_.Gender >= 0 && contact_.Gender <= 2 ? contact_.Gender : 0);
  form->addRow(QStringLiteral("Gender"), gender_);
  notes_ = new QPlainTextEdit(NotesForBox(contact_.Notes));
  form->addRow(QStringLiteral("Notes:"), notes_);
  return page;
}

QWidget* ContactPropertiesDialog::BuildOtherPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* account_group = new QGroupBox(QStringLiteral("Which account to use"));
  auto* account_layout = new QVBoxLayout(account_group);
  account_layout->addWidget(new QLabel(QStringLiteral("Use this account to send mail to this contact:")));
  // The account and signature names are read once, while the page is built; the lists are not
  // refreshed while the dialog is open.
  account_ = NameChooser(ListAccounts(), contact_.UseAccount);
  account_layout->addWidget(account_);
  layout->addWidget(account_group);
  auto* signature_group = new QGroupBox(QStringLiteral("Which signature to add"));
  auto* signature_layout = new QVBoxLayout(signature_group);
  signature_layout->addWidget(
      new QLabel(QStringLiteral("When sending mail to this contact, use the following signature:")));
  signature_ = NameChooser(SignatureNames(), contact_.UseSignature);
  signature_layout->addWidget(signature_);
  layout->addWidget(signature_group);
  layout->addStretch(1);
  return page;
}

cContact ContactPropertiesDialog::Edited() const {
  // Starting from a copy keeps whatever the form does not edit, above all the full name, which is
  // shown read-only and not read back.
  cContact edited = contact_;
  // The pointer from Field() is used unchecked, so each key below must have been registered by a
  // page builder. A new field needs both an edit on a page and a line here.
  auto text = [this](const std::string& key) { return RecordText(Field(key)->text()); };
  edited.NickName = text("NickName");
  edited.Email = text("Email");
  edited.SecondaryEmail = text("SecondaryEmail");
  edited.HomePage = text("HomePage");
  edited.ShowOnContactPane = show_in_pane_->isChecked();
  edited.HomeAddress = text("HomeAddress");
  edited.HomeStateOrProvince = text("HomeStateOrProvince");
  edited.HomeCountry = text("HomeCountry");
  edited.HomePhone = text("HomePhone");
  edited.HomeFax = text("HomeFax");
  edited.HomeMobile = text("HomeMobile");
  edited.WorkCompany = text("WorkCompany");
  edited.WorkAddress = text("WorkAddress");
  edited.WorkStateOrProvince = text("WorkStateOrProvince");
  edited.WorkPhone = text("WorkPhone");
  edited.WorkFax = text("WorkFax");
  edited.workPager = text("workPager");
  edited.BirthDate = text("BirthDate");
  edited.Anniversary = text("Anniversary");
  edited.ICQNumber = text("ICQNumber");
  edited.Gender = gender_->currentIndex();
  edited.UseAccount = RecordText(account_->currentText());
  edited.UseSignature = RecordText(signature_->currentText());
  edited.Notes = NotesFromBox(notes_->toPlainText());
  return edited;
}

void ContactPropertiesDialog::accept() {
  // After a failed save the typed values are still in the widgets and contact_ is unchanged, so
  // pressing OK again builds the record afresh and retries.
  if (!SaveGroupContact(Edited(), group_)) return;
  QDialog::accept();
}

bool EditContactProperties(QWidget* owner, const std::string& full_name, const std::string& group) {
  ContactPropertiesDialog dialog(full_name, group, owner);
  // Accepted is reached through accept() after a successful save, so true means more than that OK
  // was pressed.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace tw
