// A Tidewing home folder for one test: a temporary folder installed as the
// program's locations, an error sink and a prompt that record what they were
// asked. Restores the defaults afterwards.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/error_report.h"
#include "platform/ini_file.h"
#include "app/locations.h"
#include "app/user_prompt.h"
#include "support/temp_folder.h"

namespace tw::testing {

class RecordingErrorSink : public ErrorSink {
 public:
  void ShowError(const std::string& text) override { errors.push_back(text); }
  std::vector<std::string> errors;
};

// Answers questions from a script; records every question and box.
class ScriptedPrompt : public UserPrompt {
 public:
  bool AskPassword(const std::string& caption, const std::string& text, std::string& password) override {
    asked.push_back(caption + ": " + text);
    if (passwords.empty()) return false;
    password = passwords.front();
    passwords.pop_front();
    return true;
  }
  PromptAnswer AskYesNo(const std::string& caption, const std::string& text, bool) override {
    asked.push_back(caption + ": " + text);
    return NextAnswer();
  }
  PromptAnswer AskYesNoWithOptOut(const std::string& caption, const std::string& text, const std::string&,
                                  bool& dont_ask_again) override {
    asked.push_back(caption + ": " + text);
    dont_ask_again = opt_out;
    return NextAnswer();
  }
  CertificateAnswer AskCertificate(const CertificateQuestion& question) override {
    certificate_questions.push_back(question);
    if (certificate_answers.empty()) return CertificateAnswer::kReject;
    CertificateAnswer answer = certificate_answers.front();
    certificate_answers.pop_front();
    return answer;
  }
  PromptAnswer AskWarningYesNo(const std::string& caption, const std::string& text) override {
    asked.push_back(caption + ": " + text);
    return NextAnswer();
  }
  void Inform(const std::string& caption, const std::string& text) override {
    boxes.push_back(caption + ": " + text);
  }
  void Warn(const std::string& caption, const std::string& text) override { boxes.push_back(caption + ": " + text); }

  std::deque<PromptAnswer> answers;  // kNo when exhausted
  std::deque<std::string> passwords;  // cancel when exhausted
  std::deque<CertificateAnswer> certificate_answers;  // reject when exhausted
  std::vector<CertificateQuestion> certificate_questions;
  bool opt_out = false;
  std::vector<std::string> asked;
  std::vector<std::string> boxes;

 private:
  PromptAnswer NextAnswer() {
    if (answers.empty()) return PromptAnswer::kNo;
    PromptAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", home_.Path().c_str(), 1);
    SetAppLocations(LocationsForHome(home_.Path()));
    InstallErrorSink(&errors_);
    InstallPrompt(&prompt_);
  }
  void TearDown() override {
    InstallErrorSink(nullptr);
    InstallPrompt(nullptr);
    ::unsetenv("XDG_DATA_HOME");
  }
  // Re-reads the locations after the options file changed.
  void ReloadLocations() { SetAppLocations(LocationsForHome(home_.Path())); }

  TempFolder home_;
  RecordingErrorSink errors_;
  ScriptedPrompt prompt_;
};

}  // namespace tw::testing
