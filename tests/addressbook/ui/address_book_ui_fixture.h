// A home folder for the address book windows' tests: the locations of
// AppFixture with a contacts folder, group files written by hand, a
// composer that records the messages asked for, and the Qt application on
// the offscreen platform.
#pragma once

#include <QApplication>
#include <string>
#include <vector>

#include "addressbook/address_book_views.h"
#include "addressbook/contact_groups.h"
#include "addressbook/mail_composer.h"
#include "addressbook/ui/address_book_window.h"
#include "app/locations.h"
#include "app/ui/qt_user_prompt.h"
#include "platform/file_system.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"

namespace tw::testing {

class ComposerRecord : public MailComposer {
 public:
  void ComposeNew(const ComposeRequest& request) override { requests.push_back(request); }
  std::vector<ComposeRequest> requests;
};

class AddressBookUiFixture : public AppFixture {
 protected:
  void SetUp() override {
    EnsureQtApplication();
    AppFixture::SetUp();
    CreateDirectories(AppLocations().contacts_folder);
    LoadContactGroups();
    InstallMailComposer(&composer_);
  }
  void TearDown() override {
    if (TfrmAddressBook* window = TfrmAddressBook::Instance()) window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    InstallMailComposer(nullptr);
    SetContactGroupsForTesting({});
    AppFixture::TearDown();
  }

  std::string GroupPath(const std::string& name) const {
    return name == kMainGroupName ? AppLocations().contacts_file
                                  : WithTrailingSlash(AppLocations().contacts_folder) + name + ".mcg";
  }
  // Writes group files by hand (CR LF lines), then loads the group list.
  void WriteGroups(const std::vector<std::pair<std::string, std::string>>& groups) {
    for (const auto& [name, contents] : groups) ASSERT_TRUE(WriteFileAtomically(GroupPath(name), contents));
    LoadContactGroups();
  }
  std::string ReadGroup(const std::string& name) const {
    std::string contents;
    ReadWholeFile(GroupPath(name), contents);
    return contents;
  }

  ComposerRecord composer_;
};

}  // namespace tw::testing
