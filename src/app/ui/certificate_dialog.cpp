/*
 * Shows what is known about a server's certificate and turns the user's click into a
 * CertificateAnswer. The constructor lays out the question and the certificate's details, then
 * connects each button to Choose, which stores the answer and closes the dialog. The caller reads
 * Answer() after the dialog has closed.
 */
#include "app/ui/certificate_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/stored_text.h"

namespace tw {
namespace {

QLabel* Value(const std::string& text, const char* object_name, QWidget* parent) {
  auto* label = new QLabel(StoredText(text), parent);
  label->setObjectName(object_name);
  // Selectable text lets the user copy the fingerprint and compare it elsewhere.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// A changed certificate gets its own, stronger text; both texts include the reason the
// verification failed.
std::string CertificateQuestionText(const CertificateQuestion& question) {
  if (question.changed)
    return "The certificate of " + question.server +
           " is not the one you accepted before, and it cannot be verified (" + question.problem +
           "). Someone may be pretending to be this server.";
  return "The certificate of " + question.server + " cannot be verified: " + question.problem +
         ". Accept it only if you know that this is the server's own certificate.";
}

CertificateDialog::CertificateDialog(const CertificateQuestion& question, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Server certificate");
  setObjectName("CertificateDialog");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Value(CertificateQuestionText(question), "lblQuestion", this));
  auto* form = new QFormLayout();
  form->addRow("Subject:", Value(question.subject, "lblSubject", this));
  form->addRow("Issuer:", Value(question.issuer, "lblIssuer", this));
  form->addRow("Valid from:", Value(question.valid_from, "lblValidFrom", this));
  form->addRow("Valid until:", Value(question.valid_until, "lblValidUntil", this));
  form->addRow("SHA-256 fingerprint:", Value(question.sha256_fingerprint, "lblFingerprint", this));
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox(this);
  struct Choice {
    const char* text;
    const char* object_name;
    CertificateAnswer answer;
  };
  for (const Choice& choice : {Choice{"Accept once", "btnAcceptOnce", CertificateAnswer::kAcceptOnce},
                               Choice{"Accept permanently", "btnAcceptPermanently", CertificateAnswer::kAcceptPermanently},
                               Choice{"Reject", "btnReject", CertificateAnswer::kReject}}) {
    // With the action role the box emits neither accepted() nor rejected() for these buttons, so
    // Choose is the one way a click closes the dialog.
    QPushButton* button = buttons->addButton(choice.text, QDialogButtonBox::ActionRole);
    button->setObjectName(choice.object_name);
    // Push buttons in a dialog are auto-default: an accepting button that got the focus would take
    // over Enter from "Reject".
    button->setAutoDefault(false);
    // The click comes long after the loop, when the list that choice refers to is gone, so the
    // lambda captures a copy of the answer.
    CertificateAnswer answer = choice.answer;
    connect(button, &QPushButton::clicked, this, [this, answer] { Choose(answer); });
    // The safe answer is the one Enter gives.
    if (answer == CertificateAnswer::kReject) button->setDefault(true);
  }
  layout->addWidget(buttons);
}

// The answer is stored before closing, because the caller goes on as soon as the dialog ends. Both
// ways of accepting give the same dialog result; only Answer() tells them apart. Escape does not
// come through here and leaves the initial kReject.
void CertificateDialog::Choose(CertificateAnswer answer) {
  answer_ = answer;
  if (answer == CertificateAnswer::kReject)
    reject();
  else
    accept();
}

}  // namespace tw
