// Saving a stored message as a text file, on real mailbox files.
#include "mainwindow/message_saving.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/store_fixture.h"

namespace tw {
namespace {

TEST(ProposedFileNameTest, TakesOutOnlyTheCharactersAFileNameMayNotHold) {
  // The characters are removed, not replaced, and blanks stay: "a/b" becomes "ab". A subject made
  // only of such characters gives an empty name, and the bytes of UTF-8 letters are kept.
  struct Case {
    const char* subject;
    const char* proposed;
  } cases[] = {
      {"Plans for May", "Plans for May"},
      {"\\/:*?\"<>|", ""},
      {"Re: a/b <c> \"d\" e?*|", "Re ab c d e"},
      {"", ""},
      {"caf\xc3\xa9 & co. (v2) #1", "caf\xc3\xa9 & co. (v2) #1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProposedFileName(c.subject), c.proposed) << c.subject;
}

// The Inbox is opened in SetUp and stays the current mailbox during the test, which is what
// Inbox() relies on when it dereferences the pointer.
class MessageSavingTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    BuildTree();
    ASSERT_TRUE(data_.OpenCurrentMailbox(mail_root_ + "Inbox.twm"));
  }
  TQDB& Inbox() { return *data_.CurrentMailbox(); }
  // The body has an empty line in the middle, so the tests also show that an empty line is written
  // with its own line end. The key returned is the one the mailbox reports as used.
  std::string Store(const std::vector<std::string>& headers) {
    cTW3Message message = Message("Plans", true);
    message.Headers = headers;
    message.Body = {"line one", "", "line three"};
    std::string key;
    EXPECT_TRUE(data_.AddMessage(Inbox(), message, "TW35Msg_1", key));
    return key;
  }
  // Compares the whole contents of the file, so each CR and LF counts.
  std::string Saved(const std::string& path) {
    std::string contents;
    EXPECT_TRUE(ReadWholeFile(path, contents));
    return contents;
  }
};

TEST_F(MessageSavingTest, ReceivedMessageIsItsRawHeadersAnEmptyLineAndItsBody) {
  std::string key = Store({"From: Ann <ann@example.org>", "Subject: Plans"});
  std::string path = home_.File("plans.txt");
  ASSERT_TRUE(SaveMessageAsText(data_, Inbox(), key, path));
  // The header entry ends each of its lines itself, then is ended like every line.
  EXPECT_EQ(Saved(path),
            "From: Ann <ann@example.org>\r\nSubject: Plans\r\n\r\n"
            "\r\n"
            "line one\r\n\r\nline three\r\n");
}

TEST_F(MessageSavingTest, ComposedMessageWithoutRawHeadersIsAnEmptyEntryAnEmptyLineAndItsBody) {
  std::string key = Store({});
  std::string path = home_.File("composed.txt");
  ASSERT_TRUE(SaveMessageAsText(data_, Inbox(), key, path));
  // Without raw headers the header entry is empty but is still ended, which gives the first line
  // break; the second is the empty line before the body.
  EXPECT_EQ(Saved(path), "\r\n\r\nline one\r\n\r\nline three\r\n");
}

TEST_F(MessageSavingTest, FailuresReportAndLeaveTheFilesAsTheyWere) {
  std::string key = Store({"Subject: Plans"});
  std::string existing = home_.File("kept.txt");
  // Known contents, so that a file emptied or begun by the failed save would be noticed.
  ASSERT_TRUE(WriteFileAtomically(existing, "before"));

  // A message that cannot be read begins no file.
  EXPECT_FALSE(SaveMessageAsText(data_, Inbox(), "TW35Msg_404", existing));
  EXPECT_EQ(Saved(existing), "before");
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_THAT(errors_.errors[0], ::testing::EndsWith(" has occured while producing a message summary."));

  // The folder does not exist, so the message is read without trouble and it is the writing that
  // fails.
  std::string unwritable = home_.File("no such folder/plans.txt");
  EXPECT_FALSE(SaveMessageAsText(data_, Inbox(), key, unwritable));
  EXPECT_FALSE(FileExists(unwritable));
  // The report of the first failure is still in the list, so this one is the second. It names the
  // path in quotes and ends differently from the report for a message that cannot be read.
  ASSERT_EQ(errors_.errors.size(), 2u);
  EXPECT_THAT(errors_.errors[1], ::testing::StartsWith("'"));
  EXPECT_THAT(errors_.errors[1], ::testing::HasSubstr("no such folder/plans.txt"));
  EXPECT_THAT(errors_.errors[1], ::testing::EndsWith(" has occured while saving message to disk."));
}

}  // namespace
}  // namespace tw
