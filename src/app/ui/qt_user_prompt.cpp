#include "app/ui/qt_user_prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "app/ui/certificate_dialog.h"
#include "app/ui/exceeding_size_prompt.h"
#include "app/ui/pop3_password_dialog.h"

namespace tw {
namespace {

PromptAnswer ToAnswer(int button) {
  if (button == QMessageBox::Yes) return PromptAnswer::kYes;
  if (button == QMessageBox::No) return PromptAnswer::kNo;
  return PromptAnswer::kCancel;
}

}  // namespace

QString ToQt(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) { return text.toLocal8Bit().toStdString(); }

bool QtUserPrompt::AskPassword(const std::string& caption, const std::string& text, std::string& password) {
  bool ok = false;
  QString typed = QInputDialog::getText(QApplication::activeWindow(), ToQt(caption), ToQt(text),
                                        QLineEdit::Password, QString(), &ok);
  if (ok) password = FromQt(typed);
  return ok;
}

PromptAnswer QtUserPrompt::AskYesNo(const std::string& caption, const std::string& text, bool with_cancel) {
  auto buttons = QMessageBox::Yes | QMessageBox::No;
  if (with_cancel) buttons |= QMessageBox::Cancel;
  return ToAnswer(QMessageBox::question(QApplication::activeWindow(), ToQt(caption), ToQt(text), buttons));
}

PromptAnswer QtUserPrompt::AskYesNoWithOptOut(const std::string& caption, const std::string& text,
                                              const std::string& opt_out_text, bool& dont_ask_again) {
  QMessageBox box(QMessageBox::Question, ToQt(caption), ToQt(text), QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  auto* check = new QCheckBox(ToQt(opt_out_text));
  box.setCheckBox(check);
  int button = box.exec();
  dont_ask_again = check->isChecked();
  return ToAnswer(button);
}

CertificateAnswer QtUserPrompt::AskCertificate(const CertificateQuestion& question) {
  CertificateDialog dialog(question, QApplication::activeWindow());
  dialog.exec();
  return dialog.Answer();
}

void QtUserPrompt::Inform(const std::string& caption, const std::string& text) {
  QMessageBox::information(QApplication::activeWindow(), ToQt(caption), ToQt(text));
}

void QtUserPrompt::Warn(const std::string& caption, const std::string& text) {
  QMessageBox::warning(QApplication::activeWindow(), ToQt(caption), ToQt(text));
}

PasswordAnswer QtUserPrompt::AskPop3Password(const std::string& caption, const std::string& title,
                                             const std::string& text, std::string& password) {
  Pop3PasswordDialog dialog(ToQt(caption), ToQt(title), ToQt(text), QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return PasswordAnswer::kCancelled;
  password = FromQt(dialog.Entry()->text());
  return PasswordAnswer::kEntered;
}

SizePromptAnswer QtUserPrompt::AskExceedingSize(const ExceedingSizeQuestion& question) {
  TfrmExceedingSizePrompt prompt(question, QApplication::activeWindow());
  prompt.exec();
  return prompt.Answer();
}

}  // namespace tw
