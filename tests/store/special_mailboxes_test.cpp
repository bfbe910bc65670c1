// The names of the five special mailboxes, as every part of the program takes them.
#include "store/special_mailboxes.h"

#include <gtest/gtest.h>

#include "store/folder_tree.h"

namespace tw {
namespace {

// The rows stand in the order expected of kSpecialMailboxes, and position walks that array beside
// them.
TEST(SpecialMailboxesTest, NamesFilesAndTreeImagesInTreeOrder) {
  struct Case {
    SpecialMailbox mailbox;
    const char* name;
    const char* path;
    FolderImage image;
  } cases[] = {
      {SpecialMailbox::kInbox, "Inbox", "/m/Inbox.twm", FolderImage::kInbox},
      {SpecialMailbox::kUnsent, "Unsent", "/m/Unsent.twm", FolderImage::kUnsent},
      {SpecialMailbox::kSentItems, "Sent Items", "/m/Sent Items.twm", FolderImage::kSentItems},
      {SpecialMailbox::kUnfinished, "Unfinished", "/m/Unfinished.twm", FolderImage::kUnfinished},
      {SpecialMailbox::kTrash, "Trash", "/m/Trash.twm", FolderImage::kTrash},
  };
  size_t position = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kSpecialMailboxes[position++], c.mailbox);
    EXPECT_STREQ(SpecialMailboxName(c.mailbox), c.name);
    EXPECT_EQ(SpecialMailboxFileName(c.mailbox), std::string(c.name) + ".twm");
    // The mail root with or without its trailing '/'.
    EXPECT_EQ(SpecialMailboxPath("/m/", c.mailbox), c.path);
    EXPECT_EQ(SpecialMailboxPath("/m", c.mailbox), c.path);
    EXPECT_TRUE(IsSpecialMailboxName(c.name));
    EXPECT_TRUE(IsSpecialMailboxPath("/m/", c.path));
    EXPECT_EQ(FolderImageOf(c.mailbox), c.image);
  }
  // Catches a mailbox added to the array without a row here. The loop alone would pass, since it
  // compares only as many entries as there are rows.
  EXPECT_EQ(position, std::size(kSpecialMailboxes));
}

TEST(SpecialMailboxesTest, OnlyTheExactNamesInTheMailRootAreSpecial) {
  // The name must match exactly: a lowercase letter, a trailing blank or the missing blank in
  // "Sent Items" each make it an ordinary name.
  EXPECT_FALSE(IsSpecialMailboxName("inbox"));
  EXPECT_FALSE(IsSpecialMailboxName("Inbox "));
  EXPECT_FALSE(IsSpecialMailboxName("SentItems"));
  // The file name is right, but the file lies in a folder below the mail root. The next two are in
  // the root and fail on case and on the missing ".twm".
  EXPECT_FALSE(IsSpecialMailboxPath("/m/", "/m/Work.FLD/Inbox.twm"));
  EXPECT_FALSE(IsSpecialMailboxPath("/m/", "/m/inbox.twm"));
  EXPECT_FALSE(IsSpecialMailboxPath("/m/", "/m/Inbox"));
}

}  // namespace
}  // namespace tw
