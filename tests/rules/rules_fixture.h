// A home folder for one rules test: [Locations] Mail names a fresh Mail/
// folder, so rule destinations resolve under it; the recording prompt of
// AppFixture collects the warning boxes.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "store/tw3_message.h"
#include "support/app_fixture.h"

namespace tw::testing {

class RulesFixture : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    mail_root_ = WithTrailingSlash(home_.Path()) + "Mail/";
    CreateDirectory(mail_root_);
    IniFile(AppLocations().options_file).WriteString("Locations", "Mail", mail_root_);
    ReloadLocations();
  }

  // A mailbox file (empty; only its existence matters to the rules).
  void MakeMailbox(const std::string& relative_path) {
    CreateDirectories(DirectoryOf(mail_root_ + relative_path));
    WriteTestFile(mail_root_ + relative_path, "");
  }

  static cTW3Message Message(const std::string& from, const std::string& subject) {
    cTW3Message message;
    tw3m_Init(message);
    message.From = from;
    DeriveFromParts(message);
    message.Subject = subject;
    return message;
  }

  std::string mail_root_;
};

}  // namespace tw::testing
