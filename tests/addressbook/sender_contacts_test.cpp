/*
 * Adds the senders of messages to the address book. A single message hands its address and name to
 * a dialog, while several are added directly with the dialog left out. The fixture supplies the
 * group files and collects the errors.
 */
#include "addressbook/sender_contacts.h"

#include <gtest/gtest.h>

#include "addressbook/contact_store.h"
#include "addressbook_fixture.h"

namespace tw {
namespace {

using testing::AddressBookFixture;

cTW3Message MessageFrom(const std::string& from) {
  cTW3Message message;
  tw3m_Init(message);
  // From has to be set before DeriveFromParts, which works from the message as it stands.
  message.From = from;
  DeriveFromParts(message);
  return message;
}

class SenderContactsTest : public AddressBookFixture {};

TEST_F(SenderContactsTest, OneMessageOpensTheDialogPrefilled) {
  std::vector<std::string> asked;
  auto dialog = [&](const std::string& group, const std::string& address, const std::string& name) {
    asked = {group, address, name};
    // False stands for a cancelled dialog, so nothing is returned or stored.
    return false;
  };
  EXPECT_TRUE(AddSenderToAddressBook({MessageFrom("\"Lee, Ann\" <ann@example.org>")}, "Contacts", dialog).empty());
  EXPECT_EQ(asked, (std::vector<std::string>{"Contacts", "ann@example.org", "Lee, Ann"}));
  EXPECT_TRUE(ContactNames(kMainGroupName).empty());
}

TEST_F(SenderContactsTest, SeveralMessagesAddContactsWithoutClearingExistingOnes) {
  WriteGroup(kMainGroupName, "[Ann Lee]\r\nEmail=ann@example.org\r\nHomePhone=123\r\n");
  auto no_dialog = [](const std::string&, const std::string&, const std::string&) -> bool {
    ADD_FAILURE() << "no dialog for several messages";
    return false;
  };
  std::vector<std::string> added = AddSenderToAddressBook(
      {MessageFrom("Ann Lee <ann@example.org>"), MessageFrom("Ann Lee <ann@other.example>"),
       MessageFrom("bob@example.org"), MessageFrom("[Evil] <evil@example.org>"), MessageFrom("bob@example.org")},
      kMainGroupName, no_dialog);
  // Ann's first message matches the stored name and address and adds nothing; her other address
  // gets "Ann Lee (2)". Bob has no name, so his address serves, and his second message adds
  // nothing. Square brackets become round ones.
  EXPECT_EQ(added, (std::vector<std::string>{"Ann Lee (2)", "bob@example.org", "(Evil)"}));
  EXPECT_EQ(ReadGroupContact("Ann Lee", kMainGroupName).HomePhone, "123");
  EXPECT_EQ(ReadGroupContact("Ann Lee (2)", kMainGroupName).Email, "ann@other.example");
  EXPECT_TRUE(errors_.errors.empty());
}

}  // namespace
}  // namespace tw
