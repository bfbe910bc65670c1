// The identifier lists and popUIDL.dat: identifiers compared without case,
// the file read with either line end and written whole.
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "tasks/popuidl_file.h"
#include "tasks/uidl_lists.h"

namespace tw {
namespace {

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
  EXPECT_EQ(known.Items(), (std::vector<std::string>{"B", "c"}));
  EXPECT_FALSE(known.Contains("a"));
}

TEST(PopUidlFileTest, ReadsEitherLineEndSkipsEmptyLinesAndWritesCrLf) {
  testing::TempFolder folder;
  std::string path = folder.File("popUIDL.dat");
  std::vector<std::string> missing;
  EXPECT_TRUE(LoadUidlFile(path, missing));
  EXPECT_TRUE(missing.empty());

  testing::WriteTestFile(path, "one\r\ntwo\n\r\nthree");
  std::vector<std::string> loaded;
  ASSERT_TRUE(LoadUidlFile(path, loaded));
  EXPECT_EQ(loaded, (std::vector<std::string>{"one", "two", "three"}));

  std::string error;
  ASSERT_TRUE(SaveUidlFile(path, loaded, error));
  EXPECT_EQ(testing::ReadTestFile(path), "one\r\ntwo\r\nthree\r\n");
}

}  // namespace
}  // namespace tw
