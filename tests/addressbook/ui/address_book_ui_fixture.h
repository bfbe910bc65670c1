// The address book fixture for the windows' tests: the Qt application on the
// offscreen platform, several group files written at once, and the address
// book window closed after each test.
#pragma once

#include <QApplication>
#include <string>
#include <utility>
#include <vector>

#include "addressbook/addressbook_fixture.h"
#include "addressbook/ui/address_book_window.h"
#include "app/ui/qt_user_prompt.h"
#include "support/qt_app.h"

namespace tw::testing {

class AddressBookUiFixture : public AddressBookFixture {
 protected:
  void SetUp() override {
    EnsureQtApplication();
    AddressBookFixture::SetUp();
  }
  void TearDown() override {
    if (TfrmAddressBook* window = TfrmAddressBook::Instance()) window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AddressBookFixture::TearDown();
  }

  std::string GroupPath(const std::string& name) const {
    return name == kMainGroupName ? AppLocations().contacts_file : GroupFile(name);
  }
  void WriteGroups(const std::vector<std::pair<std::string, std::string>>& groups) {
    for (const auto& [name, contents] : groups) WriteGroup(name, contents);
  }
};

}  // namespace tw::testing
