// TQDBStringList and TIndexList: sorted insertion, case rules, reversal.
#include "qdb/qdb_string_list.h"

#include <gtest/gtest.h>

#include "qdb/index_list.h"
#include "qdb/qdb_errors.h"

namespace tw {
namespace {

// Checks the order, search and duplicate rules of the string list, and that an index list keeps
// each record with its key through sorting and deletion. KeysOf copies the keys by position, so a
// test can compare the whole order at once.
std::vector<std::string> KeysOf(const TQDBStringList& list) {
  std::vector<std::string> keys;
  for (int i = 0; i < list.Count(); ++i) keys.push_back(list.Keys(i));
  return keys;
}

TEST(QdbStringListTest, DuplicatesDependOnCase) {
  TQDBStringList insensitive;
  insensitive.SetSorted(true);
  insensitive.Add("ABC", nullptr);
  try {
    insensitive.Add("abc", nullptr);
    // Reached only if the duplicate was accepted; a different exception type would leave the test
    // and fail it too.
    FAIL();
  } catch (const EQDBListError& error) {
    EXPECT_STREQ("Duplicate keys are not allowed", error.what());
  }
  TQDBStringList sensitive;
  sensitive.SetSorted(true);
  sensitive.SetCaseSensitive(true);
  sensitive.Add("ABC", nullptr);
  EXPECT_NO_THROW(sensitive.Add("abc", nullptr));
  EXPECT_EQ(2, sensitive.Count());
}

TEST(QdbStringListTest, BecomingCaseInsensitiveDropsTheSecondOfEqualNeighbours) {
  TQDBStringList list;
  list.SetCaseSensitive(true);
  list.Add("Mail", nullptr);
  list.Add("mail", nullptr);
  list.Add("news", nullptr);
  // The two spellings become equal under the new rule, and the one at the lower position stays.
  list.SetCaseSensitive(false);
  EXPECT_EQ((std::vector<std::string>{"Mail", "news"}), KeysOf(list));
}

TEST(QdbStringListTest, ReverseToSortedOnlyOnce) {
  TQDBStringList list;
  // Sorting is not switched on, so the keys stay in descending order as added. The first reversal
  // also marks the list as sorted, which is why the second one leaves it alone.
  for (const char* key : {"c", "b", "a"}) list.Add(key, nullptr);
  list.ReverseToSorted();
  EXPECT_TRUE(list.Sorted());
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), KeysOf(list));
  list.ReverseToSorted();
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), KeysOf(list));
}

TEST(QdbStringListTest, FindGivesPositionOrInsertionPoint) {
  TQDBStringList list;
  list.SetSorted(true);
  for (const char* key : {"delta", "alpha", "Charlie", "bravo"}) list.Add(key, nullptr);
  EXPECT_EQ((std::vector<std::string>{"alpha", "bravo", "Charlie", "delta"}), KeysOf(list));
  int index = -1;
  EXPECT_TRUE(list.Find("CHARLIE", index));
  EXPECT_EQ(2, index);
  // "c" sorts after "bravo" and before "Charlie", so its insertion point is 2, the same number as
  // the hit above. Only the return value tells the two apart.
  EXPECT_FALSE(list.Find("c", index));
  EXPECT_EQ(2, index);
  // A key beyond the last one gets the count, 4, as its insertion point, which is not a valid
  // position to read.
  EXPECT_FALSE(list.Find("zulu", index));
  EXPECT_EQ(4, index);
}

TEST(QdbStringListTest, OrderIsByteOrderAfterFoldingToLowerCase) {
  TQDBStringList list;
  list.SetSorted(true);
  // Folded, the first bytes are 30, 5F, 61, 7A and E9 in hex. Unfolded, Z (5A) would come before
  // the underscore, and with signed bytes E9 would come first.
  for (const char* key : {"_x", "a", "Z", "\xe9t\xe9", "0"}) list.Add(key, nullptr);
  EXPECT_EQ((std::vector<std::string>{"0", "_x", "a", "Z", "\xe9t\xe9"}), KeysOf(list));
}

TEST(QdbStringListTest, IndexListOwnsItsRecords) {
  TIndexList list;
  list.SetSorted(true);
  // Added as b then a, so sorting has to move the record along with its key for position 0 to give
  // offset 1.
  list.AddIndex("b", TIndex{10, 20, 0});
  list.AddIndex("a", TIndex{1, 2, TIndex::kCompressed});
  EXPECT_EQ(1, list.Index(0)->Offset);
  EXPECT_TRUE(list.Index(0)->IsCompressed());
  list.DeleteIndex(0);
  EXPECT_EQ("b", list.Keys(0));
  list.EmptyAndClear();
  EXPECT_EQ(0, list.Count());
}

}  // namespace
}  // namespace tw
