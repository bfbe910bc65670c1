// What a message list row shows.
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <optional>

#include "mainwindow/message_row.h"
#include "list_message.h"
#include "platform/clock.h"
#include "support/scoped_environment.h"

namespace tw {
namespace {

using testing::ListMessage;


// An unread row has image 14 whether or not it is HTML; the HTML flag only matters once the
// message is read, choosing between 15 and 34.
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
  // The options are show_to and then the full sender. With show_to set the recipients are shown
  // and the second option changes nothing, as the last two cases tell.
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
  // One single byte, 0x95, which is the bullet in Windows-1252; it is not a UTF-8 sequence.
  EXPECT_EQ(CellText(MakeMessageRow(message, "k", {}), MessageColumn::kAttach), std::string(1, '\x95'));
}

// The locale and zone are fixed, so the expected texts can be written out
// rather than made with the functions under test.
TEST(MessageRowTest, DateCellIsShortDateAndLongTime) {
  // Copied into a string, because a later setlocale call may overwrite the text the pointer refers
  // to.
  std::string previous_locale = std::setlocale(LC_TIME, nullptr);
  std::setlocale(LC_TIME, "C");
  // Held in an optional so that the zone can be put back before the end of the test. A tzset call
  // has to follow each change, as it is what makes the C library take up the new TZ.
  std::optional<testing::ScopedEnvironment> zone(std::in_place, "TZ", "UTC0");
  ::tzset();
  struct Case {
    // Year, month, day, hour, minute, second and a last field that is zero throughout. Months
    // count from 1, so {2024, 3, 9, 14, 5, 7, 0} gives 03/09/2024 14:05:07.
    LocalDateTime when;
    const char* shown;
  } cases[] = {
      {{2024, 3, 9, 14, 5, 7, 0}, "03/09/2024 14:05:07"},
      {{1999, 12, 31, 23, 59, 59, 0}, "12/31/1999 23:59:59"},
      {{2000, 1, 1, 0, 0, 0, 0}, "01/01/2000 00:00:00"},
  };
  for (const Case& c : cases) {
    // The date passes through a floating-point number, so 23:59:59 also shows that no second is
    // lost or rounded up into the next day.
    MessageRow row = MakeMessageRow(ListMessage("s", OleDateFromLocal(c.when)), "k", {});
    EXPECT_EQ(CellText(row, MessageColumn::kDateTime), c.shown);
  }
  zone.reset();
  ::tzset();
  std::setlocale(LC_TIME, previous_locale.c_str());
}

}  // namespace
}  // namespace tw
