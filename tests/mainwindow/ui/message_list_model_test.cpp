// The message list model on its own: order, selection kept across sorting,
// bulk removal, and what the view is told to draw.
#include "mainwindow/ui/message_list_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include "mainwindow/list_message.h"
#include "support/qt_app.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using testing::ListMessage;

// Rows are checked by message key, because a row number stands for another message once the model
// sorts, adds or removes.
class MessageListModelTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureQtApplication(); }

  // Message i gets date i and is read when i is even. With a count of 5, message 0 has subject
  // s100005 and message 4 has s100001; the large base keeps the digit count equal, so text order
  // matches number order.
  void Fill(int count) {
    std::vector<MessageRow> rows;
    for (int i = 0; i < count; ++i) {
      // Subjects run against the dates, so the two orders differ.
      rows.push_back(MakeMessageRow(ListMessage("s" + std::to_string(100000 + count - i), i, i % 2 == 0),
                                    "TW35Msg_" + std::to_string(i), {}));
    }
    model_.SetRows(std::move(rows));
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (int row = 0; row < model_.RowCount(); ++row) keys.push_back(model_.Row(row).key);
    return keys;
  }

  MessageListModel model_;
};

TEST_F(MessageListModelTest, SortingKeepsTheSelectionOnItsMessages) {
  Fill(5);  // newest first: 4 3 2 1 0
  QItemSelectionModel selection(&model_);
  // Row 0 holds TW35Msg_4 and becomes current as well as selected; row 3 holds TW35Msg_1. The sort
  // must carry the model's persistent indexes along, to rows 4 and 1, or the selection would stay
  // on the old row numbers.
  selection.setCurrentIndex(model_.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection.select(model_.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  model_.sort(static_cast<int>(MessageColumn::kDateTime), Qt::AscendingOrder);
  EXPECT_THAT(Keys(), ElementsAre("TW35Msg_0", "TW35Msg_1", "TW35Msg_2", "TW35Msg_3", "TW35Msg_4"));
  EXPECT_EQ(model_.Row(selection.currentIndex().row()).key, "TW35Msg_4");
  std::vector<std::string> selected;
  for (const QModelIndex& index : selection.selectedRows()) selected.push_back(model_.Row(index.row()).key);
  std::sort(selected.begin(), selected.end());
  EXPECT_THAT(selected, ElementsAre("TW35Msg_1", "TW35Msg_4"));
}

TEST_F(MessageListModelTest, RemovingManyRowsAtOnceKeepsTheOthersInOrder) {
  Fill(1000);
  std::vector<std::string> doomed;
  for (int i = 0; i < 1000; i += 2) doomed.push_back("TW35Msg_" + std::to_string(i));
  // Dropping the even keys leaves 999, 997 and so on down to 1, in rows 0 to 499.
  model_.RemoveRowsWithKeys(doomed);
  ASSERT_EQ(model_.RowCount(), 500);
  EXPECT_EQ(model_.Row(0).key, "TW35Msg_999");
  EXPECT_EQ(model_.Row(499).key, "TW35Msg_1");
  // A key without a row is skipped, so the count falls by one.
  model_.RemoveRowsWithKeys({"TW35Msg_999", "TW35Msg_nothing"});
  EXPECT_EQ(model_.RowCount(), 499);
  EXPECT_EQ(model_.RowOfKey("TW35Msg_999"), -1);
}

TEST_F(MessageListModelTest, UnreadRowsAreBoldAndANewRowGoesToItsPlace) {
  Fill(3);  // keys 2 1 0; only 1 unread
  EXPECT_FALSE(model_.data(model_.index(0, 0), Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(model_.data(model_.index(1, 0), Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(model_.UnreadCount(), 1);
  // The new image alone ends both the bold font and the unread count.
  model_.SetRowImage(1, kPlainReadImage);
  EXPECT_FALSE(model_.data(model_.index(1, 0), Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(model_.UnreadCount(), 0);
  // Date 1.5 lies between 2 and 1, so AddRow returns row 1.
  EXPECT_EQ(model_.AddRow(MakeMessageRow(ListMessage("mid", 1.5), "TW35Msg_new", {})), 1);
  EXPECT_THAT(Keys(), ElementsAre("TW35Msg_2", "TW35Msg_new", "TW35Msg_1", "TW35Msg_0"));
}

}  // namespace
}  // namespace tw
