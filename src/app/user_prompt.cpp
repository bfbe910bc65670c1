/*
 * Holds the prompt in use and a console fallback that never waits for input. CurrentPrompt chooses
 * between them at each call, so an installation takes effect from the next call on.
 */
#include "app/user_prompt.h"

#include <iostream>

namespace tw {
namespace {

class ConsolePrompt : public UserPrompt {
 public:
  bool AskPassword(const std::string&, const std::string&, std::string&) override { return false; }
  PromptAnswer AskYesNo(const std::string&, const std::string&, bool) override { return PromptAnswer::kNo; }
  PromptAnswer AskYesNoWithOptOut(const std::string&, const std::string&, const std::string&,
                                  bool& dont_ask_again) override {
    // Cleared even if the caller passed true, so that no opt-out is recorded without a user.
    dont_ask_again = false;
    return PromptAnswer::kNo;
  }
  void Inform(const std::string& caption, const std::string& text) override {
    std::cerr << caption << ": " << text << "\n";
  }
  void Warn(const std::string& caption, const std::string& text) override {
    std::cerr << caption << ": " << text << "\n";
  }
};

// Not owned: the object must stay alive until another prompt or nullptr is installed.
UserPrompt* installed_prompt = nullptr;

}  // namespace

UserPrompt& CurrentPrompt() {
  static ConsolePrompt console;
  return installed_prompt ? *installed_prompt : console;
}

void InstallPrompt(UserPrompt* prompt) { installed_prompt = prompt; }

}  // namespace tw
