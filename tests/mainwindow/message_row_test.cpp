// What a message list row shows.
#include <gtest/gtest.h>

#include "mainwindow/message_row.h"
#include "list_message.h"
#include "platform/clock.h"

namespace tw {
namespace {

using testing::ListMessage;


TEST(MessageRowTest, ImageTellsUnreadFirstThenHtml) {
  struct Case {
    bool read, html;
    int image;
  } cases[] = {{false, false, 14}, {false, true, 14}, {true, false, 15}, {true, true, 34}};
  for (const Case& c : cases) {
    MessageRow row = MakeMessageRow(ListMessage("s", 1, c.read, c.html), "TW35Msg_1", {});
    EXPECT_EQ(row.image, c.image) << c.read << c.html;
    EXPECT_EQ(row.Unread(), !c.read);
  }
}

TEST(MessageRowTest, SecondColumnFollowsShowToAndFullFrom) {
  struct Case {
    RowOptions options;
    const char* shown;
    const char* caption;
  } cases[] = {
      {{false, false}, "Ann Smith", "From"},
      {{false, true}, "Ann Smith <ann@example.org>", "From"},
      {{true, false}, "bob@example.org, carol@example.org", "To"},
      {{true, true}, "bob@example.org, carol@example.org", "To"},
  };
  for (const Case& c : cases) {
    MessageRow row = MakeMessageRow(ListMessage("s", 1), "k", c.options);
    EXPECT_EQ(CellText(row, MessageColumn::kFrom), c.shown);
    EXPECT_STREQ(ColumnCaption(MessageColumn::kFrom, c.options.show_to), c.caption);
  }
}

TEST(MessageRowTest, AttachmentColumnHoldsTheBulletOnlyWithAttachments) {
  cTW3Message message = ListMessage("s", 1);
  EXPECT_EQ(CellText(MakeMessageRow(message, "k", {}), MessageColumn::kAttach), "");
  message.HasAttachments = true;
  EXPECT_EQ(CellText(MakeMessageRow(message, "k", {}), MessageColumn::kAttach), std::string(1, '\x95'));
}

TEST(MessageRowTest, DateCellIsShortDateAndLongTime) {
  double date = OleDateFromLocal({2024, 3, 9, 14, 5, 7, 0});
  MessageRow row = MakeMessageRow(ListMessage("s", date), "k", {});
  EXPECT_EQ(CellText(row, MessageColumn::kDateTime), FormatShortDate(date) + " " + FormatLongTime(date));
}

}  // namespace
}  // namespace tw
