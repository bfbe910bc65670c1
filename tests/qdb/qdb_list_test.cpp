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

void ExpectSameItems(const std::vector<void*>& model, const TQDBList& list) {
  ASSERT_EQ(static_cast<int>(model.size()), list.Count());
  for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(model[static_cast<size_t>(i)], list.Items(i)) << "at " << i;
}

// Random inserts and deletes through several growths; the whole list is
// compared often, since a slip in carrying pointers between blocks shows
// only at block edges and may be undone by later moves.
TEST(QdbListTest, InsertsAndDeletesMatchAVector) {
  std::mt19937 random(3);
  TQDBList list;
  std::vector<void*> model;
  for (int step = 0; step < 5000; ++step) {
    if (step % 97 == 0) ExpectSameItems(model, list);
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
  ExpectSameItems(model, list);
  list.Exchange(0, list.Count() - 1);
  EXPECT_EQ(model.back(), list.Items(0));
  list.Clear();
  EXPECT_EQ(0, list.Count());
  EXPECT_EQ(4, list.Capacity());
}

// Edges of blocks: first and last places, inserts that fill the last block
// exactly, deletes that free it, a growth in the middle of a rotated list.
TEST(QdbListTest, EdgeInsertsAndDeletesMatchAVector) {
  TQDBList list;
  std::vector<void*> model;
  intptr_t next = 1;
  auto insert = [&](int at) {
    list.Insert(at, P(next));
    model.insert(model.begin() + at, P(next++));
  };
  auto remove = [&](int at) {
    list.Delete(at);
    model.erase(model.begin() + at);
  };
  for (int round = 0; round < 300; ++round) {
    insert(0);
    insert(static_cast<int>(model.size()));
    insert(static_cast<int>(model.size()) / 2);
    if (round % 3 == 0) remove(0);
    if (round % 5 == 0) remove(static_cast<int>(model.size()) - 1);
    ASSERT_NO_FATAL_FAILURE(ExpectSameItems(model, list)) << "round " << round;
  }
  while (!model.empty()) {
    remove(static_cast<int>(model.size()) % 2 == 0 ? 0 : static_cast<int>(model.size()) - 1);
    ASSERT_EQ((list.Count() + list.BlockSize() - 1) / list.BlockSize(), list.BlocksInUse());
  }
  ASSERT_NO_FATAL_FAILURE(ExpectSameItems(model, list));
  insert(0);
  ExpectSameItems(model, list);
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
