/*
 * Checks how contacts are added, saved, renamed, deleted and listed, mostly by comparing the whole
 * group file before and after. Exact text matters because the store must keep whatever it did not
 * mean to change: comments, key order, unknown keys and other sections. Further tests cover
 * refusals, which leave the file alone, and the news passed to the pane and the address book
 * window.
 */
#include "addressbook/contact_store.h"

#include <gtest/gtest.h>

#include <functional>

#include "addressbook_fixture.h"

namespace tw {
namespace {

using testing::AddressBookFixture;

// All 24 keys of a contact written by the program with only these values.
std::string FreshSection(const std::string& name, const std::string& email) {
  // The order and spelling of the keys count, since the result is compared character by character.
  // ShowOnContactPane=1 and Gender=0 are what an otherwise empty contact is written with.
  return "[" + name + "]\r\nNickName=\r\nEmail=" + email +
         "\r\nSecondaryEmail=\r\nHomePage=\r\nShowOnContactPane=1\r\nHomeAddress=\r\nHomeStateOrProvince=\r\n"
         "HomeCountry=\r\nHomePhone=\r\nHomeFax=\r\nHomeMobile=\r\nWorkCompany=\r\nWorkAddress=\r\n"
         "WorkStateOrProvince=\r\nWorkPhone=\r\nWorkFax=\r\nworkPager=\r\nBirthDate=\r\nAnniversary=\r\n"
         "ICQNumber=\r\nGender=0\r\nUseAccount=\r\nUseSignature=\r\nNotes=\r\n";
}

// One row of the table below: the file is set to the first text, the operation must return true,
// and the file must then equal the last text.
struct StoreCase {
  const char* name;
  std::string before;  // the Contacts file
  std::function<bool()> operation;
  std::string after;
};

class ContactStoreTest : public AddressBookFixture {};

TEST_F(ContactStoreTest, OperationsLeaveTheFileAsExpected) {
  // A bystander section with an unknown key. Rows that include it show that an operation on Ann
  // leaves her neighbour as it was.
  const std::string kOther = "[Zed]\r\nEmail=z@example.org\r\nX-Foreign=kept\r\n";
  const StoreCase kCases[] = {
      {"notes of two lines go on one line",
       "",
       [] {
         cContact contact;
         contact.FullName = "Ann";
         contact.Notes = "one\r\ntwo\r\n";
         return SaveGroupContact(contact, kMainGroupName);
       },
       [] {
         // Inserts the value right after "Notes=", which is 6 characters long. Each line break
         // becomes #13#10, the codes of CR and LF, so the value fits on one line of the file.
         std::string section = FreshSection("Ann", "");
         return section.replace(section.find("Notes=") + 6, 0, "one#13#10two#13#10");
       }()},
      {"adding over an existing name clears her other fields",
       "[Ann]\r\nNickName=Annie\r\nEmail=old@example.org\r\nSecondaryEmail=annie@example.org\r\n\r\n" + kOther,
       [] { return AddContact("ann", "new@example.org", kMainGroupName); },
       FreshSection("Ann", "new@example.org") + "\r\n" + kOther},
      {"renaming changes only the bracket line",
       "; written by hand\r\n[Ann]\r\nzeta=1\r\nEmail=a@example.org\r\nalpha=2\r\n\r\n" + kOther,
       [] { return RenameContact("ANN", "Ann Lee", kMainGroupName); },
       "; written by hand\r\n[Ann Lee]\r\nzeta=1\r\nEmail=a@example.org\r\nalpha=2\r\n\r\n" + kOther},
      {"deleting keeps the other sections and their unknown keys",
       "[Ann]\r\nEmail=a@example.org\r\n\r\n" + kOther,
       [] { return DeleteContact("Ann", kMainGroupName); },
       kOther},
      {"saving keeps keys the program does not know",
       "[Ann]\r\nX-Phonetic=an\r\nEmail=a@example.org\r\n",
       [] {
         cContact contact;
         contact.FullName = "Ann";
         contact.Email = "b@example.org";
         return SaveGroupContact(contact, kMainGroupName);
       },
       [] {
         // The unknown key and Email stay where they stood; the missing keys follow.
         std::string fresh = FreshSection("Ann", "b@example.org");
         // NickName comes before Email in a fresh section, but here it was missing, so it is added
         // after the existing keys. Everything from SecondaryEmail on then follows in the usual
         // order.
         std::string after_email = fresh.substr(fresh.find("SecondaryEmail="));
         return "[Ann]\r\nX-Phonetic=an\r\nEmail=b@example.org\r\nNickName=\r\n" + after_email;
       }()},
  };
  for (const StoreCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Writes the file anew for every row, so no row depends on the one before.
    WriteGroup(kMainGroupName, c.before);
    EXPECT_TRUE(c.operation());
    EXPECT_EQ(ReadGroup(kMainGroupName), c.after);
  }
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(ContactStoreTest, RenameRefusesBadNamesAndTakenNamesWithoutTouchingTheFile) {
  const std::string kFile = "[Ann]\r\nEmail=a@example.org\r\n\r\n[Bob]\r\nEmail=b@example.org\r\n";
  WriteGroup(kMainGroupName, kFile);
  EXPECT_FALSE(RenameContact("Ann", "Ann]", kMainGroupName));
  EXPECT_FALSE(RenameContact("Ann", "bob", kMainGroupName));
  EXPECT_FALSE(RenameContact("Nobody", "Carl", kMainGroupName));
  EXPECT_EQ(ReadGroup(kMainGroupName), kFile);
  // The bad name and the taken name are reported. Renaming a contact that does not exist returns
  // false without an error.
  EXPECT_EQ(errors_.errors.size(), 2u);
  // A change of case only is the contact's own name.
  EXPECT_TRUE(RenameContact("Ann", "ANN", kMainGroupName));
  EXPECT_EQ(ContactNames(kMainGroupName), (std::vector<std::string>{"ANN", "Bob"}));
}

TEST_F(ContactStoreTest, AddContactRefusesANameThatWouldBreakItsSection) {
  // Written as it stands, this name would end its bracket line early and add a line of its own.
  // The main file does not exist yet, and the refusal must not create it.
  EXPECT_FALSE(AddContact("[Evil]\r\nEmail=x", "a@example.org", kMainGroupName));
  EXPECT_FALSE(FileExists(AppLocations().contacts_file));
  ASSERT_EQ(errors_.errors.size(), 1u);
}

TEST_F(ContactStoreTest, PaneListsShownContactsSortedWithoutCase) {
  WriteGroup(kMainGroupName,
             "[bob]\r\nEmail=b@example.org\r\n[Carl]\r\nShowOnContactPane=0\r\n[Ann]\r\nShowOnContactPane=1\r\n"
             "[Dora]\r\nEmail=only@example.org\r\n");
  testing::RecordingContactPane pane;
  SetContactPaneView(&pane);
  FillContactPane(kMainGroupName);
  // Only an explicit 0 hides a contact: Carl is left out, while Dora and bob, who lack the key,
  // are shown. Sorting by bytes would have put "bob" last.
  EXPECT_EQ(pane.names, (std::vector<std::string>{"Ann", "bob", "Dora"}));
  // The rows are sorted too, as Ann comes first here but last in the file.
  EXPECT_EQ(ContactRows(kMainGroupName).front(), (ContactRow{"Ann", "", ""}));
}

TEST_F(ContactStoreTest, AddContactTellsThePaneAndTheWindowShowingItsGroup) {
  struct Window : AddressBookWindowView {
    // Lower case on purpose: the window must still count as showing the main group "Contacts".
    std::string ShownGroup() const override { return "contacts"; }
    void ReloadContacts(const std::string&) override {}
    void AddContactRow(const ContactRow& row) override { rows.push_back(row); }
    void AddGroupNode(const std::string&) override {}
    std::vector<ContactRow> rows;
  } window;
  testing::RecordingContactPane pane;
  SetContactPaneView(&pane);
  SetAddressBookWindowView(&window);
  ASSERT_TRUE(CreateGroup("Friends"));
  ASSERT_TRUE(AddContact("Ann", "a@example.org", kMainGroupName));
  // Neither view shows Friends, so Bob must reach neither of them.
  ASSERT_TRUE(AddContact("Bob", "b@example.org", "Friends"));
  EXPECT_EQ(pane.names, std::vector<std::string>{"Ann"});
  EXPECT_EQ(window.rows, (std::vector<ContactRow>{{"Ann", "a@example.org", ""}}));
}

TEST_F(ContactStoreTest, ANameThatIsNotAGroupReadsNothingAndWritesNothing) {
  EXPECT_FALSE(AddContact("Ann", "a@example.org", "Nowhere"));
  EXPECT_TRUE(ContactNames("Nowhere").empty());
  // An unknown group must not come into being as a side effect of adding a contact to it.
  EXPECT_FALSE(FileExists(GroupFile("Nowhere")));
}

}  // namespace
}  // namespace tw
