/*
 * Looks up the mail servers of the typed address and fills a window's account fields with them. A
 * click on the button enters Run, which reads the address, calls the discovery, asks the user when
 * the result needs confirmation, and then fills the fields, writes the report line and emits
 * Filled. The result stays in found_, which the question, the fill and the listeners of Filled can
 * read. The fields belong to the window; this code holds bare pointers to them.
 */
#include "transport/ui/find_settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ui/stored_text.h"
#include "app/user_prompt.h"
#include "transport/account_discovery.h"

namespace tw {
namespace {

std::string SourceText(const std::string& source) {
  if (source == kFoundByProvider) return "your provider's settings";
  if (source == kFoundByAutoconfig) return "the domain's autoconfig file";
  if (source == kFoundByDns) return "DNS records";
  return "a guess - please check";
}

// Gives one server's line for the question, such as "POP3 host:995 (tls, found by DNS records)",
// with its line break. A server that was not found gives an empty string, so the question simply
// lacks that line.
std::string ServerText(const char* protocol, const std::optional<FoundServer>& found) {
  if (!found) return "";
  return std::string(protocol) + " " + found->server.host + ":" + std::to_string(found->server.port) + " (" +
         found->server.security + ", found by " + SourceText(found->source) + ")\n";
}

// Selects the entry whose stored key matches in any letter case. A key the list lacks leaves the
// current choice as it is.
void Choose(QComboBox* combo, const std::string& key) {
  int index = combo->findData(StoredText(key), Qt::UserRole, Qt::MatchFixedString);
  if (index >= 0) combo->setCurrentIndex(index);
}

}  // namespace

std::string FoundSettingsText(const DiscoveredSettings& found) {
  if (!found.Found()) return DiscoveryProblem(found);
  std::string text = "Found by: " + SourceText(found.Source()) + " (" + found.Confidence() + " confidence).";
  if (found.authentication == "oauth2")
    text += " Sign-in: OAuth 2.0" + (found.oauth_provider.empty() ? std::string() : " with " + found.oauth_provider) + ".";
  // DiscoveryProblem serves twice: above it is the whole answer when nothing was found, here it
  // adds what a partial result still lacks.
  std::string missing = DiscoveryProblem(found);
  if (!missing.empty()) text += " " + missing;
  return text;
}

FindSettings::FindSettings(QWidget* page, QFormLayout* form, const AccountServerFields& fields)
    : QObject(page), fields_(fields), discovery_([](const std::string& address) {
        return DiscoverAccountSettings(address);
      }) {
  button_ = new QPushButton("&Find settings", page);
  button_->setObjectName("btnFindSettings");
  button_->setToolTip("Look up the servers of the e-mail address");
  report_ = new QLabel(page);
  report_->setObjectName("lblFoundSettings");
  report_->setWordWrap(true);
  // Room for the longest report, so that the window need not grow.
  report_->setMinimumHeight(report_->fontMetrics().lineSpacing() * 4);
  report_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  form->addRow("", button_);
  form->addRow("", report_);
  connect(button_, &QPushButton::clicked, this, [this] { Run(); });
}

bool FindSettings::Run() {
  std::string address = RecordText(fields_.email->text());
  if (address.empty()) {
    report_->setText("Type your e-mail address first.");
    return false;
  }
  // Disabled during the lookup, so that a click handled while the discovery runs cannot start a
  // second one.
  button_->setEnabled(false);
  report_->setText(StoredText("Looking for the settings of " + address + "..."));
  // Kept even when the user then declines the guess, so Found() alone does not show that the
  // fields were filled; the return value and Filled do.
  found_ = discovery_(address);
  button_->setEnabled(true);
  if (!found_.Found()) {
    report_->setText(StoredText(DiscoveryProblem(found_)));
    return false;
  }
  if (found_.NeedsConfirmation() && !ConfirmGuess()) {
    report_->setText("The guessed settings were not used.");
    return false;
  }
  Fill();
  report_->setText(StoredText(FoundSettingsText(found_)));
  emit Filled();
  return true;
}

bool FindSettings::ConfirmGuess() const {
  std::string text = "Nothing published by " + AddressDomain(found_.address) +
                     " names its servers; these answered at the usual names:\n\n" + ServerText("POP3", found_.pop3) +
                     ServerText("SMTP", found_.smtp) +
                     "\nUse them? Your password goes to them only if you say Yes and save the account.";
  return CurrentPrompt().AskYesNo(kConfirmGuessCaption, text, false) == PromptAnswer::kYes;
}

void FindSettings::Fill() {
  // The security first: choosing it proposes its usual port, which the
  // found port then replaces.
  if (found_.pop3) {
    Choose(fields_.pop3_security, found_.pop3->server.security);
    fields_.pop3_server->setText(StoredText(found_.pop3->server.host));
    fields_.pop3_port->setText(QString::number(found_.pop3->server.port));
  }
  if (found_.smtp) {
    Choose(fields_.smtp_security, found_.smtp->server.security);
    Choose(fields_.smtp_auth, "auto");
    fields_.smtp_server->setText(StoredText(found_.smtp->server.host));
    fields_.smtp_port->setText(QString::number(found_.smtp->server.port));
  }
  // An empty user name leaves what stands in the field, whereas the SMTP user below is replaced
  // even by an empty one.
  if (!found_.user_name.empty()) fields_.user_id->setText(StoredText(found_.user_name));
  fields_.smtp_user->setText(StoredText(found_.smtp_user_name));
}

}  // namespace tw
