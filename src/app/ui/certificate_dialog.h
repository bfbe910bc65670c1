// The question about a server certificate that could not be verified: why
// (or that it changed since it was accepted), its subject, issuer, validity
// and SHA-256 fingerprint, and the three answers "Accept once", "Accept
// permanently" and "Reject". Closing the window or pressing Escape rejects.
#pragma once

#include <QDialog>

#include "app/user_prompt.h"

namespace tw {

class CertificateDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CertificateDialog(const CertificateQuestion& question, QWidget* parent = nullptr);
  CertificateAnswer Answer() const { return answer_; }

 private:
  void Choose(CertificateAnswer answer);

  CertificateAnswer answer_ = CertificateAnswer::kReject;
};

// The explanation at the top of the dialog.
std::string CertificateQuestionText(const CertificateQuestion& question);

}  // namespace tw
