/*
 * Checks the lines a message is turned into as text: either four labelled header lines or the raw
 * headers as one entry, then an empty line and the body.
 */
#include "mainwindow/message_summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace tw {
namespace {

using ::testing::ElementsAre;

cTW3Message Message(double date) {
  cTW3Message message;
  tw3m_Init(message);
  message.Subject = "Plans";
  message.From = "Ann <ann@example.org>";
  message.SendTo = "bob@example.org";
  message.DateTime = date;
  message.Headers = {"From: Ann <ann@example.org>", "Subject: Plans"};
  message.Body = {"line one", "", "line three"};
  return message;
}

TEST(MessageSummaryTest, FourAlignedHeaderLinesThenAnEmptyLineAndTheBody) {
  double date = OleDateFromLocal({2024, 5, 6, 7, 8, 9, 0});
  // The labels are padded with blanks to the eight characters of "Subject:", so the values after
  // the tab line up.
  EXPECT_THAT(SummaryLines(Message(date), false),
              ElementsAre("Subject:\tPlans", "From:   \tAnn <ann@example.org>", "To:     \tbob@example.org",
                          "Date:   \t" + FormatShortDate(date) + " " + FormatLongTime(date), "", "line one", "",
                          "line three"));
}

TEST(MessageSummaryTest, MidnightShowsTheDateAlone) {
  // A time of exactly midnight is left out; one second later it is shown again.
  double midnight = OleDateFromLocal({2024, 5, 6, 0, 0, 0, 0});
  EXPECT_EQ(SummaryDateText(midnight), FormatShortDate(midnight));
  double one_second_later = OleDateFromLocal({2024, 5, 6, 0, 0, 1, 0});
  EXPECT_NE(SummaryDateText(one_second_later), FormatShortDate(one_second_later));
}

TEST(MessageSummaryTest, RawHeadersComeAsOneEntryWithEveryLineEnded) {
  // The last header also ends in CR LF inside the entry, while the body lines stay entries without
  // line ends.
  EXPECT_THAT(SummaryLines(Message(1), true),
              ElementsAre("From: Ann <ann@example.org>\r\nSubject: Plans\r\n", "", "line one", "", "line three"));
}

}  // namespace
}  // namespace tw
