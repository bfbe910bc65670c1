// The program's shared state on a real mail root: the offline flag as stored
// and heard, the unread re-count, and the shutdown order, also while an
// operation holds the mailboxes.
#include "store/program_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/options.h"
#include "platform/event_loop.h"
#include "store/store_fixture.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ProgramStateTest : public testing::StoreFixture {
 protected:
  std::string Mailbox(const std::string& name) const { return mail_root_ + name + ".twm"; }
  // Gives -1 for a mailbox that has no node in the tree, so that it cannot be mistaken for one
  // with no unread messages.
  int StateUnread(ProgramState& state, const std::string& path) {
    FolderNode* node = state.Tree().FindMailboxNode(path);
    return node ? node->info.unread : -1;
  }
};

TEST_F(ProgramStateTest, OfflineFlagIsReadWithoutWritingAndWrittenWhenSet) {
  ProgramState state(data_);
  IniFile options = OptionsFile();
  state.ReadOfflineFlag();
  EXPECT_FALSE(state.Offline());
  EXPECT_FALSE(options.ValueExists("Offline", "WorkOfflineValue"));  // the default is not written back

  // The value is changed in the file behind the state's back. The next read has to pick it up, so
  // the flag cannot be taken from an earlier read.
  options.WriteBool("Offline", "WorkOfflineValue", true);
  state.ReadOfflineFlag();
  EXPECT_TRUE(state.Offline());

  state.SetOffline(false);
  EXPECT_EQ(options.ReadString("Offline", "WorkOfflineValue", ""), "0");
  state.SetOffline(true);
  EXPECT_EQ(options.ReadString("Offline", "WorkOfflineValue", ""), "1");
}

TEST_F(ProgramStateTest, EveryOfflineListenerHearsAChangeUntilItLeaves) {
  ProgramState state(data_);
  std::vector<std::string> heard;
  // Add returns a handle, which Remove takes later to drop just this one listener.
  auto window = state.OfflineChanged().Add([&](bool offline) { heard.push_back(offline ? "window on" : "window off"); });
  auto task = state.OfflineChanged().Add([&](bool offline) { heard.push_back(offline ? "task on" : "task off"); });
  state.SetOffline(true);
  state.SetOffline(true);  // no change: nobody is told again
  EXPECT_THAT(heard, ElementsAre("window on", "task on"));

  heard.clear();
  state.OfflineChanged().Remove(window);
  // Writing the option tells nobody. The listeners hear of it when ReadOfflineFlag finds a value
  // that differs from the flag it holds.
  OptionsFile().WriteBool("Offline", "WorkOfflineValue", false);
  state.ReadOfflineFlag();  // a changed stored value is heard too
  EXPECT_THAT(heard, ElementsAre("task off"));
  // The listener refers to heard, which is destroyed before state, so it is taken off while both
  // still exist.
  state.OfflineChanged().Remove(task);
}

TEST_F(ProgramStateTest, RecountSetsTheMarkToTheExactNumberOfUnreadMessages) {
  // Three messages are seeded as unread and two as read, so a count of all messages would give 5
  // and only a count of the unread ones gives 3.
  Seed(Mailbox("Archive"), {"TW35Msg_1", "TW35Msg_2", "TW35Msg_3"}, false);
  Seed(Mailbox("Archive"), {"TW35Msg_4", "TW35Msg_5"}, true);
  OptionsFile().WriteString("BoldedFolders", Mailbox("Archive"), "1");
  ProgramState state(data_);
  state.BuildFolderTree();
  // The bold mark in the options says only that something is unread, so the tree starts with 1
  // until a recount finds the real number.
  ASSERT_EQ(StateUnread(state, Mailbox("Archive")), 1);  // carried over as bold only

  TQDB* archive = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Mailbox("Archive"), "test", archive));
  // The recount works on a mailbox that the caller has opened. It returns the number and also sets
  // it in the tree, and the caller still has to release the mailbox.
  EXPECT_EQ(state.RecountUnread(*archive), 3);
  EXPECT_EQ(StateUnread(state, Mailbox("Archive")), 3);
  data_.ReleaseMailbox(archive);

  state.SetUnreadCount(Mailbox("Archive"), 0);
  EXPECT_EQ(StateUnread(state, Mailbox("Archive")), 0);
  state.SetUnreadCount(Mailbox("Nowhere"), 4);  // not in the tree: nothing to mark
  EXPECT_EQ(state.Tree().FindMailboxNode(Mailbox("Nowhere")), nullptr);
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(ProgramStateTest, RecountLeavesOutAMessageThatCannotBeRead) {
  // Six messages with one damaged body leave 6 - 1 = 5. The damaged one is skipped, and the count
  // goes on past it to the messages behind.
  SeedWithOneDamagedBody(Mailbox("Inbox"), 6, "TW35Msg_3");
  ProgramState state(data_);
  state.BuildFolderTree();
  TQDB* inbox = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(Mailbox("Inbox"), "test", inbox));
  EXPECT_EQ(state.RecountUnread(*inbox), 5);
  EXPECT_EQ(StateUnread(state, Mailbox("Inbox")), 5);
  data_.ReleaseMailbox(inbox);
}

// What the shutdown steps find at each of the window's two places.
struct ShutdownCase {
  const char* name;
  bool empty_trash_on_quit;
};

class ShutdownOrderTest : public ProgramStateTest, public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(ShutdownOrderTest, RunsTheWindowStepsAroundTheReleaseAndEmptiesTheTrashLast) {
  Seed(Mailbox("Inbox"), {"TW35Msg_1"}, false);
  // TW35Msg_1 is a key in both mailboxes, so the check on the Inbox at the end also shows that
  // emptying the Trash removes nothing elsewhere.
  Seed(Mailbox("Trash"), {"TW35Msg_1", "TW35Msg_2"}, true);
  OptionsFile().WriteBool("Options", "EmptyTrashOnQuit", GetParam().empty_trash_on_quit);
  ProgramState state(data_);
  state.BuildFolderTree();
  // The Inbox stays open as the current mailbox, which gives the first window step one open
  // mailbox to find.
  ASSERT_TRUE(data_.OpenCurrentMailbox(Mailbox("Inbox")));
  // An unread count above zero is what makes shutdown store the Inbox as bold.
  state.SetUnreadCount(Mailbox("Inbox"), 1);

  std::vector<std::string> steps;
  ProgramState::ShutdownSteps window;
  // Each step records what it sees at the moment it runs. The order of the shutdown is read from
  // these notes, as the end state alone would not show it.
  window.before_mailboxes_close = [&] {
    steps.push_back("first: " + std::to_string(data_.OpenMailboxCount()) + " open");
  };
  window.after_bolded_folders = [&] {
    bool bolded = OptionsFile().ReadBool("BoldedFolders", Mailbox("Inbox"), false);
    steps.push_back("last: " + std::to_string(data_.OpenMailboxCount()) + " open, Inbox " +
                    (bolded ? "bold" : "not bold") + ", Trash holds " +
                    std::to_string(KeysInFile(Mailbox("Trash")).size()));
  };
  EXPECT_EQ(state.Shutdown(window, nullptr), ProgramState::ShutdownResult::kDone);
  // At the last step the mailboxes are closed and the bold folders stored, yet the Trash still
  // holds both messages even when it is to be emptied. The emptying therefore comes after that
  // step.
  EXPECT_THAT(steps, ElementsAre("first: 1 open", "last: 0 open, Inbox bold, Trash holds 2"));
  EXPECT_EQ(KeysInFile(Mailbox("Trash")).size(), GetParam().empty_trash_on_quit ? 0u : 2u);
  EXPECT_THAT(KeysInFile(Mailbox("Inbox")), ElementsAre("TW35Msg_1"));
  EXPECT_THAT(prompt_.asked, IsEmpty());  // the Trash is emptied without a question
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  EXPECT_TRUE(state.HasShutDown());
  // A second call reports that the work is done and runs neither window step again, so steps keeps
  // its two entries.
  EXPECT_EQ(state.Shutdown(window, nullptr), ProgramState::ShutdownResult::kAlreadyDone);
  EXPECT_EQ(steps.size(), 2u);
}

// The last argument turns the name of each case into the ending of its test name, Off or On.
INSTANTIATE_TEST_SUITE_P(EmptyTrashOnQuit, ShutdownOrderTest,
                         ::testing::Values(ShutdownCase{"Off", false}, ShutdownCase{"On", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramStateTest, ShutdownAskedDuringAnOperationWaitsForItThenRunsOnce) {
  Seed(Mailbox("Trash"), {"TW35Msg_1"}, true);
  OptionsFile().WriteBool("Options", "EmptyTrashOnQuit", true);
  ProgramState state(data_);
  state.BuildFolderTree();
  ASSERT_TRUE(data_.OpenCurrentMailbox(Mailbox("Trash")));

  int window_steps = 0;
  int retries = 0;
  ProgramState::ShutdownSteps window;
  window.before_mailboxes_close = [&] { ++window_steps; };
  // The retry passes itself on, so a shutdown that is still refused could be deferred again. It
  // refers to itself, the state and the counters by reference, so they must outlive any queued
  // call.
  std::function<void()> retry = [&] {
    ++retries;
    state.Shutdown(window, retry);
  };
  {
    // The hold lasts until the end of this block. Until then Shutdown must not touch the
    // mailboxes, and the Trash stays the current one.
    TDataMain::BusyHold operation(data_);
    EXPECT_EQ(state.Shutdown(window, retry), ProgramState::ShutdownResult::kDeferred);
    EXPECT_EQ(state.Shutdown(window, retry), ProgramState::ShutdownResult::kDeferred);  // asked again: one retry
    CurrentEventLoop().ProcessPendingEvents();  // still inside the operation: nothing happens
    EXPECT_EQ(window_steps, 0);
    EXPECT_FALSE(state.HasShutDown());
    EXPECT_EQ(data_.CurrentMailboxFile(), Mailbox("Trash"));
  }
  // The hold is gone, so running the loop lets the queued retry finish the shutdown. The cast is
  // unchecked and relies on the current loop being a PlainEventLoop, the type through which
  // RunUntil is called.
  static_cast<PlainEventLoop&>(CurrentEventLoop()).RunUntil([&] { return state.HasShutDown(); });
  // Two requests were deferred but only one retry was queued, and that retry ran the window step
  // once.
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(window_steps, 1);
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  EXPECT_THAT(KeysInFile(Mailbox("Trash")), IsEmpty());
}

TEST_F(ProgramStateTest, ARetryQueuedByAStateThatIsGoneDoesNotRun) {
  bool retried = false;
  {
    ProgramState state(data_);
    // Declared after state, so it is destroyed first: the mailboxes are already free when the
    // state goes. Only the end of the state can then be what keeps the retry from running.
    TDataMain::BusyHold operation(data_);
    EXPECT_EQ(state.Shutdown({}, [&] { retried = true; }), ProgramState::ShutdownResult::kDeferred);
  }
  // The condition is never true, so the loop is not stopped early and a retry still in the queue
  // would get its turn.
  static_cast<PlainEventLoop&>(CurrentEventLoop()).RunUntil([] { return false; });
  EXPECT_FALSE(retried);
  EXPECT_EQ(data_.Tree(), nullptr);  // the state took its tree back with it
}

}  // namespace
}  // namespace tw
