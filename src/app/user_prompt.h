// Questions that core operations put to the user: passwords, yes/no
// confirmations, a server certificate that could not be verified,
// information and warning boxes. The ui installs an implementation with real
// dialogs; tests install scripted answers. The default answers every
// question with "no" (a certificate with "Reject") and prints boxes to
// standard error, which is what the command-line tool wants.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

enum class PromptAnswer { kYes, kNo, kCancel };

// How the get-mail task's password prompt ended: a typed password, the
// user's Cancel, or nobody there to ask (a scheduled run without a window).
enum class PasswordAnswer { kEntered, kCancelled, kNobodyToAsk };

// The three answers of the size prompt; kSkipIt is also closing it.
enum class SizePromptAnswer { kSkipIt, kFetch, kEraseFromServer };

// What the size prompt shows of a retrieved message that exceeds the limit.
struct ExceedingSizeQuestion {
  int limit_kb = 0;
  std::string from, subject, to;
  std::string date;  // the Date header as received
  int64_t size = 0;  // bytes, as the server reported them
};

// A server certificate that did not verify, as the user is shown it.
struct CertificateQuestion {
  std::string server;   // "host:port"
  std::string problem;  // why it did not verify, e.g. "certificate has expired"
  bool changed = false;  // another certificate had been accepted for this server
  std::string subject, issuer, valid_from, valid_until, sha256_fingerprint;
};

enum class CertificateAnswer { kReject, kAcceptOnce, kAcceptPermanently };

class UserPrompt {
 public:
  virtual ~UserPrompt() = default;
  // Asks for a password; false when cancelled.
  virtual bool AskPassword(const std::string& caption, const std::string& text, std::string& password) = 0;
  // A yes/no question (with Cancel when `with_cancel`).
  virtual PromptAnswer AskYesNo(const std::string& caption, const std::string& text, bool with_cancel) = 0;
  // A yes/no question whose Yes destroys something: No is the default
  // button, so that a hasty Enter keeps what is there.
  virtual PromptAnswer AskYesNoDefaultNo(const std::string& caption, const std::string& text) {
    return AskYesNo(caption, text, false);
  }
  // A yes/no question with a "Don't ask me this again" box; `dont_ask_again`
  // comes back set when the user ticked it.
  virtual PromptAnswer AskYesNoWithOptOut(const std::string& caption, const std::string& text,
                                          const std::string& opt_out_text, bool& dont_ask_again) = 0;
  // "Accept once", "Accept permanently" or "Reject"; whoever cannot ask rejects.
  virtual CertificateAnswer AskCertificate(const CertificateQuestion&) { return CertificateAnswer::kReject; }
  virtual void Inform(const std::string& caption, const std::string& text) = 0;
  virtual void Warn(const std::string& caption, const std::string& text) = 0;

  // The get-mail task's prompts. The defaults give the safe answer when no
  // person can be asked: no password, and "Skip it" (the message stays on
  // the server).
  virtual PasswordAnswer AskPop3Password(const std::string& caption, const std::string& title,
                                         const std::string& text, std::string& password) {
    (void)caption, (void)title, (void)text, (void)password;
    return PasswordAnswer::kNobodyToAsk;
  }
  virtual SizePromptAnswer AskExceedingSize(const ExceedingSizeQuestion& question) {
    (void)question;
    return SizePromptAnswer::kSkipIt;
  }

  // A yes/no question shown as a warning (the composition window's "No
  // destination"). Whoever cannot ask answers No, so nothing is stored.
  virtual PromptAnswer AskWarningYesNo(const std::string& caption, const std::string& text) {
    (void)caption, (void)text;
    return PromptAnswer::kNo;
  }
};

UserPrompt& CurrentPrompt();
// Installs `prompt` (not owned); nullptr restores the default.
void InstallPrompt(UserPrompt* prompt);

}  // namespace tw
