/*
 * Exercises copying and moving contacts between two groups, checking files, listed names, pane and
 * reported errors. SetUp seeds both groups with an Ann, spelled differently, so each transfer of
 * her meets a same-named contact. The last test blocks writing to show that a move keeps its
 * source.
 */
#include "addressbook/contact_copying.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "addressbook/contact_store.h"
#include "addressbook_fixture.h"

namespace tw {
namespace {

using testing::AddressBookFixture;

class ContactCopyingTest : public AddressBookFixture {
 protected:
  void SetUp() override {
    AddressBookFixture::SetUp();
    ASSERT_TRUE(CreateGroup("Work"));
    WriteGroup(kMainGroupName,
               "[Ann]\r\nEmail=new@example.org\r\nHomePhone=111\r\nX-Own=mine\r\n\r\n"
               "[Bob]\r\nEmail=bob@example.org\r\n");
    WriteGroup("Work", "[ann]\r\nEmail=old@example.org\r\nWorkPhone=999\r\n");
  }
};

TEST_F(ContactCopyingTest, MovingOntoASameNamedContactMergesTheKeysTheMovedValuesWinning) {
  testing::RecordingContactPane pane;
  pane.shown_group = "Work";
  SetContactPaneView(&pane);
  EXPECT_TRUE(CopyContactsToGroup({"Ann"}, kMainGroupName, "Work", true));
  // The target keeps its own spelling [ann] and its key order: Email is overwritten in place,
  // WorkPhone survives, and the keys it lacked follow at the end.
  EXPECT_EQ(ReadGroup("Work"), "[ann]\r\nEmail=new@example.org\r\nWorkPhone=999\r\nHomePhone=111\r\nX-Own=mine\r\n");
  EXPECT_EQ(ContactNames(kMainGroupName), std::vector<std::string>{"Bob"});
  EXPECT_EQ(pane.names, std::vector<std::string>{"ann"});  // the pane showing the target was refilled
}

TEST_F(ContactCopyingTest, CopyingLeavesTheContactsInBothGroups) {
  // "Nobody" is not in the source, yet the call succeeds and adds nothing for it.
  EXPECT_TRUE(CopyContactsToGroup({"Ann", "Bob", "Nobody"}, kMainGroupName, "Work", false));
  EXPECT_EQ(ContactNames(kMainGroupName), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(ContactNames("Work"), (std::vector<std::string>{"ann", "Bob"}));
}

TEST_F(ContactCopyingTest, AMoveThatCannotWriteTheTargetKeepsTheSource) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  std::string folder = WithoutTrailingSlash(AppLocations().contacts_folder);
  ::chmod(folder.c_str(), 0500);
  // EXPECT rather than ASSERT, so a failure here still reaches the line restoring the permissions.
  // Two contacts give one error.
  EXPECT_FALSE(CopyContactsToGroup({"Ann", "Bob"}, kMainGroupName, "Work", true));
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(ContactNames(kMainGroupName), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(errors_.errors.size(), 1u);
}

}  // namespace
}  // namespace tw
