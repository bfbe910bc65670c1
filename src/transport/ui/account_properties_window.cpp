/*
 * Puts one stored account into a tabbed form and turns the form back into a record when the user
 * saves. The constructor reads the record into read_, the page builders make the widgets from it,
 * and Shown() later collects their contents, handing the old texts to RecordText beside the new
 * ones. Save() checks the sign-in choice, writes the record, stores the sign-in and then closes
 * the window; a failure on the way is reported and leaves it open. Signal handlers reach across
 * pages, so the pages must exist before such a handler may run.
 */
#include "transport/ui/account_properties_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/ui/stored_text.h"
#include "platform/ini_file.h"
#include "transport/ui/oauth_controls.h"
#include "transport/ui/find_settings.h"
#include "transport/ui/window_parts.h"

namespace tw {

AccountPropertiesWindow::AccountPropertiesWindow(const std::string& account_name, QWidget* parent)
    : QDialog(parent), account_name_(account_name) {
  setWindowTitle("Account properties");
  setObjectName("AccountPropertiesWindow");
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_);
  read_ = ReadAccount(account_name);
  FillPersonalPage(read_);
  FillServerPage(read_);
  FillAdvancedPage(read_);
  FillSignaturePage(read_);
  FillSecurityPage(read_);
  // Set directly and not through FollowAuthentication, which would also call SecureConnections and
  // so could change the stored security choices merely because the window was opened.
  password_->setEnabled(!oauth_->UsesOAuth());
  smtp_password_->setEnabled(!oauth_->UsesOAuth());
  // Index 1 is the Server page because tabs are numbered in the order of the Fill calls above. The
  // cast relies on that too: the Signature page, for one, has a QVBoxLayout, so moving pages means
  // changing this index.
  QWidget* server_page = pages_->widget(1);
  find_settings_ = new FindSettings(server_page, static_cast<QFormLayout*>(server_page->layout()),
                                    {email_, user_id_, pop3_server_, pop3_port_, smtp_server_, smtp_port_,
                                     pop3_security_, smtp_security_, smtp_auth_, smtp_user_});
  connect(find_settings_, &FindSettings::Filled, this, [this] {
    const DiscoveredSettings& found = find_settings_->Found();
    if (found.authentication == "oauth2") oauth_->ChooseProvider(found.oauth_provider);
  });
  pages_->setCurrentIndex(0);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("&OK");
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
  layout->addWidget(buttons);
  // Goes to Save() and not straight to accept(), so that a refused or failed save keeps the window
  // and its entries.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Save(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QLineEdit* AccountPropertiesWindow::AddField(QWidget* page, const char* label, const char* object_name,
                                             const std::string& value) {
  return AddFormField(page, label, object_name, StoredText(value));
}

QCheckBox* AccountPropertiesWindow::AddCheck(QWidget* page, const char* text, const char* object_name,
                                             bool checked) {
  auto* check = new QCheckBox(text, page);
  check->setObjectName(object_name);
  check->setChecked(checked);
  // The cast is unchecked, so the page must already have a QFormLayout when this helper is called.
  static_cast<QFormLayout*>(page->layout())->addRow(check);
  return check;
}

void AccountPropertiesWindow::FillPersonalPage(const AccountRecord& account) {
  auto* page = new QWidget(pages_);
  new QFormLayout(page);
  name_ = AddField(page, "Your name", "edtName", account.Name);
  email_ = AddField(page, "Your e-mail", "edtEmail", account.Email);
  reply_address_ = AddField(page, "Reply address", "edtReplyAddress", account.ReplyAddress);
  organization_ = AddField(page, "Organization", "edtOrganization", account.Organization);
  pages_->addTab(page, "Personal info");
}

void AccountPropertiesWindow::FillServerPage(const AccountRecord& account) {
  auto* page = new QWidget(pages_);
  auto* form = new QFormLayout(page);
  pop3_server_ = AddField(page, "POP3 Server", "edtPOP3Server", account.POP3Server);
  smtp_server_ = AddField(page, "SMTP Server", "edtSMTPServer", account.SMTPServer);
  form->addRow(new QLabel("Connect as:", page));
  user_id_ = AddField(page, "User name", "edtUserID", account.UserID);
  password_ = AddField(page, "Password", "edtPassword", account.Password);
  password_->setEchoMode(QLineEdit::Password);
  // The address is read when the controls ask for it, so an edit on the personal page counts
  // before it is saved. FillPersonalPage must run first, as it creates email_.
  oauth_ = new OAuthControls(page, account, [this] { return RecordText(email_->text()); });
  // FollowAuthentication touches the SMTP password and the security boxes, which FillSecurityPage
  // makes later; the authentication choice must not change before that page is filled.
  connect(oauth_, &OAuthControls::AuthenticationChanged, this, &AccountPropertiesWindow::FollowAuthentication);
  pages_->addTab(page, "Server");
}

void AccountPropertiesWindow::FillAdvancedPage(const AccountRecord& account) {
  auto* page = new QWidget(pages_);
  auto* form = new QFormLayout(page);
  form->addRow(new QLabel(" Server ports ", page));
  pop3_port_ = AddField(page, "POP3 server port", "edtPOP3Port", account.POP3Port);
  smtp_port_ = AddField(page, "SMTP server port", "edtSMTPPort", account.SMTPPort);
  leave_mail_on_server_ = AddCheck(page, "&Leave mail on server", "chkLeaveMailOnServer", account.LeaveMailOnServer);
  do_not_check_mail_ = AddCheck(page, "&Do not check mail on this server", "chkDoNotCheckMail", account.DoNotCheckMail);
  pages_->addTab(page, "Advanced");
}

void AccountPropertiesWindow::FillSignaturePage(const AccountRecord& account) {
  auto* page = new QWidget(pages_);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel("Use the following signature on this account:", page));
  signature_ = new QComboBox(page);
  signature_->setObjectName("cmbSignatureToUse");
  signature_->setEditable(true);
  for (const std::string& name : IniFile(AppLocations().signatures_file).ReadSections())
    signature_->addItem(StoredText(name), QByteArray::fromStdString(name));
  // Changes the text but not the current index, which stays on the first entry if there is one.
  // The index therefore does not tell which signature is meant, and ChosenSignature() looks up the
  // text instead. A name that is not listed is still displayed.
  signature_->setEditText(StoredText(account.SignatureToUse));
  layout->addWidget(signature_);
  auto* note = new QLabel(
      "If no signature is specified, the default one or the one specified for the specific contact (if applies) "
      "is used.",
      page);
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addStretch();
  pages_->addTab(page, "Signature");
}

void AccountPropertiesWindow::FillSecurityPage(const AccountRecord& account) {
  auto* page = new QWidget(pages_);
  new QFormLayout(page);
  pop3_security_ = AddChoiceField(page, "POP3 security", "cmbPOP3Security", SecurityChoices(), account.POP3Security);
  smtp_security_ = AddChoiceField(page, "SMTP security", "cmbSMTPSecurity", SecurityChoices(), account.SMTPSecurity);
  smtp_auth_ = AddChoiceField(page, "SMTP authentication", "cmbSMTPAuth", AuthChoices(), account.SMTPAuth);
  smtp_user_ = AddField(page, "SMTP user name (empty: the POP3 user name)", "edtSMTPUser", account.SMTPUser);
  smtp_password_ =
      AddField(page, "SMTP password (empty: the POP3 password)", "edtSMTPPassword", account.SMTPPassword);
  smtp_password_->setEchoMode(QLineEdit::Password);
  smtp_auth_over_plain_ = AddCheck(page, "&Allow the SMTP password over a connection without encryption",
                                   "chkSMTPAuthOverPlain", account.SMTPAuthOverPlain);
  // Connected after the boxes got their stored values, so that filling the page proposes no ports
  // and the account's own port numbers stay in place.
  connect(pop3_security_, &QComboBox::currentIndexChanged, this, [this] { ProposePorts(); });
  connect(smtp_security_, &QComboBox::currentIndexChanged, this, [this] { ProposePorts(); });
  pages_->addTab(page, "Security");
}

void AccountPropertiesWindow::ProposePorts() {
  ProposePortsForSecurity(pop3_security_, pop3_port_, smtp_security_, smtp_port_);
}

// A token never goes over clear text, and an OAuth account has no password.
void AccountPropertiesWindow::FollowAuthentication(bool oauth) {
  password_->setEnabled(!oauth);
  smtp_password_->setEnabled(!oauth);
  // Turning OAuth off does not bring the former security choices back. If a box changes here, its
  // signal runs ProposePorts() as well, so the ports can follow.
  if (oauth) oauth_->SecureConnections(pop3_security_, smtp_security_);
}

// Starts from an empty record and not from a copy of read_, so a field that is not set here goes
// to the store with its default value. A new property needs a line here as well as a widget. The
// name comes from account_name_, as the window has no field for it.
AccountRecord AccountPropertiesWindow::Shown() const {
  AccountRecord account;
  account.AccountName = account_name_;
  account.Name = RecordText(name_->text(), read_.Name);
  account.Email = RecordText(email_->text(), read_.Email);
  account.ReplyAddress = RecordText(reply_address_->text(), read_.ReplyAddress);
  account.Organization = RecordText(organization_->text(), read_.Organization);
  account.POP3Server = RecordText(pop3_server_->text(), read_.POP3Server);
  account.SMTPServer = RecordText(smtp_server_->text(), read_.SMTPServer);
  account.UserID = RecordText(user_id_->text(), read_.UserID);
  account.Password = RecordText(password_->text(), read_.Password);
  account.POP3Port = RecordText(pop3_port_->text(), read_.POP3Port);
  account.SMTPPort = RecordText(smtp_port_->text(), read_.SMTPPort);
  account.LeaveMailOnServer = leave_mail_on_server_->isChecked();
  account.DoNotCheckMail = do_not_check_mail_->isChecked();
  account.SignatureToUse = ChosenSignature();
  account.POP3Security = ChosenKey(pop3_security_);
  account.SMTPSecurity = ChosenKey(smtp_security_);
  account.SMTPAuth = ChosenKey(smtp_auth_);
  account.SMTPUser = RecordText(smtp_user_->text(), read_.SMTPUser);
  account.SMTPPassword = RecordText(smtp_password_->text(), read_.SMTPPassword);
  account.SMTPAuthOverPlain = smtp_auth_over_plain_->isChecked();
  return account;
}

// A listed signature is named by its stored section name, which an older
// Windows-1252 name would not survive as shown text.
std::string AccountPropertiesWindow::ChosenSignature() const {
  // Gives the first entry with this text, or -1. A listed name typed by hand therefore counts the
  // same as one picked from the list, and an unlisted text falls through to RecordText.
  int listed = signature_->findText(signature_->currentText(), Qt::MatchExactly);
  if (listed >= 0) return signature_->itemData(listed).toByteArray().toStdString();
  return RecordText(signature_->currentText(), read_.SignatureToUse);
}

bool AccountPropertiesWindow::Save() {
  // An empty string means no problem. The check comes before the writing, so a refusal here leaves
  // the file untouched.
  if (std::string problem = oauth_->Problem(ChosenKey(pop3_security_), ChosenKey(smtp_security_)); !problem.empty()) {
    ReportError(problem);
    return false;
  }
  // The order counts: || stops at the first failure, so the sign-in is stored only once the record
  // has been written.
  if (!WriteAccountProperties(Shown()) || !oauth_->Store(account_name_)) {
    ReportError(ErrorWhile("Cannot write " + AppAccountsFileForReport(), "saving the account " + account_name_));
    return false;
  }
  accept();
  return true;
}

// Blocks until the window closes. The result is true when Save() got as far as accept().
bool EditAccount(const std::string& name, QWidget* parent) {
  AccountPropertiesWindow window(name, parent);
  return window.exec() == QDialog::Accepted;
}

}  // namespace tw
