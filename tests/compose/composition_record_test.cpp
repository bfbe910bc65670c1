/*
 * Checks how a composition is kept in the mailboxes while it is written, sent later or closed. A
 * save record holds the mailbox path and key of the stored copy; the first save fills it, and
 * later saves and moves use and update it, so the tests pass the same record from call to call.
 * Results are read from the mailbox files, and the fixture's recorded prompts and errors show what
 * the user was asked or told.
 */
#include "compose/composition_record.h"

#include <gtest/gtest.h>

#include "rules/mailbox_paths.h"
#include "store/store_fixture.h"

namespace tw {
namespace {

using Keys = std::vector<std::string>;

class CompositionRecordTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    IniFile(AppLocations().accounts_file).WriteString("Home", "Email", "me@home.example.org");
    unsent_ = mail_root_ + kUnsentMailbox;
    unfinished_ = mail_root_ + SpecialMailboxFileName(SpecialMailbox::kUnfinished);
    fields_.to = "ann@example.org";
    fields_.subject = "Plans";
    fields_.account = "Home";
    fields_.body = {"first"};
  }

  // Fetches the message through the store and releases the mailbox before returning, so a later
  // step can open it again.
  cTW3Message Stored(const std::string& path, const std::string& key) {
    TQDB* mailbox = nullptr;
    cTW3Message message;
    EXPECT_TRUE(data_.OpenMailbox(path, "test", mailbox));
    EXPECT_TRUE(data_.FetchMessage(*mailbox, key, -1, true, message));
    data_.ReleaseMailbox(mailbox);
    return message;
  }

  ComposedFields fields_;
  cSaveInfo save_;
  std::string unsent_, unfinished_;
};

TEST_F(CompositionRecordTest, SavingTwiceKeepsOneMessageUnderOneKey) {
  ASSERT_TRUE(SaveComposition(data_, fields_, SaveKind::kForLater, save_));
  EXPECT_EQ(save_.mailbox_path, unfinished_);
  const std::string key = save_.key;
  EXPECT_EQ(KeysInFile(unfinished_), Keys{key});  // on disk at once

  fields_.body = {"first", "second"};
  // The kind of save chooses a mailbox only for a composition not stored yet. This one already has
  // a place, so it is rewritten in Unfinished under its key and Unsent stays empty.
  ASSERT_TRUE(SaveComposition(data_, fields_, SaveKind::kForSending, save_));  // stays where it is
  EXPECT_EQ(save_, (cSaveInfo{true, unfinished_, key}));
  EXPECT_EQ(KeysInFile(unfinished_), Keys{key});
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  EXPECT_EQ(Stored(unfinished_, key).Body, fields_.body);
}

TEST_F(CompositionRecordTest, EmptyToAsksOnceAndNoStoresNothing) {
  fields_.to = "";
  // No answer is queued here, and the prompt's reply then does not count as a yes, so the save
  // stops before storing.
  EXPECT_FALSE(SaveComposition(data_, fields_, SaveKind::kForLater, save_));
  EXPECT_EQ(prompt_.asked, Keys{std::string(kNoDestinationCaption) + ": " + kNoDestinationText});
  EXPECT_FALSE(save_.stored);
  EXPECT_EQ(KeysInFile(unfinished_), Keys{});

  prompt_.answers = {PromptAnswer::kYes};
  EXPECT_TRUE(SaveComposition(data_, fields_, SaveKind::kForLater, save_));
  // The prompt list still holds the question from the first attempt, so two means one question for
  // each save.
  EXPECT_EQ(prompt_.asked.size(), 2u);
  EXPECT_EQ(KeysInFile(unfinished_).size(), 1u);
}

TEST_F(CompositionRecordTest, AVanishedAttachmentIsNamedAndNothingIsStored) {
  std::string kept = home_.File("kept.txt");
  testing::WriteTestFile(kept, "here");
  std::string gone = home_.File("gone.pdf");
  fields_.attachments = {kept, gone};
  // One missing file stops the whole save, even though the other is there, and the error names the
  // missing one.
  EXPECT_FALSE(SaveComposition(data_, fields_, SaveKind::kForSending, save_));
  EXPECT_EQ(errors_.errors, Keys{MissingAttachmentText(gone)});
  EXPECT_NE(errors_.errors[0].find("gone.pdf"), std::string::npos);
  EXPECT_FALSE(save_.stored);
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  // A folder in its place is no file to attach either.
  CreateDirectory(gone);
  EXPECT_EQ(MissingAttachment(fields_.attachments), gone);
}

TEST_F(CompositionRecordTest, SendLaterMovesTheDraftIntoUnsentKeepingItsKey) {
  ASSERT_TRUE(SaveComposition(data_, fields_, SaveKind::kForLater, save_));
  const std::string key = save_.key;
  ASSERT_TRUE(SendLater(data_, fields_, save_));
  EXPECT_EQ(save_, (cSaveInfo{true, unsent_, key}));
  EXPECT_EQ(KeysInFile(unfinished_), Keys{});
  EXPECT_EQ(KeysInFile(unsent_), Keys{key});
}

TEST_F(CompositionRecordTest, AMoveOntoATakenKeyFollowsTheNewKey) {
  ASSERT_TRUE(SaveComposition(data_, fields_, SaveKind::kForLater, save_));
  // Puts another message under the draft's key, so the move cannot keep it. Both messages must
  // survive, and the record must take over the new key: reading by it has to give "Plans" and not
  // the seeded message.
  Seed(unsent_, {save_.key});  // Unsent already uses that key
  ASSERT_TRUE(MoveIntoUnsent(data_, save_));
  EXPECT_EQ(save_.mailbox_path, unsent_);
  EXPECT_EQ(KeysInFile(unsent_).size(), 2u);
  EXPECT_EQ(Stored(unsent_, save_.key).Subject, "Plans");
}

TEST_F(CompositionRecordTest, ADraftDeletedMeanwhileIsStoredAgain) {
  ASSERT_TRUE(SaveComposition(data_, fields_, SaveKind::kForLater, save_));
  TQDB* mailbox = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(unfinished_, "test", mailbox));
  // Deleted behind the record's back: save_ still says the draft is stored. The next save must
  // notice that the key is gone and add the message again instead of updating nothing.
  ASSERT_TRUE(data_.DeleteMessage(*mailbox, save_.key));
  data_.ReleaseMailbox(mailbox);

  ASSERT_TRUE(SaveComposition(data_, fields_, SaveKind::kForLater, save_));
  EXPECT_EQ(KeysInFile(unfinished_), Keys{save_.key});
}

TEST_F(CompositionRecordTest, ClosingAsksOnlyWithChanges) {
  EXPECT_TRUE(ConfirmClose(data_, fields_, false, save_));
  EXPECT_TRUE(prompt_.asked.empty());

  // Answers are used up in order, one for each call. Cancel returns false and keeps the window, No
  // returns true and stores nothing, Yes saves first and then returns true.
  prompt_.answers = {PromptAnswer::kCancel, PromptAnswer::kNo, PromptAnswer::kYes};
  EXPECT_FALSE(ConfirmClose(data_, fields_, true, save_));
  EXPECT_TRUE(ConfirmClose(data_, fields_, true, save_));
  EXPECT_EQ(KeysInFile(unfinished_), Keys{});
  EXPECT_TRUE(ConfirmClose(data_, fields_, true, save_));
  EXPECT_EQ(KeysInFile(unfinished_), Keys{save_.key});

  // Yes whose save fails keeps the window open.
  prompt_.answers = {PromptAnswer::kYes};
  // A path that does not exist makes the save fail, so a Yes must not let the window close and
  // lose the text.
  fields_.attachments = {home_.File("gone")};
  EXPECT_FALSE(ConfirmClose(data_, fields_, true, save_));
}

}  // namespace
}  // namespace tw
