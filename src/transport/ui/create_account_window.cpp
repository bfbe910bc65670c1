/*
 * Collects the details of a new account on three pages and hands them to the account store as one
 * form. Done() runs the steps in order: required fields, the sign-in check, creating the account
 * from Form(), and storing the sign-in under the new name. A problem before the account exists is
 * reported and keeps the window open with what was typed. Until the user types a port, the
 * security choice sets it; choosing OAuth affects the password field, the security boxes and the
 * required fields.
 */
#include "transport/ui/create_account_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/error_report.h"
#include "app/ui/stored_text.h"
#include "transport/ui/oauth_controls.h"
#include "transport/ui/find_settings.h"
#include "transport/ui/window_parts.h"

namespace tw {

CreateAccountWindow::CreateAccountWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Create new account");
  setObjectName("CreateAccountWindow");
  auto* layout = new QVBoxLayout(this);
  AddWindowHeading(this, layout, "Create new account window",
                   "To create a new account, fill in the required information and press \"Done\".");

  // The samples are greyed placeholders: a value in the field itself would
  // be saved as the user's own by a hasty "Done".
  pages_ = new QTabWidget(this);
  QTabWidget* pages = pages_;
  auto* account_page = new QWidget(pages);
  new QFormLayout(account_page);
  // A real value, unlike the placeholders below, so the window starts with a name and Done can be
  // pressed.
  account_name_ = AddFormField(account_page, "Account name", "edtAccountName", "My mail account");
  your_name_ = AddFormField(account_page, "Your name", "edtYourName", "", "John Smith");
  email_ = AddFormField(account_page, "Your e-mail", "edtEmail", "", "john.smith@example.com");
  user_id_ = AddFormField(account_page, "User ID", "edtUserID", "", "jsmith");
  password_ = AddFormField(account_page, "Password", "edtPassword", "");
  password_->setEchoMode(QLineEdit::Password);
  oauth_ = new OAuthControls(account_page, AccountRecord{}, [this] { return RecordText(email_->text()); });
  // FollowAuthentication uses the security boxes, which are made further down; the authentication
  // choice must not change before they exist.
  connect(oauth_, &OAuthControls::AuthenticationChanged, this, &CreateAccountWindow::FollowAuthentication);
  pages->addTab(account_page, "Account");

  auto* server_page = new QWidget(pages);
  auto* server_form = new QFormLayout(server_page);
  pop3_server_ = AddFormField(server_page, "POP3 mail server", "edtPOP3Server", "", "pop.example.com");
  pop3_port_ = AddFormField(server_page, "Port: (110, or 995 with TLS)", "edtPOP3Port",
                            QString::number(UsualPop3Port(ConnectionSecurity::kNone)));
  smtp_server_ = AddFormField(server_page, "SMTP mail server", "edtSMTPServer", "", "smtp.example.com");
  smtp_port_ = AddFormField(server_page, "Port: (587, or 465 with TLS)", "edtSMTPPort",
                            QString::number(SubmissionSmtpPort(ConnectionSecurity::kNone)));
  // A port the user typed is theirs: the security choice no longer moves it.
  connect(pop3_port_, &QLineEdit::textEdited, this, [this](const QString& text) { pop3_port_typed_ = !text.isEmpty(); });
  // textEdited is raised by the user's typing but not by setText(), so a proposed port does not
  // count as typed. Emptying the field clears the flag, and the next security choice may fill it
  // again.
  connect(smtp_port_, &QLineEdit::textEdited, this, [this](const QString& text) { smtp_port_typed_ = !text.isEmpty(); });
  leave_mail_on_server_ = new QCheckBox("Do not delete messages when fetching mail from this account", server_page);
  leave_mail_on_server_->setObjectName("chkLeaveMailOnServer");
  server_form->addRow(leave_mail_on_server_);
  pages->addTab(server_page, "Servers");

  auto* security_page = new QWidget(pages);
  new QFormLayout(security_page);
  pop3_security_ = AddChoiceField(security_page, "POP3 security", "cmbPOP3Security", SecurityChoices(), "");
  smtp_security_ = AddChoiceField(security_page, "SMTP security", "cmbSMTPSecurity", SecurityChoices(), "");
  smtp_auth_ = AddChoiceField(security_page, "SMTP authentication", "cmbSMTPAuth", AuthChoices(), "");
  smtp_user_ = AddFormField(security_page, "SMTP user name (empty: the User ID)", "edtSMTPUser", "");
  // Connected after the boxes have their first values, so building the page proposes nothing and
  // the ports set above stay.
  connect(pop3_security_, &QComboBox::currentIndexChanged, this, [this] { ProposePorts(); });
  connect(smtp_security_, &QComboBox::currentIndexChanged, this, [this] { ProposePorts(); });
  pages->addTab(security_page, "Security");
  layout->addWidget(pages);
  // Sits on the account page but is created after the others, because it is given fields from all
  // three pages.
  find_settings_ = new FindSettings(account_page, static_cast<QFormLayout*>(account_page->layout()),
                                    {email_, user_id_, pop3_server_, pop3_port_, smtp_server_, smtp_port_,
                                     pop3_security_, smtp_security_, smtp_auth_, smtp_user_});
  connect(find_settings_, &FindSettings::Filled, this, [this] {
    const DiscoveredSettings& found = find_settings_->Found();
    if (found.authentication == "oauth2") oauth_->ChooseProvider(found.oauth_provider);
  });

  make_default_ = new QCheckBox("Send new mail with this account by default", this);
  make_default_->setObjectName("chkDefaultAccount");
  make_default_->setChecked(true);
  layout->addWidget(make_default_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  done_ = new QPushButton("&Done", this);
  done_->setObjectName("btnDone");
  done_->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("btnCancel");
  buttons->addWidget(done_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // The button starts enabled, which suits the name filled in above, and from then on follows each
  // change. An empty name disables it, so RequiredFields() can leave the account name out.
  connect(account_name_, &QLineEdit::textChanged, this,
          [this](const QString& name) { done_->setEnabled(!name.isEmpty()); });
  connect(done_, &QPushButton::clicked, this, [this] { Done(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

NewAccountForm CreateAccountWindow::Form() const {
  NewAccountForm form;
  form.account_name = RecordText(account_name_->text());
  form.your_name = RecordText(your_name_->text());
  form.email = RecordText(email_->text());
  form.user_id = RecordText(user_id_->text());
  form.password = RecordText(password_->text());
  form.pop3_server = RecordText(pop3_server_->text());
  form.pop3_port = RecordText(pop3_port_->text());
  form.smtp_server = RecordText(smtp_server_->text());
  form.smtp_port = RecordText(smtp_port_->text());
  form.leave_mail_on_server = leave_mail_on_server_->isChecked();
  form.make_default = make_default_->isChecked();
  // Defaults are left out, so that a clear-text account gets the keys it always had.
  auto unless_none = [](const std::string& key) { return key == "none" ? std::string() : key; };
  form.pop3_security = unless_none(ChosenKey(pop3_security_));
  form.smtp_security = unless_none(ChosenKey(smtp_security_));
  form.smtp_auth = unless_none(ChosenKey(smtp_auth_));
  form.smtp_user = RecordText(smtp_user_->text());
  // RequiredFields() does not ask for a user ID with OAuth, so an empty one is filled from the
  // e-mail address. One that the user typed is kept.
  if (oauth_->UsesOAuth() && form.user_id.empty()) form.user_id = form.email;
  return form;
}

// A token never goes over clear text, and an OAuth account has no password.
void CreateAccountWindow::FollowAuthentication(bool oauth) {
  password_->setEnabled(!oauth);
  // Turning OAuth off leaves the security boxes as they are. A box changed here raises its signal,
  // so ProposePorts() may move the port with it.
  if (oauth) oauth_->SecureConnections(pop3_security_, smtp_security_);
}

void CreateAccountWindow::ProposePorts() {
  ConnectionSecurity security = ConnectionSecurity::kNone;
  // A typed port is left alone without parsing the choice, and a key that ParseSecurity refuses
  // leaves the port as it is. Both tests share the variable security, which is used only after a
  // successful parse.
  if (!pop3_port_typed_ && ParseSecurity(ChosenKey(pop3_security_), security))
    pop3_port_->setText(StoredText(Pop3PortForSecurity(RecordText(pop3_port_->text()), security)));
  if (!smtp_port_typed_ && ParseSecurity(ChosenKey(smtp_security_), security))
    smtp_port_->setText(StoredText(NewAccountSmtpPortForSecurity(RecordText(smtp_port_->text()), security)));
}

std::vector<CreateAccountWindow::RequiredField> CreateAccountWindow::RequiredFields() const {
  // The order of this list is the order of the names in the message, and the first empty field
  // gets the focus.
  std::vector<RequiredField> fields = {{email_, "Your e-mail"}};
  // Signing in with OAuth takes the e-mail address as the user name.
  if (!oauth_->UsesOAuth()) fields.push_back({user_id_, "User ID"});
  // The port labels name the server because the ones on the page, both starting with "Port:",
  // would not tell the user which field is meant.
  fields.insert(fields.end(), {{pop3_server_, "POP3 mail server"},
                               {pop3_port_, "POP3 port"},
                               {smtp_server_, "SMTP mail server"},
                               {smtp_port_, "SMTP port"}});
  return fields;
}

bool CreateAccountWindow::CheckRequiredFields() {
  std::string missing;
  QLineEdit* first = nullptr;
  for (const RequiredField& field : RequiredFields()) {
    if (!field.edit->text().trimmed().isEmpty()) continue;
    // Gathers the gaps for one message: with the e-mail and the SMTP server empty, missing becomes
    // "Your e-mail, SMTP mail server" and first stays on the e-mail field. Spaces alone count as
    // empty.
    missing += (missing.empty() ? "" : ", ") + std::string(field.label);
    if (!first) first = field.edit;
  }
  if (!first) return true;
  ReportError(kAccountFieldsMissingText + missing + ".");
  // The field can be on a tab that is not in front, so its page is found by ancestry and raised
  // before the field gets the focus.
  for (int page = 0; page < pages_->count(); ++page)
    if (pages_->widget(page)->isAncestorOf(first)) pages_->setCurrentIndex(page);
  first->setFocus();
  return false;
}

bool CreateAccountWindow::Done() {
  if (!CheckRequiredFields()) return false;
  if (std::string problem = oauth_->Problem(ChosenKey(pop3_security_), ChosenKey(smtp_security_)); !problem.empty()) {
    ReportError(problem);
    return false;
  }
  switch (CreateAccountFromForm(Form())) {
    case CreateAccountOutcome::kCreated:
      // The account exists by now, so a failure to store the sign-in is reported but the window
      // still closes as accepted. Staying open would invite a second Done with a name already
      // taken.
      if (!oauth_->Store(RecordText(account_name_->text()))) {
        ReportError(ErrorWhile("Cannot write " + AppAccountsFileForReport(), "storing the sign-in"));
      }
      accept();
      return true;
    case CreateAccountOutcome::kDuplicateName:
      ReportError(kDuplicateAccountText);
      break;
    case CreateAccountOutcome::kUnusableName:
      ReportError(kUnusableAccountNameText);
      break;
    case CreateAccountOutcome::kWriteFailed:
      ReportError(ErrorWhile("Cannot write " + AppAccountsFileForReport(), "creating the account"));
      break;
  }
  // Reached after each outcome but kCreated. The entries are kept, and the name is the field to
  // correct in two of the three cases.
  account_name_->setFocus();
  return false;
}

bool CreateAccount(QWidget* parent) {
  CreateAccountWindow window(parent);
  // True means the account was created, since Done() calls accept() only in the kCreated case.
  return window.exec() == QDialog::Accepted;
}

}  // namespace tw
