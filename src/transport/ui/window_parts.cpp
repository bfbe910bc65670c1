/*
 * Builds the rows the account windows have in common and keeps a list's shown text apart from the
 * key that is stored. AddChoiceField puts each key into its entry's data, ChosenKey reads it back,
 * and ProposePortsForSecurity turns the keys of the two security lists into ports.
 */
#include "transport/ui/window_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/locations.h"
#include "app/ui/stored_text.h"
#include "transport/account_store.h"

namespace tw {

void AddWindowHeading(QDialog* window, QVBoxLayout* layout, const char* title, const char* text) {
  auto* title_label = new QLabel(title, window);
  QFont bold = title_label->font();
  bold.setBold(true);
  title_label->setFont(bold);
  layout->addWidget(title_label);
  auto* text_label = new QLabel(text, window);
  text_label->setWordWrap(true);
  layout->addWidget(text_label);
}

QLineEdit* AddFormField(QWidget* page, const char* label, const char* object_name, const QString& text,
                        const QString& placeholder) {
  auto* edit = new QLineEdit(text, page);
  edit->setPlaceholderText(placeholder);
  edit->setObjectName(object_name);
  // The page must already have a QFormLayout, since the cast is not checked.
  static_cast<QFormLayout*>(page->layout())->addRow(label, edit);
  return edit;
}

std::string AppAccountsFileForReport() { return AppLocations().accounts_file; }

// The order matters: AddChoiceField shows the first entry, "none", for an empty stored key.
const Choices& SecurityChoices() {
  static const Choices choices = {{"None", "none"}, {"STARTTLS", "starttls"}, {"TLS", "tls"}};
  return choices;
}

const Choices& AuthChoices() {
  static const Choices choices = {{"None", "none"},         {"Automatic", "auto"},         {"PLAIN", "plain"},
                                  {"LOGIN", "login"},       {"CRAM-MD5", "cram-md5"},      {"SCRAM-SHA-256", "scram-sha-256"}};
  return choices;
}

QComboBox* AddChoiceField(QWidget* page, const char* label, const char* object_name, const Choices& choices,
                          const std::string& stored) {
  auto* combo = new QComboBox(page);
  combo->setObjectName(object_name);
  for (const auto& [text, key] : choices) combo->addItem(text, StoredText(key));
  int index = stored.empty() ? 0 : combo->findData(StoredText(stored), Qt::UserRole, Qt::MatchFixedString);
  // The search gives -1 when no choice matches in any letter case. A stored "other" among three
  // choices becomes a fourth entry: the count is 4, so the index is 3.
  if (index < 0) {
    combo->addItem(StoredText(stored), StoredText(stored));
    index = combo->count() - 1;
  }
  combo->setCurrentIndex(index);
  static_cast<QFormLayout*>(page->layout())->addRow(label, combo);
  return combo;
}

// Without a current entry the data is empty, and so is the key.
std::string ChosenKey(const QComboBox* combo) { return RecordText(combo->currentData().toString()); }

void ProposePortsForSecurity(const QComboBox* pop3_security, QLineEdit* pop3_port, const QComboBox* smtp_security,
                             QLineEdit* smtp_port) {
  ConnectionSecurity security = ConnectionSecurity::kNone;
  // A key that ParseSecurity refuses leaves its port field as it is. The field's present text is
  // passed along because a port the user chose must survive.
  if (ParseSecurity(ChosenKey(pop3_security), security))
    pop3_port->setText(StoredText(Pop3PortForSecurity(RecordText(pop3_port->text()), security)));
  if (ParseSecurity(ChosenKey(smtp_security), security))
    smtp_port->setText(StoredText(SmtpPortForSecurity(RecordText(smtp_port->text()), security)));
}

}  // namespace tw
