// The user prompts of the windowed program: message boxes, the password
// boxes, the get-mail task's size prompt and the server certificate question.
#pragma once

#include <QString>

#include "app/user_prompt.h"

namespace tw {

class QtUserPrompt : public UserPrompt {
 public:
  bool AskPassword(const std::string& caption, const std::string& text, std::string& password) override;
  PromptAnswer AskYesNo(const std::string& caption, const std::string& text, bool with_cancel) override;
  PromptAnswer AskYesNoDefaultNo(const std::string& caption, const std::string& text) override;
  PromptAnswer AskYesNoWithOptOut(const std::string& caption, const std::string& text,
                                  const std::string& opt_out_text, bool& dont_ask_again) override;
  CertificateAnswer AskCertificate(const CertificateQuestion& question) override;
  void Inform(const std::string& caption, const std::string& text) override;
  void Warn(const std::string& caption, const std::string& text) override;
  PasswordAnswer AskPop3Password(const std::string& caption, const std::string& title, const std::string& text,
                                 std::string& password) override;
  SizePromptAnswer AskExceedingSize(const ExceedingSizeQuestion& question) override;
};

}  // namespace tw
