/*
 * Asks each question in a modal window over the active one and turns the outcome into the
 * program's own answer types. Texts go in through StoredText, and typed passwords come back
 * through RecordText. Simple questions use Qt's ready-made boxes; certificates, message sizes and
 * POP3 passwords have dialogs of their own. Each call blocks until the user has answered.
 */
#include "app/ui/qt_user_prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "app/ui/certificate_dialog.h"
#include "app/ui/exceeding_size_prompt.h"
#include "app/ui/pop3_password_dialog.h"
#include "app/ui/stored_text.h"

namespace tw {
namespace {

// Whatever is neither Yes nor No counts as a cancel.
PromptAnswer ToAnswer(int button) {
  if (button == QMessageBox::Yes) return PromptAnswer::kYes;
  if (button == QMessageBox::No) return PromptAnswer::kNo;
  return PromptAnswer::kCancel;
}

}  // namespace

bool QtUserPrompt::AskPassword(const std::string& caption, const std::string& text, std::string& password) {
  bool ok = false;
  QString typed = QInputDialog::getText(QApplication::activeWindow(), StoredText(caption), StoredText(text),
                                        QLineEdit::Password, QString(), &ok);
  // On cancel the caller's password is left untouched. OK with an empty field returns true and an
  // empty password, unlike in AskPop3Password.
  if (ok) password = RecordText(typed);
  return ok;
}

// Without a Cancel button, Escape counts as No, because Qt takes the single No button as the way
// out.
PromptAnswer QtUserPrompt::AskYesNo(const std::string& caption, const std::string& text, bool with_cancel) {
  auto buttons = QMessageBox::Yes | QMessageBox::No;
  if (with_cancel) buttons |= QMessageBox::Cancel;
  return ToAnswer(QMessageBox::question(QApplication::activeWindow(), StoredText(caption), StoredText(text), buttons));
}

PromptAnswer QtUserPrompt::AskYesNoDefaultNo(const std::string& caption, const std::string& text) {
  // The last argument makes No the default button, so pressing Enter does not confirm.
  return ToAnswer(QMessageBox::question(QApplication::activeWindow(), StoredText(caption), StoredText(text),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No));
}

PromptAnswer QtUserPrompt::AskYesNoWithOptOut(const std::string& caption, const std::string& text,
                                              const std::string& opt_out_text, bool& dont_ask_again) {
  QMessageBox box(QMessageBox::Question, StoredText(caption), StoredText(text), QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  auto* check = new QCheckBox(StoredText(opt_out_text));
  // The box takes ownership of the check box, so it must be read before the box goes out of scope.
  box.setCheckBox(check);
  int button = box.exec();
  // Written whichever button was pressed: a No with the box ticked sets it too.
  dont_ask_again = check->isChecked();
  return ToAnswer(button);
}

CertificateAnswer QtUserPrompt::AskCertificate(const CertificateQuestion& question) {
  CertificateDialog dialog(question, QApplication::activeWindow());
  // The result of exec() is not used; the dialog keeps the answer, which is read while it still
  // exists.
  dialog.exec();
  return dialog.Answer();
}

namespace {

// A box whose text can be selected and copied: it may name an address or a
// folder that the user then opens by hand.
void ShowBox(QMessageBox::Icon icon, const std::string& caption, const std::string& text) {
  QMessageBox box(icon, StoredText(caption), StoredText(text), QMessageBox::Ok, QApplication::activeWindow());
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.exec();
}

}  // namespace

void QtUserPrompt::Inform(const std::string& caption, const std::string& text) {
  ShowBox(QMessageBox::Information, caption, text);
}

void QtUserPrompt::Warn(const std::string& caption, const std::string& text) {
  ShowBox(QMessageBox::Warning, caption, text);
}

PasswordAnswer QtUserPrompt::AskPop3Password(const std::string& caption, const std::string& title,
                                             const std::string& text, std::string& password) {
  Pop3PasswordDialog dialog(StoredText(caption), StoredText(title), StoredText(text), QApplication::activeWindow());
  // Returns before password is written, so a cancel leaves the caller's string alone.
  if (dialog.exec() != QDialog::Accepted) return PasswordAnswer::kCancelled;
  password = RecordText(dialog.Entry()->text());
  return PasswordAnswer::kEntered;
}

// Works like AskCertificate: the prompt object is asked for its answer after it has closed.
SizePromptAnswer QtUserPrompt::AskExceedingSize(const ExceedingSizeQuestion& question) {
  TfrmExceedingSizePrompt prompt(question, QApplication::activeWindow());
  prompt.exec();
  return prompt.Answer();
}

}  // namespace tw
