// The identifier lists and popUIDL.dat: identifiers compared without case,
// the file read with either line end and written whole, each account's
// identifiers kept apart and forgotten only by their own server.
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "tasks/known_uidls.h"
#include "tasks/popuidl_file.h"
#include "tasks/uidl_lists.h"

namespace tw {
namespace {

// Add returns false for an identifier already held in another case, and the spelling stored first
// stays as it was.
TEST(UidlListTest, ComparesWithoutCaseAndKeepsTheFirstSpelling) {
  UidlList list;
  EXPECT_TRUE(list.Add("AbC1"));
  EXPECT_FALSE(list.Add("abc1"));
  EXPECT_TRUE(list.Contains("ABC1"));
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"AbC1"}));
}

TEST(UidlListTest, KeepOnlyForgetsWhatTheOtherListLacks) {
  UidlList known, seen;
  for (const char* uidl : {"a", "B", "c"}) known.Add(uidl);
  seen.Add("b");
  seen.Add("C");
  known.KeepOnly(seen);
  // The survivors keep their order and their own spelling: "B" is matched by "b" but not rewritten
  // to it.
  EXPECT_EQ(known.Items(), (std::vector<std::string>{"B", "c"}));
  EXPECT_FALSE(known.Contains("a"));
}

TEST(PopUidlFileTest, ReadsOlderFilesAndKeepsEachAccountsIdentifiersApart) {
  testing::TempFolder folder;
  std::string path = folder.File("popUIDL.dat");
  UidlFileContents contents;
  // A file that doesn't exist loads successfully as empty contents, as on a first start.
  EXPECT_TRUE(LoadUidlFile(path, contents));
  EXPECT_EQ(contents.unowned.Size(), 0u);

  // An older file: identifiers only, either line end, empty lines skipped.
  testing::WriteTestFile(path, "one\r\ntwo\n\r\n# account Work\r\nw1\n# left on server by Work\nw2\n"
                               "# something later\nlater\n# account Home\nh1");
  ASSERT_TRUE(LoadUidlFile(path, contents));
  // Lines before the first account heading belong to no account. Lines under an unknown heading,
  // here "later", are dropped until the next known one, and "h1" counts although no line end
  // follows it.
  EXPECT_EQ(contents.unowned.Items(), (std::vector<std::string>{"one", "two"}));
  ASSERT_EQ(contents.accounts.size(), 2u);
  EXPECT_EQ(contents.accounts[0].account, "Work");
  EXPECT_EQ(contents.accounts[0].fetched.Items(), (std::vector<std::string>{"w1"}));
  EXPECT_EQ(contents.accounts[0].left_on_server.Items(), (std::vector<std::string>{"w2"}));
  EXPECT_EQ(contents.accounts[1].fetched.Items(), (std::vector<std::string>{"h1"}));

  std::string error;
  // Saving writes the whole file anew with CRLF throughout, so the empty line and the unknown
  // section are not carried over.
  ASSERT_TRUE(SaveUidlFile(path, contents, error));
  EXPECT_EQ(testing::ReadTestFile(path),
            "one\r\ntwo\r\n# account Work\r\nw1\r\n# left on server by Work\r\nw2\r\n# account Home\r\nh1\r\n");
}

TEST(KnownUidlsTest, ForgetsOnlyWhatItsOwnServerNoLongerListsAndDropsAccountsThatAreGone) {
  KnownUidls known;
  known.AddFetched("Work", "a");
  known.AddFetched("Work", "b");
  known.AddLeftOnServer("Work", "c");
  known.AddFetched("Home", "b");
  UidlList listed;
  listed.Add("B");
  listed.Add("c");
  // The account name is matched without case too: "work" reconciles the identifiers stored for
  // "Work".
  EXPECT_TRUE(known.Reconcile("work", listed, false));
  EXPECT_FALSE(known.Fetched("Work", "a"));
  EXPECT_TRUE(known.Fetched("Work", "b"));
  EXPECT_TRUE(known.LeftOnServer("Work", "C"));
  // The two kinds are kept apart: "c" was only left on the server and doesn't count as fetched.
  EXPECT_FALSE(known.Fetched("Work", "c"));
  EXPECT_TRUE(known.Fetched("Home", "b"));  // another account's list says nothing of Home

  // Home is not among the names, so its identifiers go, while Work's stay untouched.
  known.KeepAccounts({"Work", "Other"}, false);
  EXPECT_FALSE(known.Fetched("Home", "b"));
  EXPECT_TRUE(known.Fetched("Work", "b"));
}

TEST(KnownUidlsTest, UnownedIdentifiersAreClaimedAsLeftOnServerAndGoOnlyWhenEveryAccountListed) {
  testing::TempFolder folder;
  std::string path = folder.File("popUIDL.dat");
  testing::WriteTestFile(path, "old1\r\nold2\r\n");
  KnownUidls known;
  ASSERT_TRUE(known.Load(path));
  UidlList listed;
  listed.Add("old1");
  // Work's server lists "old1", so Work takes it over. Nobody lists "old2", which therefore stays
  // unowned.
  known.Reconcile("Work", listed, true);
  EXPECT_TRUE(known.LeftOnServer("Work", "old1"));
  EXPECT_FALSE(known.Fetched("Work", "old1"));  // never deleted unseen
  EXPECT_TRUE(known.Unowned("old2"));
  // With false, unowned identifiers survive because an account not yet asked might still list
  // them; with true, "old2" is given up.
  known.KeepAccounts({"Work"}, false);
  EXPECT_TRUE(known.Unowned("old2"));
  known.KeepAccounts({"Work"}, true);
  EXPECT_FALSE(known.Unowned("old2"));
}

}  // namespace
}  // namespace tw
