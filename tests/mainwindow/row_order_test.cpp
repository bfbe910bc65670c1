// The order of the message list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mainwindow/message_row.h"
#include "mainwindow/row_order.h"
#include "list_message.h"
#include "platform/clock.h"

namespace tw {
namespace {

using ::testing::ElementsAre;

using testing::ListMessage;

// Reduces the rows to their keys, so that an order can be compared as a plain list.
std::vector<std::string> Keys(const std::vector<MessageRow>& rows) {
  std::vector<std::string> keys;
  for (const MessageRow& row : rows) keys.push_back(row.key);
  return keys;
}

class RowOrderTest : public ::testing::Test {
 protected:
  // Appends without sorting, so the rows begin in the order of the calls.
  void Add(const std::string& key, const std::string& subject, double date) {
    rows_.push_back(MakeMessageRow(ListMessage(subject, date), key, {}));
  }
  std::vector<MessageRow> rows_;
};

// Day-first or month-first, "01/02/24" sorts before "12/31/23" as text; as
// dates it is the newer one.
TEST_F(RowOrderTest, DatesCompareAsDatesNotAsText) {
  Add("old", "a", OleDateFromLocal({2023, 12, 31, 23, 0, 0, 0}));
  Add("new", "b", OleDateFromLocal({2024, 1, 2, 8, 0, 0, 0}));
  Add("mid", "c", OleDateFromLocal({2024, 1, 1, 12, 0, 0, 0}));
  // Down puts the newest date first and up the oldest.
  SortRows(rows_, RowOrder{MessageColumn::kDateTime, SortDirection::kDown});
  EXPECT_THAT(Keys(rows_), ElementsAre("new", "mid", "old"));
  SortRows(rows_, RowOrder{MessageColumn::kDateTime, SortDirection::kUp});
  EXPECT_THAT(Keys(rows_), ElementsAre("old", "mid", "new"));
}

TEST_F(RowOrderTest, TextColumnsIgnoreCaseAndEqualRowsKeepTheirOrder) {
  Add("1", "beta", 1);
  Add("2", "ALPHA", 2);
  Add("3", "Beta", 3);
  Add("4", "alpha", 4);
  // "ALPHA" and "alpha" are equal here, so row 2 stays before row 4, and likewise 1 before 3. This
  // needs a stable sort.
  SortRows(rows_, RowOrder{MessageColumn::kSubject, SortDirection::kUp});
  EXPECT_THAT(Keys(rows_), ElementsAre("2", "4", "1", "3"));
  EXPECT_EQ(CompareTextsWithoutCase("Zeta", "alpha"), 1);
  // When one text is the beginning of the other, the shorter comes first.
  EXPECT_EQ(CompareTextsWithoutCase("abc", "ABCD"), -1);
}

TEST_F(RowOrderTest, InsertPositionKeepsTheOrderAndGoesBehindEquals) {
  RowOrder order{MessageColumn::kDateTime, SortDirection::kDown};
  Add("c", "x", 30);
  Add("b", "x", 20);
  Add("a", "x", 10);
  // The rows are already sorted by this order, which the position depends on. Among 30, 20, 10 a
  // date of 40 goes to the front, 20 goes to index 2 behind its equal, and 5 gives 3, the end of
  // the list.
  EXPECT_EQ(SortedInsertPosition(rows_, MakeMessageRow(ListMessage("x", 40), "n", {}), order), 0u);
  EXPECT_EQ(SortedInsertPosition(rows_, MakeMessageRow(ListMessage("x", 20), "n", {}), order), 2u);
  EXPECT_EQ(SortedInsertPosition(rows_, MakeMessageRow(ListMessage("x", 5), "n", {}), order), 3u);
}

}  // namespace
}  // namespace tw
