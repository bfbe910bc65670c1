/*
 * Checks that the group list, the files behind it and the contact pane stay in step as groups are
 * listed, created, renamed and deleted. Each test prepares files in the contacts folder, calls one
 * operation, then compares the disk, the list and, where one is installed, the recording pane.
 * Refused and failed operations must leave all of these as they were. Tests that watch the pane
 * install it first and load the groups again, because the fixture's own load ran before the pane
 * existed.
 */
#include "addressbook/contact_groups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "addressbook/contact_store.h"
#include "addressbook_fixture.h"
#include "app/options.h"

namespace tw {
namespace {

using testing::AddressBookFixture;

class ContactGroupsTest : public AddressBookFixture {};

TEST_F(ContactGroupsTest, ListingGivesContactsThenOneGroupPerNameIgnoringCase) {
  testing::WriteTestFile(GroupFile("Family"), "");
  testing::WriteTestFile(GroupFile("friends"), "");
  // Two files whose names differ only in case yield one group. The list comes out in byte order,
  // where capital R precedes small a, so FRIENDS stands before Family.
  testing::WriteTestFile(GroupFile("FRIENDS"), "");
  testing::WriteTestFile(GroupFile("contacts"), "");  // never a second main book
  testing::WriteTestFile(WithTrailingSlash(AppLocations().contacts_folder) + "notes.txt", "");
  // A folder is not a group, even when its name carries the group file ending.
  CreateDirectories(GroupFile("Folder"));
  LoadContactGroups();
  EXPECT_EQ(ContactGroups(), (std::vector<std::string>{"Contacts", "FRIENDS", "Family"}));
  EXPECT_TRUE(IsGroup("friends"));
  EXPECT_EQ(ContactFileOfGroup("Contacts"), AppLocations().contacts_file);
  EXPECT_EQ(ContactFileOfGroup("family"), GroupFile("Family"));
  // An unknown group gives an empty path, so callers can tell it from a real file.
  EXPECT_EQ(ContactFileOfGroup("Strangers"), "");
}

TEST_F(ContactGroupsTest, PaneOpensOnTheRememberedGroupOrOnContactsWhenItVanished) {
  testing::WriteTestFile(GroupFile("Work"), "[Ann]\r\nEmail=a@example.org\r\n");
  testing::RecordingContactPane pane;
  SetContactPaneView(&pane);
  // Remembered in lower case on purpose: the load matches it ignoring case and returns the
  // spelling of the file, "Work".
  SaveLastSelectedGroup("work");
  EXPECT_EQ(LoadContactGroups(), "Work");
  EXPECT_EQ(pane.shown_group, "Work");
  EXPECT_EQ(pane.names, std::vector<std::string>{"Ann"});

  // The remembered name is still "work", but no file answers to it now, so the load falls back to
  // the main group.
  RemoveFile(GroupFile("Work"));
  EXPECT_EQ(LoadContactGroups(), "Contacts");
  EXPECT_EQ(pane.groups, std::vector<std::string>{"Contacts"});
  EXPECT_EQ(pane.shown_group, "Contacts");
}

TEST_F(ContactGroupsTest, CreatingAnExistingGroupInAnotherCaseIsRefused) {
  testing::RecordingContactPane pane;
  SetContactPaneView(&pane);
  LoadContactGroups();
  ASSERT_TRUE(CreateGroup("Friends"));
  EXPECT_TRUE(FileExists(GroupFile("Friends")));
  // A new group is an empty file, created at once and not with its first contact.
  EXPECT_EQ(testing::ReadTestFile(GroupFile("Friends")), "");
  EXPECT_FALSE(CreateGroup("FRIENDS"));
  // The main group's name is reserved in any case, although its contacts do not live in a .mcg
  // file of that name.
  EXPECT_FALSE(CreateGroup("contacts"));
  EXPECT_EQ(errors_.errors, (std::vector<std::string>{"Group already exists!", "Group already exists!"}));
  EXPECT_FALSE(FileExists(GroupFile("FRIENDS")));
  EXPECT_EQ(ContactGroups(), (std::vector<std::string>{"Contacts", "Friends"}));
  EXPECT_EQ(pane.groups, (std::vector<std::string>{"Contacts", "Friends"}));
}

TEST_F(ContactGroupsTest, NamesThatCannotBeFileNamesAreRefused) {
  // With the folder and the ending added, "../../evil" would lead to a file outside the contacts
  // folder.
  for (const std::string& name : {std::string(""), std::string(".."), std::string("../../evil")}) {
    EXPECT_FALSE(CreateGroup(name)) << name;
  }
  ASSERT_TRUE(CreateGroup("Friends"));
  EXPECT_FALSE(RenameGroup(1, "a/b"));
  // Three refused creations and one refused rename make four errors. The two groups left are
  // Contacts and Friends.
  EXPECT_EQ(errors_.errors.size(), 4u);
  EXPECT_EQ(ContactGroups().size(), 2u);
  EXPECT_FALSE(FileExists(home_.File("evil.mcg")));
}

TEST_F(ContactGroupsTest, RenamingMovesTheFileAndRefusesAnotherGroupsName) {
  testing::RecordingContactPane pane;
  SetContactPaneView(&pane);
  LoadContactGroups();
  ASSERT_TRUE(CreateGroup("Friends"));
  ASSERT_TRUE(CreateGroup("Work"));
  ASSERT_TRUE(AddContact("Ann", "a@example.org", "Work"));

  // The index is the position in the group list: 0 is Contacts, 1 Friends and 2 Work. "friends"
  // belongs to entry 1, so entry 2 may not take it.
  EXPECT_FALSE(RenameGroup(2, "friends"));
  EXPECT_EQ(errors_.errors, std::vector<std::string>{"Group already exists!"});
  EXPECT_EQ(ContactNames("Work"), std::vector<std::string>{"Ann"});

  // Entry 0 is the main group, which cannot be renamed.
  EXPECT_FALSE(RenameGroup(0, "Main"));
  EXPECT_TRUE(RenameGroup(2, "Office"));
  EXPECT_FALSE(FileExists(GroupFile("Work")));
  EXPECT_EQ(ContactNames("Office"), std::vector<std::string>{"Ann"});
  EXPECT_EQ(pane.groups, (std::vector<std::string>{"Contacts", "Friends", "Office"}));
  EXPECT_TRUE(RenameGroup(2, "OFFICE"));  // its own name in another case
}

TEST_F(ContactGroupsTest, RenamingOntoAStrayFileOfThatNameIsRefused) {
  ASSERT_TRUE(CreateGroup("Work"));
  testing::WriteTestFile(GroupFile("Old"), "[Keep]\r\nEmail=k@example.org\r\n");
  // With "Old" absent from the list, comparing names alone would let the rename through and
  // overwrite the file. The refusal has to come from looking at the disk.
  SetContactGroupsForTesting({"Contacts", "Work"});  // the stray file is not in the list
  EXPECT_FALSE(RenameGroup(1, "Old"));
  EXPECT_EQ(testing::ReadTestFile(GroupFile("Old")), "[Keep]\r\nEmail=k@example.org\r\n");
}

TEST_F(ContactGroupsTest, AFailedRenameIsReportedAndLeavesTheListsAlone) {
  testing::RecordingContactPane pane;
  SetContactPaneView(&pane);
  LoadContactGroups();
  ASSERT_TRUE(CreateGroup("Work"));
  // A folder in the way: the rename fails however privileged the test is.
  CreateDirectories(GroupFile("Office"));
  // A file inside keeps the folder from being empty, so it cannot simply be replaced.
  testing::WriteTestFile(GroupFile("Office") + "/inside", "");
  EXPECT_FALSE(RenameGroup(1, "Office"));
  ASSERT_EQ(errors_.errors.size(), 1u);
  // Only the part of the message that names the operation and both groups is matched; the text
  // around it is left open.
  EXPECT_NE(errors_.errors[0].find("has occured while renaming the contact group Work to Office"), std::string::npos);
  EXPECT_EQ(ContactGroups(), (std::vector<std::string>{"Contacts", "Work"}));
  EXPECT_EQ(pane.groups, (std::vector<std::string>{"Contacts", "Work"}));
  EXPECT_TRUE(FileExists(GroupFile("Work")));
}

TEST_F(ContactGroupsTest, AFailedDeleteIsReportedAndLeavesTheListsAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  testing::RecordingContactPane pane;
  SetContactPaneView(&pane);
  LoadContactGroups();
  // The group must exist before the folder loses its write permission, since removing a file needs
  // that permission on the folder and not on the file.
  ASSERT_TRUE(CreateGroup("Work"));
  std::string folder = WithoutTrailingSlash(AppLocations().contacts_folder);
  ::chmod(folder.c_str(), 0500);
  EXPECT_FALSE(DeleteGroup("Work"));
  ::chmod(folder.c_str(), 0700);
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_NE(errors_.errors[0].find("has occured while deleting the contact group Work"), std::string::npos);
  EXPECT_EQ(ContactGroups(), (std::vector<std::string>{"Contacts", "Work"}));
  EXPECT_EQ(pane.groups, (std::vector<std::string>{"Contacts", "Work"}));
  EXPECT_TRUE(FileExists(GroupFile("Work")));
}

TEST_F(ContactGroupsTest, DeletingRemovesTheFileAndTheEntry) {
  testing::RecordingContactPane pane;
  SetContactPaneView(&pane);
  LoadContactGroups();
  ASSERT_TRUE(CreateGroup("Work"));
  // The main group and an unknown name are both refused, while "work" finds the group Work because
  // case is ignored.
  EXPECT_FALSE(DeleteGroup("Contacts"));
  EXPECT_FALSE(DeleteGroup("Nowhere"));
  EXPECT_TRUE(DeleteGroup("work"));
  EXPECT_FALSE(FileExists(GroupFile("Work")));
  EXPECT_EQ(ContactGroups(), std::vector<std::string>{"Contacts"});
  EXPECT_EQ(pane.groups, std::vector<std::string>{"Contacts"});
}

}  // namespace
}  // namespace tw
