// A home folder for one rules test: the store's mail root fixture (a fresh
// Mail/ folder named by [Locations] Mail, so rule destinations resolve under
// it), with the recording prompt of AppFixture collecting the warning boxes.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "store/store_fixture.h"

namespace tw::testing {

class RulesFixture : public StoreFixture {
 protected:
  // A mailbox file (empty; only its existence matters to the rules).
  void MakeMailbox(const std::string& relative_path) {
    CreateDirectories(DirectoryOf(mail_root_ + relative_path));
    WriteTestFile(mail_root_ + relative_path, "");
  }

  static cTW3Message MessageFrom(const std::string& from, const std::string& subject) {
    cTW3Message message;
    tw3m_Init(message);
    message.From = from;
    DeriveFromParts(message);
    message.Subject = subject;
    return message;
  }
};

}  // namespace tw::testing
