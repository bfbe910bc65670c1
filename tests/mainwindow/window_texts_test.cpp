/*
 * Checks the window caption and display name derived from mailbox paths, and the message totals.
 */
#include "mainwindow/window_texts.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(WindowTextsTest, CaptionNamesTheMailboxWithoutItsExtension) {
  EXPECT_EQ(MailboxCaption("/home/u/Mail/Inbox.twm"), "Corvane Tidewing v3.57 - [Inbox]");
  // Only the last extension goes, so ".v2" stays.
  EXPECT_EQ(MailboxCaption("/home/u/Mail/Work.FLD/Sent Items.v2.twm"), "Corvane Tidewing v3.57 - [Sent Items.v2]");
  // The closing slash does not leave an empty name.
  EXPECT_EQ(DisplayNameOfPath("/home/u/Mail/Work.FLD/"), "Work");
}

TEST(WindowTextsTest, CountsText) {
  EXPECT_EQ(CountsText(0, 0), " A total of 0 messages, 0 unread.");
  EXPECT_EQ(CountsText(100000, 12), " A total of 100000 messages, 12 unread.");
}

}  // namespace
}  // namespace tw
