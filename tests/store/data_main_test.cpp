/*
 * Exercises the data module that shares open mailboxes among their users, files messages into them
 * and decides when each file is written. Opening a path adds a use and releasing takes one away;
 * added messages stay in the open database until a flush or the last release writes them. The
 * fixture records errors, password questions and what the view of the current mailbox was told,
 * and the tests compare these as well as the files. The later fixture acts from inside a running
 * pass, where a last release only marks the mailbox and the close waits for the event loop.
 */
#include "store/data_main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/event_loop.h"

#include "store/message_stored_form.h"
#include "store_fixture.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::StoreFixture;

class DataMainTest : public StoreFixture {
 protected:
  std::string Inbox() const { return mail_root_ + "Inbox.twm"; }
  std::string Trash() const { return mail_root_ + "Trash.twm"; }
};

TEST_F(DataMainTest, OpenersShareOneDatabaseAndTheLastReleaseWritesTheFile) {
  TQDB* first = nullptr;
  TQDB* second = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "GetMailWindow", first));
  // The same file reached through a relative part is the same mailbox.
  ASSERT_TRUE(data_.OpenMailbox(mail_root_ + "../Mail/Inbox.twm", "FindMessageWindow", second));
  // Both paths name one file, so both openers must get one database; two copies would overwrite
  // each other's changes on release.
  EXPECT_EQ(first, second);
  EXPECT_EQ(data_.UseCount(Inbox()), 2);

  std::string key;
  ASSERT_TRUE(data_.AddMessage(*first, Message("kept", true), "TW35Msg_7", key));
  // A release that leaves another user behind does not clear the caller's pointer; the last
  // release does, as the check on second shows.
  ASSERT_TRUE(data_.ReleaseMailbox(first));
  EXPECT_EQ(first, second);  // still open for the other opener
  EXPECT_EQ(data_.UseCount(Inbox()), 1);
  EXPECT_THAT(KeysInFile(Inbox()), IsEmpty());  // not written back yet
  EXPECT_EQ(second->Count(), 1);

  ASSERT_TRUE(data_.ReleaseMailbox(second));
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  EXPECT_THAT(KeysInFile(Inbox()), ElementsAre("TW35Msg_7"));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(DataMainTest, ForcedReleaseAndReleaseAllCloseWhateverTheCount) {
  TQDB* a = nullptr;
  TQDB* b = nullptr;
  TQDB* c = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", a));
  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", a));
  // Two uses were taken through the same pointer. The forced release drops both at once, so the
  // count goes from 2 to 0 and not to 1.
  ASSERT_TRUE(data_.ReleaseMailbox(a, true));
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(data_.UseCount(Inbox()), 0);

  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", a));
  ASSERT_TRUE(data_.OpenMailbox(Trash(), "x", b));
  ASSERT_TRUE(data_.OpenMailbox(mail_root_ + "Other.twm", "x", c));
  ASSERT_TRUE(data_.OpenMailbox(mail_root_ + "Other.twm", "x", c));
  // Showing a mailbox counts as a use as well, so Trash now has two, one through b and one as the
  // current mailbox.
  ASSERT_TRUE(data_.OpenCurrentMailbox(Trash()));
  // Takes no pointers and so cannot clear a, b and c; they must not be used after this call.
  data_.ReleaseAllMailboxes();
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  EXPECT_EQ(data_.CurrentMailbox(), nullptr);
  EXPECT_TRUE(FileExists(Inbox()) && FileExists(Trash()) && FileExists(mail_root_ + "Other.twm"));
}

TEST_F(DataMainTest, FailedOpenReportsTheEngineTextAndLeavesNoEntry) {
  testing::WriteTestFile(mail_root_ + "Broken.twm", "this is not a database at all");
  // Starts out as a pointer that is not null, to show that a failed open sets it to null and does
  // not merely leave it untouched.
  TQDB* database = reinterpret_cast<TQDB*>(0x1);
  EXPECT_FALSE(data_.OpenMailbox(mail_root_ + "Broken.twm", "x", database));
  EXPECT_EQ(database, nullptr);
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_THAT(errors_.errors[0], ::testing::HasSubstr("Broken.twm"));
  // A file that cannot be opened as a mailbox keeps its bytes; it is not replaced by an empty one.
  EXPECT_EQ(testing::ReadTestFile(mail_root_ + "Broken.twm"), "this is not a database at all");
}

TEST_F(DataMainTest, PreferredKeyIsKeptOnlyWhenFree) {
  Seed(Inbox(), {"TW35Msg_5"});
  TQDB* inbox = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", inbox));
  // "tw35msg_5" differs from the seeded key in letter case alone and still counts as taken. An
  // empty preference asks for a made-up key from the start.
  struct KeyCase {
    const char* preferred;
    bool kept;
  } cases[] = {{"TW35Msg_9", true}, {"TW35Msg_5", false}, {"tw35msg_5", false}, {"", false}};
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.preferred);
    std::string used;
    ASSERT_TRUE(data_.AddMessage(*inbox, Message("m", true), c.preferred, used));
    if (c.kept) {
      EXPECT_EQ(used, c.preferred);
    } else {
      EXPECT_THAT(used, StartsWith("TW35Msg_"));
      EXPECT_NE(used, "TW35Msg_5");
    }
  }
  std::vector<std::string> keys;
  inbox->GetKeyList(keys);
  // One seeded message and four added ones make five keys, so no message was stored over another.
  EXPECT_EQ(keys.size(), 5u);
}

TEST_F(DataMainTest, UniqueKeysNeverRepeatInAFullMailbox) {
  TQDB* box = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(mail_root_ + "Many.twm", "x", box));
  // Takes the numbers 0 to 299 beforehand, so that a generated key has many chances to meet one
  // already in use.
  for (int i = 0; i < 300; ++i) box->Add("TW35Msg_" + std::to_string(i), "x");
  std::set<std::string> made;
  for (int i = 0; i < 200; ++i) {
    std::string key = data_.MakeUniqueKey(*box, "TW35Msg_", "");
    // Checked before the key is added, because afterwards it would be found in any case. The set
    // then confirms that the 200 keys differ from one another.
    ASSERT_FALSE(box->FindKey(key)) << key;
    box->Add(key, "x");
    made.insert(key);
  }
  EXPECT_EQ(made.size(), 200u);
}

TEST_F(DataMainTest, FetchReadsByKeyOrPositionAndStaysQuietForAMissingKey) {
  Seed(Inbox(), {"TW35Msg_1", "TW35Msg_2"});
  TQDB* inbox = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", inbox));
  cTW3Message message;
  ASSERT_TRUE(data_.FetchMessage(*inbox, "TW35Msg_2", -1, true, message));
  EXPECT_EQ(message.Subject, "seed TW35Msg_2");
  EXPECT_THAT(message.Body, ElementsAre("Hello,", "", "bye"));
  // With an empty key the position decides, and 0 is the first message. The flag after it leaves
  // the body out; message still held the body of the fetch before, so the empty list also shows
  // that old content is cleared.
  ASSERT_TRUE(data_.FetchMessage(*inbox, "", 0, false, message));
  EXPECT_EQ(message.Subject, "seed TW35Msg_1");
  EXPECT_THAT(message.Body, IsEmpty());

  // A missing key is an ordinary answer and gives false without a report. The damaged item below
  // gives false too, but with an error, and that difference is the point of the test.
  EXPECT_FALSE(data_.FetchMessage(*inbox, "TW35Msg_404", -1, true, message));
  EXPECT_THAT(errors_.errors, IsEmpty());

  // Added straight to the database, past AddMessage, which would have stored a proper message.
  inbox->Add("TW35Msg_3", "xx");  // a damaged item
  EXPECT_FALSE(data_.FetchMessage(*inbox, "TW35Msg_3", -1, true, message));
  EXPECT_THAT(errors_.errors, ElementsAre("Error fetching item"));
}

TEST_F(DataMainTest, ModifyAndDeleteWorkOnExistingKeysOnly) {
  Seed(Inbox(), {"TW35Msg_1"});
  ASSERT_TRUE(data_.OpenCurrentMailbox(Inbox()));
  TQDB& inbox = *data_.CurrentMailbox();
  cTW3Message changed = Message("changed", true);
  EXPECT_FALSE(data_.ModifyMessage(inbox, "TW35Msg_2", true, changed));
  // The same change is made twice. With false the shown mailbox is not relisted, with true it is,
  // so a caller that changes many messages can hold the relisting back.
  EXPECT_TRUE(data_.ModifyMessage(inbox, "TW35Msg_1", false, changed));
  EXPECT_THAT(view_.events, IsEmpty());
  EXPECT_TRUE(data_.ModifyMessage(inbox, "TW35Msg_1", true, changed));
  EXPECT_THAT(view_.events, ElementsAre("relist"));
  cTW3Message read_back;
  ASSERT_TRUE(data_.FetchMessage(inbox, "TW35Msg_1", -1, true, read_back));
  EXPECT_EQ(read_back.Subject, "changed");
  EXPECT_TRUE(read_back.IsRead);

  EXPECT_FALSE(data_.DeleteMessage(inbox, "TW35Msg_2"));
  EXPECT_TRUE(data_.DeleteMessage(inbox, "TW35Msg_1"));
  EXPECT_EQ(inbox.Count(), 0);
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(DataMainTest, UnreadMarksFollowAddsMovesAndEmptying) {
  // The unread marks belong to the tree, so it has to be built before messages are added.
  BuildTree();
  TQDB* inbox = nullptr;
  TQDB* trash = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", inbox));
  ASSERT_TRUE(data_.OpenMailbox(Trash(), "x", trash));
  std::string key;
  ASSERT_TRUE(data_.AddMessage(*inbox, Message("unread", false), "TW35Msg_1", key));
  // A message that has been read adds no mark, so the count stays at 1 for two messages.
  ASSERT_TRUE(data_.AddMessage(*inbox, Message("read", true), "TW35Msg_2", key));
  EXPECT_EQ(Unread(Inbox()), 1);

  // The target gains a mark per unread message moved in; the source is the caller's.
  ASSERT_TRUE(data_.TransferMessage(*inbox, *trash, false, true, "TW35Msg_1"));
  // The last flag decides whether the source loses the message. "TW35Msg_1" was moved with true
  // and "TW35Msg_2" is copied with false, which leaves one in Inbox and two in Trash. The copy is
  // read and adds no mark.
  ASSERT_TRUE(data_.TransferMessage(*inbox, *trash, false, false, "TW35Msg_2"));
  EXPECT_EQ(Unread(Trash()), 1);
  EXPECT_EQ(inbox->Count(), 1);
  EXPECT_EQ(trash->Count(), 2);
  EXPECT_TRUE(trash->FindKey("TW35Msg_1"));

  data_.EmptyMailbox(*trash);
  EXPECT_EQ(trash->Count(), 0);
  EXPECT_EQ(Unread(Trash()), 0);
  EXPECT_THAT(view_.events, IsEmpty());  // neither is shown
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(DataMainTest, TheShownMailboxHearsOfAddsRelistsAndEmptying) {
  BuildTree();
  ASSERT_TRUE(data_.OpenCurrentMailbox(Inbox()));
  TQDB& inbox = *data_.CurrentMailbox();
  TQDB* trash = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Trash(), "MainWnd_DeleteButton", trash));
  std::string key;
  // The view hears of the new message first and of the changed counts second; the order is part of
  // the check.
  ASSERT_TRUE(data_.AddMessage(inbox, Message("new", false), "TW35Msg_1", key));
  EXPECT_THAT(view_.events, ElementsAre("added TW35Msg_1", "counts"));

  // Moving the last unread message out leaves the shown list empty.
  view_.events.clear();
  // The third argument asks for the shown list to be refreshed, and one relist is expected for the
  // move.
  ASSERT_TRUE(data_.TransferMessage(inbox, *trash, true, true, "TW35Msg_1"));
  EXPECT_THAT(view_.events, ElementsAre("relist"));
  EXPECT_EQ(inbox.Count(), 0);

  view_.events.clear();
  // The mailbox is empty by now, and the view is told to clear itself all the same.
  data_.EmptyMailbox(inbox);
  EXPECT_THAT(view_.events, ElementsAre("cleared", "counts"));
}

TEST_F(DataMainTest, EmptyingAnEmptyMailboxStillClearsItsMark) {
  // Written before the tree is built, because the tree takes its marks from the options at that
  // moment. The result is a mark on a mailbox that holds no message.
  IniFile(AppLocations().options_file).WriteString("BoldedFolders", Trash(), "1");
  BuildTree();
  ASSERT_EQ(Unread(Trash()), 1);
  TQDB* trash = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Trash(), "EmptyTrashFunction", trash));
  // Without messages there is nothing to subtract, so the mark has to be reset outright and not
  // counted down.
  data_.EmptyMailbox(*trash);
  EXPECT_EQ(Unread(Trash()), 0);
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(DataMainTest, MoveSingleMessageOpensBothAndLeavesNothingOpen) {
  Seed(Inbox(), {"TW35Msg_1", "TW35Msg_2"});
  Seed(Trash(), {"TW35Msg_2"});
  EXPECT_TRUE(data_.MoveSingleMessage(Inbox(), Trash(), true, "TW35Msg_1"));
  // With false the message is copied, so Inbox keeps it. Trash already has a "TW35Msg_2", so the
  // copy goes in under another key and Trash ends up with three.
  EXPECT_TRUE(data_.MoveSingleMessage(Inbox(), Trash(), false, "TW35Msg_2"));
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  EXPECT_THAT(KeysInFile(Inbox()), ElementsAre("TW35Msg_2"));
  std::vector<std::string> trash_keys = KeysInFile(Trash());
  ASSERT_EQ(trash_keys.size(), 3u);
  EXPECT_THAT(trash_keys, ::testing::Contains("TW35Msg_1"));

  // A missing key or an unopenable mailbox is no error of the move itself.
  EXPECT_TRUE(data_.MoveSingleMessage(Inbox(), Trash(), true, "TW35Msg_404"));
  testing::WriteTestFile(mail_root_ + "Broken.twm", "garbage");
  errors_.errors.clear();
  // The call returns true although nothing was moved; the one reported error tells of the target.
  // What matters is the check after it: the source must keep a message that did not arrive.
  EXPECT_TRUE(data_.MoveSingleMessage(Inbox(), mail_root_ + "Broken.twm", true, "TW35Msg_2"));
  EXPECT_EQ(errors_.errors.size(), 1u);
  EXPECT_THAT(KeysInFile(Inbox()), ElementsAre("TW35Msg_2"));
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
}

TEST_F(DataMainTest, FlushWritesTheFileWhileItStaysOpen) {
  TQDB* inbox = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", inbox));
  std::string key;
  ASSERT_TRUE(data_.AddMessage(*inbox, Message("m", true), "TW35Msg_1", key));
  EXPECT_THAT(KeysInFile(Inbox()), IsEmpty());
  ASSERT_TRUE(data_.FlushMailbox(*inbox));
  EXPECT_THAT(KeysInFile(Inbox()), ElementsAre("TW35Msg_1"));
  // The database is still usable after the flush, so the caller's pointer stays good and later
  // additions wait for the next write.
  ASSERT_TRUE(data_.AddMessage(*inbox, Message("m", true), "TW35Msg_2", key));
  EXPECT_EQ(inbox->Count(), 2);
}

// A message moved from Inbox to Trash must never be written out of Inbox
// while Trash holds it only in memory, whoever writes Inbox: a flush or the
// close of its last release.
TEST_F(DataMainTest, AMailboxWritesTheOnesFiledIntoFirst) {
  for (bool by_close : {false, true}) {
    SCOPED_TRACE(by_close ? "closing" : "flushing");
    // Each round has a target of its own, so the second starts with a mailbox that does not yet
    // hold "TW35Msg_1". Inbox is seeded again because the first round emptied it.
    const std::string target = mail_root_ + (by_close ? "Closing.twm" : "Flushing.twm");
    Seed(Inbox(), {"TW35Msg_1"});
    TQDB* inbox = nullptr;
    TQDB* trash = nullptr;
    ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", inbox));
    ASSERT_TRUE(data_.OpenMailbox(target, "x", trash));
    ASSERT_TRUE(data_.TransferMessage(*inbox, *trash, false, true, "TW35Msg_1"));
    // Notes that the target must be on disk before Inbox is. At this point the message is in the
    // target's memory alone, and a crash between the two writes in the wrong order would lose it.
    data_.WriteBefore(target, Inbox());
    // A mailbox that had to wait for itself could not be written at all, so this pair must have no
    // effect.
    data_.WriteBefore(Inbox(), Inbox());  // a rule filing back where it came from
    if (by_close)
      ASSERT_TRUE(data_.ReleaseMailbox(inbox));
    else
      ASSERT_TRUE(data_.FlushMailbox(*inbox));
    EXPECT_THAT(KeysInFile(Inbox()), IsEmpty());
    // The target is still open here, so its file can hold the message only because writing Inbox
    // wrote the target first.
    EXPECT_THAT(KeysInFile(target), ElementsAre("TW35Msg_1"));
    // Closing has already set the pointer to null, so this release is for the flushing round.
    if (inbox) ASSERT_TRUE(data_.ReleaseMailbox(inbox));
    ASSERT_TRUE(data_.ReleaseMailbox(trash));
  }
}

TEST_F(DataMainTest, AProtectedMailboxAsksForItsPassword) {
  ASSERT_TRUE(data_.OpenCurrentMailbox(mail_root_ + "Private.twm"));
  std::string key;
  ASSERT_TRUE(data_.AddMessage(*data_.CurrentMailbox(), Message("secret", true), "TW35Msg_1", key));
  // Set while the mailbox is open; the password has its effect once the mailbox is closed and
  // opened anew.
  data_.CurrentMailbox()->SetPassword("open sesame");
  data_.CloseCurrentMailbox();

  TQDB* database = nullptr;
  // No answer is queued in prompt_, which stands for a user who cancels. The open fails and is
  // reported.
  EXPECT_FALSE(data_.OpenMailbox(mail_root_ + "Private.twm", "x", database));  // cancelled
  ASSERT_EQ(errors_.errors.size(), 1u);
  prompt_.passwords.push_back("open sesame");
  ASSERT_TRUE(data_.OpenMailbox(mail_root_ + "Private.twm", "x", database));
  EXPECT_EQ(database->Count(), 1);
  // One question for each attempt, the cancelled one included. The caption uses the mailbox's name
  // without folder or extension.
  ASSERT_EQ(prompt_.asked.size(), 2u);
  EXPECT_EQ(prompt_.asked[1], std::string("Private - password: ") + kMailboxPasswordText);
}

// Long passes run window events; a release from there must not free the
// database that the pass (or a caller up the stack) still works on.
class DataMainDuringPassTest : public DataMainTest {
 protected:
  void SetUp() override {
    DataMainTest::SetUp();
    Seed(Inbox(), {"TW35Msg_1", "TW35Msg_2", "TW35Msg_3"});
    Seed(Trash(), {"TW35Msg_9"});
  }
  // Runs `during` once from inside `database`'s compress pass.
  void DuringCompress(TQDB& database, const std::function<void()>& during) {
    // Progress may be reported several times in a pass; the flag limits `during` to the first
    // report and shows at the end that there was one. Without that last check a pass that reported
    // nothing would let the test succeed untried.
    bool ran = false;
    database.ProgressUpdate = [&](TQDB&, int, TProgressOrigin) {
      if (ran) return;
      ran = true;
      EXPECT_TRUE(data_.InOperation());
      during();
    };
    database.CompressAll();
    // The handler refers to local variables of this function, so it has to be removed before they
    // go out of scope.
    database.ProgressUpdate = nullptr;
    ASSERT_TRUE(ran);
  }
  // Runs the loop until the postponed closes are done. It watches Inbox and Trash alone, so a test
  // that leaves another mailbox pending cannot rely on it. The cast needs the current loop to be a
  // PlainEventLoop.
  void RunPendingTimers() {
    static_cast<PlainEventLoop&>(CurrentEventLoop()).RunUntil([this] { return !HasPendingClose(); });
  }
  bool HasPendingClose() const { return data_.IsClosePending(Inbox()) || data_.IsClosePending(Trash()); }
};

TEST_F(DataMainDuringPassTest, ALastReleaseDuringAPassClosesOnceThePassHasReturned) {
  TQDB* inbox = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", inbox));
  std::string key;
  ASSERT_TRUE(data_.AddMessage(*inbox, Message("late", true), "TW35Msg_4", key));
  DuringCompress(*inbox, [&] {
    // The release clears the pointer it is given, so a copy is handed over and inbox keeps its
    // value.
    TQDB* released = inbox;
    ASSERT_TRUE(data_.ReleaseMailbox(released));
    EXPECT_EQ(released, nullptr);
    EXPECT_TRUE(data_.IsClosePending(Inbox()));
    // The mailbox has no user left but still counts as busy, because the pass is at work on it.
    EXPECT_TRUE(data_.IsBusy(Inbox()));
  });
  // The pass finished on a live database; the close waits for the loop.
  EXPECT_EQ(data_.UseCount(Inbox()), 0);
  EXPECT_TRUE(data_.IsOpenAt(Inbox()));
  RunPendingTimers();
  EXPECT_FALSE(data_.IsOpenAt(Inbox()));
  EXPECT_THAT(KeysInFile(Inbox()), ElementsAre("TW35Msg_1", "TW35Msg_2", "TW35Msg_3", "TW35Msg_4"));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(DataMainDuringPassTest, ReopeningWhileTheCloseIsPendingTakesTheSameDatabaseBack) {
  TQDB* inbox = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", inbox));
  TQDB* reopened = nullptr;
  DuringCompress(*inbox, [&] {
    TQDB* released = inbox;
    data_.ReleaseMailbox(released);
    // Opening again in the same pass withdraws the pending close and takes one new use. A second
    // database on the same file would miss changes held by the first.
    ASSERT_TRUE(data_.OpenMailbox(Inbox(), "y", reopened));
  });
  EXPECT_EQ(reopened, inbox);  // not a second copy of the file
  EXPECT_EQ(data_.UseCount(Inbox()), 1);
  EXPECT_FALSE(data_.IsClosePending(Inbox()));
  // Must find nothing to do: a close that was still queued would take the database away from its
  // new user.
  data_.FinishPendingCloses();
  EXPECT_TRUE(data_.IsOpenAt(Inbox()));
  ASSERT_TRUE(data_.ReleaseMailbox(reopened));
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  EXPECT_THAT(KeysInFile(Inbox()), ElementsAre("TW35Msg_1", "TW35Msg_2", "TW35Msg_3"));
}

TEST_F(DataMainDuringPassTest, ReleaseAllDuringAPassClosesEveryMailboxAfterIt) {
  TQDB* trash = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Trash(), "x", trash));
  ASSERT_TRUE(data_.OpenCurrentMailbox(Inbox()));
  TQDB* inbox = data_.CurrentMailbox();
  DuringCompress(*inbox, [&] {
    data_.ReleaseAllMailboxes();
    EXPECT_EQ(data_.CurrentMailbox(), nullptr);
    EXPECT_TRUE(data_.IsClosePending(Inbox()));
    EXPECT_TRUE(data_.IsClosePending(Trash()));  // not under the pass, but a caller may hold it
  });
  // Both mailboxes outlive the call and the pass, and are closed once the event loop runs.
  EXPECT_EQ(data_.OpenMailboxCount(), 2u);
  RunPendingTimers();
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  EXPECT_THAT(KeysInFile(Inbox()), ElementsAre("TW35Msg_1", "TW35Msg_2", "TW35Msg_3"));
  EXPECT_THAT(KeysInFile(Trash()), ElementsAre("TW35Msg_9"));
}

TEST_F(DataMainDuringPassTest, BusyCoversTheMailboxAndTheFoldersAboveItOnlyDuringThePass) {
  CreateDirectory(mail_root_ + "Work.FLD");
  std::string lists = mail_root_ + "Work.FLD/Lists.twm";
  Seed(lists, {"TW35Msg_1"});
  TQDB* database = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(lists, "x", database));
  // The answers are collected inside the pass and compared after it, since the state they describe
  // is gone by then.
  std::vector<std::pair<std::string, bool>> during;
  DuringCompress(*database, [&] {
    // Goes from the mailbox up through Work.FLD to the root, which are busy because they contain
    // it, and then to Inbox, which lies beside that path and is not.
    for (const std::string& path : {lists, mail_root_ + "Work.FLD/", mail_root_, Inbox()})
      during.emplace_back(path, data_.IsBusy(path));
  });
  EXPECT_THAT(during, ElementsAre(std::pair{lists, true}, std::pair{mail_root_ + "Work.FLD/", true},
                                  std::pair{mail_root_, true}, std::pair{Inbox(), false}));
  EXPECT_FALSE(data_.IsBusy(lists));
  EXPECT_FALSE(data_.InOperation());
}

TEST_F(DataMainDuringPassTest, AMailboxBeingWrittenBackCannotBeOpenedASecondTime) {
  TQDB* inbox = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Inbox(), "x", inbox));
  std::string late;
  ASSERT_TRUE(data_.AddMessage(*inbox, Message("late", true), "TW35Msg_4", late));
  bool tried = false;
  // Starts as true, so the later check fails if the open was never refused.
  bool opened = true;
  inbox->ProgressUpdate = [&](TQDB&, int, TProgressOrigin kind) {
    // Acts on progress of the closing write alone, and once. At that moment the last use is gone
    // but the file is not finished, so a new open could read a half-written mailbox.
    if (kind != poClose || tried) return;
    tried = true;
    TQDB* second = nullptr;
    opened = data_.OpenMailbox(Inbox(), "y", second);
  };
  ASSERT_TRUE(data_.ReleaseMailbox(inbox));
  EXPECT_TRUE(tried);
  EXPECT_FALSE(opened);
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_THAT(errors_.errors[0], HasSubstr("is busy with a running operation"));
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  // All four keys are there, the late one included, so the refused open did not disturb the write.
  EXPECT_THAT(KeysInFile(Inbox()), ElementsAre("TW35Msg_1", "TW35Msg_2", "TW35Msg_3", "TW35Msg_4"));
}

TEST_F(DataMainDuringPassTest, AListingOvertakenWhileItOpensGivesWayToTheNewerOne) {
  bool overtaken = false;
  // The timer fires when the event loop next turns, and that happens while Inbox is being opened.
  // The newer request is therefore complete before the older one gets to show its mailbox.
  CurrentEventLoop().SingleShot(0, [this] { EXPECT_TRUE(data_.OpenCurrentMailbox(Trash())); });
  EXPECT_FALSE(data_.OpenCurrentMailbox(Inbox(), &overtaken));
  // Tells a listing that was overtaken from one that failed: both return false, but this one is no
  // error and none is reported.
  EXPECT_TRUE(overtaken);
  EXPECT_EQ(data_.CurrentMailboxFile(), Trash());
  EXPECT_EQ(data_.UseCount(Trash()), 1);
  // The overtaken Inbox may still be waiting for its close, so this is settled before the check
  // that it is gone.
  data_.FinishPendingCloses();
  EXPECT_FALSE(data_.IsOpenAt(Inbox()));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(DataMainDuringPassTest, IdleWorkWaitsForEveryHold) {
  bool ran = false;
  {
    TDataMain::BusyHold hold(data_);
    data_.RunWhenIdle([&] { ran = true; });
    // Gives the queued work a chance to run while the hold exists; without this the check would
    // pass simply because the loop had not turned.
    CurrentEventLoop().ProcessPendingEvents();
    EXPECT_FALSE(ran);
  }
  // The hold ended with the block above, but the work still needs the loop to turn, so the test
  // waits for it here.
  static_cast<PlainEventLoop&>(CurrentEventLoop()).RunUntil([&] { return ran; });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace tw
