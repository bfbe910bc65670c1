// TQDBList: growth by levels, shifting across blocks, block release.
#include "qdb/qdb_list.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "qdb/qdb_errors.h"

namespace tw {
namespace {

void* P(intptr_t value) { return reinterpret_cast<void*>(value); }

TEST(QdbListTest, FifthInsertGrowsFromFourToSixteen) {
  TQDBList list;
  EXPECT_EQ(4, list.Capacity());
  for (int i = 0; i < 4; ++i) list.Add(P(i + 1));
  EXPECT_EQ(4, list.Capacity());
  EXPECT_EQ(2, list.BlocksInUse());
  list.Add(P(5));
  EXPECT_EQ(16, list.Capacity());
  EXPECT_EQ(4, list.BlockSize());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(P(i + 1), list.Items(i));
}

TEST(QdbListTest, CapacityLimit) {
  TQDBList list;
  try {
    list.SetCapacity(TQDBList::kMaxCapacity);
    FAIL();
  } catch (const EQDBListError& error) {
    EXPECT_STREQ("The list index is out of bounds", error.what());
  }
  list.SetCapacity(TQDBList::kMaxCapacity - 1);
  EXPECT_EQ(TQDBList::kMaxCapacity, list.Capacity());
}

TEST(QdbListTest, InsertsAndDeletesMatchAVector) {
  std::mt19937 random(3);
  TQDBList list;
  std::vector<void*> model;
  for (int step = 0; step < 5000; ++step) {
    bool insert = model.empty() || random() % 3 != 0;
    if (insert) {
      int at = static_cast<int>(random() % (model.size() + 1));
      list.Insert(at, P(step + 1));
      model.insert(model.begin() + at, P(step + 1));
    } else {
      int at = static_cast<int>(random() % model.size());
      list.Delete(at);
      model.erase(model.begin() + at);
    }
    ASSERT_EQ(static_cast<int>(model.size()), list.Count());
    // blocks in use never exceed what the count needs
    ASSERT_EQ((list.Count() + list.BlockSize() - 1) / list.BlockSize(), list.BlocksInUse());
  }
  for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(model[static_cast<size_t>(i)], list.Items(i));
  list.Exchange(0, list.Count() - 1);
  EXPECT_EQ(model.back(), list.Items(0));
  list.Clear();
  EXPECT_EQ(0, list.Count());
  EXPECT_EQ(4, list.Capacity());
}

TEST(QdbListTest, PositionsOutsideTheListRaise) {
  TQDBList list;
  list.Add(P(1));
  EXPECT_THROW(list.Items(1), EQDBListError);
  EXPECT_THROW(list.Insert(3, P(2)), EQDBListError);
  EXPECT_THROW(list.Delete(-1), EQDBListError);
}

}  // namespace
}  // namespace tw
