// A home folder for one address book test: the locations of AppFixture with
// an empty contacts folder, the group list loaded from it, and recording
// stand-ins for the contact pane, the address book window and composition,
// installed for the test and removed afterwards.
#pragma once

#include <string>
#include <vector>

#include "addressbook/address_book_views.h"
#include "addressbook/contact_groups.h"
#include "addressbook/mail_composer.h"
#include "platform/file_system.h"
#include "support/app_fixture.h"

namespace tw::testing {

class RecordingContactPane : public ContactPaneView {
 public:
  std::string ShownGroup() const override { return shown_group; }
  void ShowGroupList(const std::vector<std::string>& list, const std::string& selected) override {
    groups = list;
    shown_group = selected;
  }
  void AppendGroup(const std::string& name) override { groups.push_back(name); }
  void RenameGroupEntry(int index, const std::string& new_name) override { groups[index] = new_name; }
  void RemoveGroupEntry(int index) override { groups.erase(groups.begin() + index); }
  void ShowContactNames(const std::vector<std::string>& list) override {
    names = list;
    ++fills;
  }
  void AppendContactName(const std::string& name) override { names.push_back(name); }

  std::string shown_group = kMainGroupName;
  std::vector<std::string> groups;
  std::vector<std::string> names;
  int fills = 0;
};

class RecordingComposer : public MailComposer {
 public:
  void ComposeNew(const ComposeRequest& request) override { requests.push_back(request); }
  std::vector<ComposeRequest> requests;
};

class AddressBookFixture : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    CreateDirectories(AppLocations().contacts_folder);
    LoadContactGroups();
    InstallMailComposer(&composer_);
  }
  void TearDown() override {
    SetContactPaneView(nullptr);
    SetAddressBookWindowView(nullptr);
    InstallMailComposer(nullptr);
    SetContactGroupsForTesting({});
    AppFixture::TearDown();
  }

  std::string GroupFile(const std::string& name) const {
    return WithTrailingSlash(AppLocations().contacts_folder) + name + ".mcg";
  }
  // Writes a group file by hand and reloads the list.
  void WriteGroup(const std::string& name, const std::string& contents) {
    WriteTestFile(name == kMainGroupName ? AppLocations().contacts_file : GroupFile(name), contents);
    LoadContactGroups();
  }
  std::string ReadGroup(const std::string& name) const {
    return ReadTestFile(name == kMainGroupName ? AppLocations().contacts_file : GroupFile(name));
  }

  RecordingComposer composer_;
};

}  // namespace tw::testing
