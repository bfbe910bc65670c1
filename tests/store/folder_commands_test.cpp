/*
 * Runs FolderCommands against real mailbox files in the fixture's mail root and checks three
 * things: what is on disk, what the tree holds, and what was reported to errors_ or asked through
 * prompt_. SetUp lays out Work.FLD/Lists.twm and Box.twm, and commands_ works on the same tree_
 * and data_ that the tests inspect. Answers and passwords have to be queued on prompt_ before the
 * command that uses them. Checks on file contents usually close or release the mailboxes first, so
 * that they see what a close leaves on disk. The parameterized suite and the last test start
 * commands from inside a CompressAll progress callback, where the mailbox being compressed must
 * stay untouched.
 */
#include "store/folder_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "store_fixture.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::StoreFixture;

// Searches direct children only and compares captions exactly, case included. The node still owns
// the result, so the pointer is good only while that child stays in the tree.
FolderNode* Child(const FolderNode& node, const std::string& caption) {
  for (const auto& child : node.Children())
    if (child->caption == caption) return child.get();
  return nullptr;
}

class FolderCommandsTest : public StoreFixture {
 protected:
  // The base set-up comes first because the paths below build on mail_root_. The files are created
  // before BuildTree so that the scan gives them nodes.
  void SetUp() override {
    StoreFixture::SetUp();
    CreateDirectories(mail_root_ + "Work.FLD");
    CreateEmptyMailbox(mail_root_ + "Work.FLD/Lists.twm");
    CreateEmptyMailbox(mail_root_ + "Box.twm");
    BuildTree();
  }
  FolderNode& Root() { return *tree_.Root(); }
  // These accessors search by caption on every call and dereference the result unchecked. After a
  // successful rename or delete the old caption finds nothing, so tests that go on using a node
  // take a reference beforehand or search with Child.
  FolderNode& Work() { return *Child(Root(), "Work"); }
  FolderNode& Box() { return *Child(Root(), "Box"); }
  FolderNode& Lists() { return *Child(Work(), "Lists"); }
  void Answer(PromptAnswer answer) { prompt_.answers.push_back(answer); }

  // Holds on to the fixture's tree and data. As a member of the derived class it is built after
  // them and destroyed before them.
  FolderCommands commands_{tree_, data_};
};

TEST_F(FolderCommandsTest, NewFolderAndMailboxGoUnderTheSelectedFolder) {
  // The trailing slash is dropped from the name: "Projects/" gives the caption "Projects" and the
  // directory "Projects.FLD/".
  FolderNode* folder = commands_.NewFolder(&Work(), "Projects/");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->caption, "Projects");
  EXPECT_EQ(folder->info.path, mail_root_ + "Work.FLD/Projects.FLD/");
  EXPECT_TRUE(DirectoryExists(folder->info.path));

  // With a mailbox selected, the new one goes beside it.
  FolderNode* mailbox = commands_.NewMailbox(&Lists(), "Friends");
  ASSERT_NE(mailbox, nullptr);
  EXPECT_EQ(mailbox->Parent(), &Work());
  EXPECT_EQ(mailbox->image, FolderImage::kMailbox);
  EXPECT_TRUE(FileExists(mail_root_ + "Work.FLD/Friends.twm"));
  // The new mailbox must also be in the path map, not just among its parent's children.
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "Work.FLD/Friends.twm"), mailbox);

  // With nothing selected, the root takes the new mailbox.
  FolderNode* top = commands_.NewMailbox(nullptr, "Top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Parent(), &Root());
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(FolderCommandsTest, RefusesNamesThatLeaveTheFolderOrAreTaken) {
  // The names fall into three groups: empty or dots, those with a separator, and those already
  // taken. "box" belongs to the last because it differs from the existing Box only in case.
  const char* names[] = {"", "..", ".", "../Escaped", "a/b", "Inbox", "box"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // Cleared on each pass so that the count of one below belongs to this name alone.
    errors_.errors.clear();
    EXPECT_EQ(commands_.NewMailbox(&Root(), name), nullptr);
    EXPECT_EQ(errors_.errors.size(), 1u);
  }
  EXPECT_EQ(commands_.NewFolder(&Root(), "Work"), nullptr);  // the directory exists
  // A name that climbs out by way of an inner component is refused as well, not just one that
  // starts with dots.
  EXPECT_EQ(commands_.NewFolder(&Root(), "x/../../y"), nullptr);
  EXPECT_FALSE(FileExists(home_.Path() + "/Escaped.twm"));
  EXPECT_EQ(Work().Children().size(), 1u);
}

TEST_F(FolderCommandsTest, RenameMovesTheMailboxFileAndItsMapEntry) {
  // Box is made the current mailbox so that the rename has to deal with an open file holding a
  // fresh message.
  ASSERT_TRUE(data_.OpenCurrentMailbox(Box().info.path));
  std::string key;
  ASSERT_TRUE(data_.AddMessage(*data_.CurrentMailbox(), Message("kept", true), "TW35Msg_1", key));
  // The reference is taken before the rename and used after it: the same node object is kept and
  // only its caption, path and map entry change.
  FolderNode& box = Box();
  ASSERT_TRUE(commands_.Rename(box, "Renamed"));
  EXPECT_EQ(box.caption, "Renamed");
  EXPECT_EQ(box.info.path, mail_root_ + "Renamed.twm");
  EXPECT_FALSE(FileExists(mail_root_ + "Box.twm"));
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "Renamed.twm"), &box);
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "Box.twm"), nullptr);
  // The folder-change action lists it again under its new name.
  EXPECT_EQ(data_.CurrentMailboxFile(), mail_root_ + "Renamed.twm");
  // Closed before the keys are read, so the check sees the renamed file on disk and not the state
  // of an open mailbox.
  data_.CloseCurrentMailbox();
  EXPECT_THAT(KeysInFile(mail_root_ + "Renamed.twm"), ElementsAre("TW35Msg_1"));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(FolderCommandsTest, RenameNeverReplacesAnotherMailbox) {
  Seed(mail_root_ + "Box.twm", {"TW35Msg_1"});
  Seed(mail_root_ + "Other.twm", {"TW35Msg_2"});
  // Other.twm was created after SetUp built the tree, so a rescan is needed to give it a node.
  tree_.BuildFolderTree();
  FolderNode& box = Box();
  EXPECT_FALSE(commands_.Rename(box, "Other"));
  // A refused rename leaves the caption alone, and the differing keys below show that neither file
  // was overwritten by the other.
  EXPECT_EQ(box.caption, "Box");
  EXPECT_EQ(errors_.errors.size(), 1u);
  EXPECT_THAT(KeysInFile(mail_root_ + "Other.twm"), ElementsAre("TW35Msg_2"));
  EXPECT_THAT(KeysInFile(mail_root_ + "Box.twm"), ElementsAre("TW35Msg_1"));
}

TEST_F(FolderCommandsTest, OnlyFoldersAndOrdinaryMailboxesCanBeRenamedOrDeleted) {
  EXPECT_FALSE(FolderCommands::CanRename(Root()));
  EXPECT_FALSE(FolderCommands::CanDeleteFolder(Root()));
  // The special mailboxes are tried both through the static checks and through the commands
  // themselves, so a caller that skips CanRename or CanDeleteMailbox is still refused.
  for (FolderImage image : {FolderImage::kInbox, FolderImage::kUnsent, FolderImage::kSentItems,
                            FolderImage::kUnfinished, FolderImage::kTrash}) {
    FolderNode& special = *tree_.SpecialNode(image);
    EXPECT_FALSE(FolderCommands::CanRename(special));
    EXPECT_FALSE(FolderCommands::CanDeleteMailbox(special));
    EXPECT_FALSE(commands_.Rename(special, "Other"));
    EXPECT_FALSE(commands_.DeleteMailbox(special));
  }
  EXPECT_TRUE(FolderCommands::CanRename(Work()));
  EXPECT_TRUE(FolderCommands::CanRename(Box()));
  EXPECT_TRUE(FolderCommands::CanDeleteMailbox(Box()));
  // A folder can be renamed but is not a mailbox, so the mailbox delete check turns it down.
  EXPECT_FALSE(FolderCommands::CanDeleteMailbox(Work()));
  // The refusals come before any confirmation, which is why no answers are queued here.
  EXPECT_THAT(prompt_.asked, IsEmpty());
}

TEST_F(FolderCommandsTest, RenamingAFolderMovesEverythingBelowAtOnce) {
  CreateDirectories(mail_root_ + "Work.FLD/Sub.FLD");
  CreateEmptyMailbox(mail_root_ + "Work.FLD/Sub.FLD/Deep.twm");
  // Picks up Sub and Deep, which were added after SetUp.
  tree_.BuildFolderTree();
  FolderNode& work = Work();
  ASSERT_TRUE(commands_.Rename(work, "Job"));
  EXPECT_EQ(work.info.path, mail_root_ + "Job.FLD/");
  EXPECT_TRUE(DirectoryExists(mail_root_ + "Job.FLD"));
  // Deep lies two levels below the renamed folder, so finding it by its new path shows that map
  // entries are rewritten for the whole subtree and not just for direct children.
  FolderNode* deep = tree_.FindMailboxNode(mail_root_ + "Job.FLD/Sub.FLD/Deep.twm");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(Child(work, "Sub")->info.path, mail_root_ + "Job.FLD/Sub.FLD/");
  // The moved mailbox opens where it now is.
  TQDB* database = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(deep->info.path, "x", database));
  data_.ReleaseMailbox(database);
  // Checked after the open and release above, so a mailbox that still used its old path and
  // recreated the directory would be noticed.
  EXPECT_FALSE(DirectoryExists(mail_root_ + "Work.FLD"));
}

TEST_F(FolderCommandsTest, RenamingTheFolderOfTheShownMailboxKeepsItsNewMessages) {
  ASSERT_TRUE(data_.OpenCurrentMailbox(Lists().info.path));
  std::string key;
  // The message goes into the open mailbox just before its folder moves, so a later save has to
  // follow the file to its new directory.
  ASSERT_TRUE(data_.AddMessage(*data_.CurrentMailbox(), Message("fresh", false), "TW35Msg_1", key));
  ASSERT_TRUE(commands_.Rename(Work(), "Job"));
  // Releasing the mailboxes gets pending changes to disk. Had one kept its old path, the key would
  // be missing from Job.FLD or Work.FLD would be back.
  data_.ReleaseAllMailboxes();
  EXPECT_THAT(KeysInFile(mail_root_ + "Job.FLD/Lists.twm"), ElementsAre("TW35Msg_1"));
  EXPECT_FALSE(DirectoryExists(mail_root_ + "Work.FLD"));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(FolderCommandsTest, AMailboxInUseElsewhereIsNeitherRenamedNorMoved) {
  TQDB* held = nullptr;
  // This open is separate from the current mailbox, so the commands cannot simply close it and
  // carry on.
  ASSERT_TRUE(data_.OpenMailbox(Lists().info.path, "GetMailWindow", held));
  // Renaming Work would move Lists.twm along with it, so a hold on the mailbox blocks its folder
  // too.
  EXPECT_FALSE(commands_.Rename(Work(), "Job"));
  EXPECT_FALSE(commands_.MoveMailbox(Lists(), Root()));
  // One error for each of the two refused commands.
  EXPECT_EQ(errors_.errors.size(), 2u);
  EXPECT_TRUE(FileExists(mail_root_ + "Work.FLD/Lists.twm"));
  EXPECT_EQ(Work().caption, "Work");
  // The test took this hold itself and has to give it back.
  data_.ReleaseMailbox(held);
}

TEST_F(FolderCommandsTest, DeleteMailboxAsksAndRemovesFileAndNode) {
  Answer(PromptAnswer::kNo);
  EXPECT_FALSE(commands_.DeleteMailbox(Box()));
  EXPECT_TRUE(FileExists(mail_root_ + "Box.twm"));
  EXPECT_THAT(prompt_.asked, ElementsAre("Delete confirmation: Are you certain you wish to permanently erase 'Box'?"));

  // The second attempt deletes the mailbox that is currently shown, so the command must also let
  // go of it.
  ASSERT_TRUE(data_.OpenCurrentMailbox(mail_root_ + "Box.twm"));
  Answer(PromptAnswer::kYes);
  EXPECT_TRUE(commands_.DeleteMailbox(Box()));
  // Searched with Child because Box() would dereference a null pointer once the node is gone.
  EXPECT_EQ(Child(Root(), "Box"), nullptr);
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "Box.twm"), nullptr);
  EXPECT_EQ(data_.CurrentMailbox(), nullptr);
  // A mailbox still waiting to close could write its file back, so the file's absence is checked
  // only after everything is released.
  data_.ReleaseAllMailboxes();
  EXPECT_FALSE(FileExists(mail_root_ + "Box.twm"));
}

TEST_F(FolderCommandsTest, AFolderWithASubfolderIsNotDeleted) {
  ASSERT_NE(commands_.NewFolder(&Work(), "Sub"), nullptr);
  // With a yes in the queue, the refusal can only come from the subfolder and not from a missing
  // confirmation.
  Answer(PromptAnswer::kYes);
  EXPECT_FALSE(commands_.DeleteFolder(Work()));
  EXPECT_THAT(errors_.errors, ElementsAre(kFolderHasSubfoldersText));
  EXPECT_TRUE(FileExists(mail_root_ + "Work.FLD/Lists.twm"));
  EXPECT_NE(tree_.FindMailboxNode(mail_root_ + "Work.FLD/Lists.twm"), nullptr);
}

TEST_F(FolderCommandsTest, DeletingTheFolderOfTheShownMailboxLeavesNothingBehind) {
  ASSERT_TRUE(data_.OpenCurrentMailbox(mail_root_ + "Work.FLD/Lists.twm"));
  std::string key;
  // Leaves an unsaved change in the open mailbox. Deleting the folder has to drop it, since saving
  // it later would bring the file back.
  ASSERT_TRUE(data_.AddMessage(*data_.CurrentMailbox(), Message("doomed", false), "", key));
  Answer(PromptAnswer::kYes);
  ASSERT_TRUE(commands_.DeleteFolder(Work()));
  EXPECT_THAT(prompt_.asked,
              ElementsAre("DELETE confirmation: Are you certain you wish to PERMANENTLY DELETE the folder and all its "
                          "mailboxes?"));
  EXPECT_EQ(data_.CurrentMailbox(), nullptr);
  EXPECT_EQ(Child(Root(), "Work"), nullptr);
  // Gives any late close its chance to write before the directory is checked.
  data_.ReleaseAllMailboxes();
  EXPECT_FALSE(DirectoryExists(mail_root_ + "Work.FLD"));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

// A crash leaves hidden working files beside the mailboxes; they neither
// count as subfolders nor keep the folder from going.
TEST_F(FolderCommandsTest, WorkingFilesLeftByACrashGoWithTheFolder) {
  testing::WriteTestFile(mail_root_ + "Work.FLD/.QDBab12cd", "working data");
  testing::WriteTestFile(mail_root_ + "Work.FLD/.QIXab12cd", "working index");
  BuildTree();
  // Confirms the starting point: Lists is the sole child, so the hidden files were given no nodes.
  ASSERT_EQ(Work().Children().size(), 1u);
  Answer(PromptAnswer::kYes);
  ASSERT_TRUE(commands_.DeleteFolder(Work()));
  EXPECT_FALSE(DirectoryExists(mail_root_ + "Work.FLD"));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(FolderCommandsTest, AFolderThatWillNotGoAwayKeepsItsNode) {
  // A file that is not a mailbox stays in the directory and keeps it from being removed.
  testing::WriteTestFile(mail_root_ + "Work.FLD/readme.txt", "not a mailbox");
  Answer(PromptAnswer::kYes);
  EXPECT_FALSE(commands_.DeleteFolder(Work()));
  EXPECT_THAT(errors_.errors, ElementsAre(kFolderNotRemovedText));
  // The delete stops halfway here. The mailbox file and its node are gone, but the folder keeps
  // its node because its directory still exists.
  EXPECT_NE(Child(Root(), "Work"), nullptr);
  EXPECT_FALSE(FileExists(mail_root_ + "Work.FLD/Lists.twm"));
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "Work.FLD/Lists.twm"), nullptr);
}

TEST_F(FolderCommandsTest, DragAndDropAcceptsOnlyOrdinaryMailboxesOntoOtherFolders) {
  FolderNode& inbox = *tree_.SpecialNode(FolderImage::kInbox);
  // A drop needs an ordinary mailbox as the source and, as the target, a folder or the root that
  // is not already its parent. So Lists may go to the root but not to Work, while Box may go to
  // Work but not to the root.
  struct DropCase {
    const char* name;
    FolderNode* dragged;
    FolderNode* target;
    bool accepted;
  } cases[] = {
      {"mailbox onto a folder", &Box(), &Work(), true},
      {"mailbox onto its own parent", &Box(), &Root(), false},
      {"nested mailbox onto the root", &Lists(), &Root(), true},
      {"nested mailbox onto its folder", &Lists(), &Work(), false},
      {"mailbox onto a mailbox", &Box(), &Lists(), false},
      {"special mailbox", &inbox, &Work(), false},
      {"folder", &Work(), &Root(), false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FolderCommands::AcceptsDrop(*c.dragged, *c.target), c.accepted);
  }
  // The command applies the same rule by itself, so a move into the present parent fails and
  // leaves the file in place.
  EXPECT_FALSE(commands_.MoveMailbox(Box(), Root()));
  EXPECT_TRUE(FileExists(mail_root_ + "Box.twm"));
}

TEST_F(FolderCommandsTest, MovingAMailboxMovesItsFileAndNode) {
  // The node is moved under its new parent rather than recreated, so this reference stays valid
  // and the map must return the same address.
  FolderNode& box = Box();
  ASSERT_TRUE(commands_.MoveMailbox(box, Work()));
  EXPECT_EQ(box.Parent(), &Work());
  EXPECT_EQ(box.info.path, mail_root_ + "Work.FLD/Box.twm");
  EXPECT_TRUE(FileExists(mail_root_ + "Work.FLD/Box.twm"));
  EXPECT_FALSE(FileExists(mail_root_ + "Box.twm"));
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "Work.FLD/Box.twm"), &box);

  // A mailbox of the same name in the target stays as it is.
  Seed(mail_root_ + "Lists.twm", {"TW35Msg_1"});
  // After the rescan there are two mailboxes called Lists, one under the root and one under Work.
  // Lists() searches through Work, so it returns the nested one.
  tree_.BuildFolderTree();
  EXPECT_FALSE(commands_.MoveMailbox(Lists(), Root()));
  EXPECT_THAT(KeysInFile(mail_root_ + "Lists.twm"), ElementsAre("TW35Msg_1"));
  EXPECT_EQ(Lists().Parent(), &Work());
  EXPECT_EQ(errors_.errors.size(), 1u);
}

TEST_F(FolderCommandsTest, EmptyTrashAsksUntilToldNotTo) {
  std::string trash = mail_root_ + "Trash.twm";
  Seed(trash, {"TW35Msg_1", "TW35Msg_2"});
  IniFile options(AppLocations().options_file);

  // Stands for the user choosing not to be asked again. It is combined with a no to show that the
  // choice is stored even when the command is declined.
  prompt_.opt_out = true;
  Answer(PromptAnswer::kNo);
  EXPECT_FALSE(commands_.EmptyTrash(true));
  EXPECT_THAT(prompt_.asked, ElementsAre("Empty trash: Are you sure you want to empty the trash folder, deleting all "
                                         "messages in it?"));
  // The stored "0" is what lets the next call go ahead without a question.
  EXPECT_EQ(options.ReadString("Options", "TrashPrompt", ""), "0");
  EXPECT_EQ(KeysInFile(trash).size(), 2u);

  EXPECT_TRUE(commands_.EmptyTrash(true));  // no longer asks
  EXPECT_EQ(prompt_.asked.size(), 1u);
  EXPECT_THAT(KeysInFile(trash), IsEmpty());
  EXPECT_EQ(Unread(trash), 0);
  // The trash was opened just for emptying and must not stay open afterwards.
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
}

TEST_F(FolderCommandsTest, CurrentMailboxCommandsEmptyCompressAndProtect) {
  std::string box = mail_root_ + "Box.twm";
  Seed(box, {"TW35Msg_1", "TW35Msg_2"});
  EXPECT_FALSE(commands_.EmptyCurrentMailbox());  // nothing shown
  ASSERT_TRUE(data_.OpenCurrentMailbox(box));
  EXPECT_TRUE(commands_.CompressCurrentMailbox());

  Answer(PromptAnswer::kNo);
  EXPECT_FALSE(commands_.EmptyCurrentMailbox());
  EXPECT_EQ(data_.CurrentMailbox()->Count(), 2);
  EXPECT_EQ(prompt_.asked.back(), "Empty Mailbox confirmation: Are you certain you wish to empty this mailbox?");

  // Setting a password asks for one, so it has to be waiting in the queue.
  prompt_.passwords.push_back("pw");
  ASSERT_TRUE(commands_.ProtectCurrentMailbox());
  EXPECT_EQ(prompt_.asked.back(), "Password required: Password-protected folder");
  data_.CloseCurrentMailbox();
  // The mailbox is now protected, and opening it again uses up a second password.
  prompt_.passwords.push_back("pw");
  ASSERT_TRUE(data_.OpenCurrentMailbox(box));
  EXPECT_EQ(data_.CurrentMailbox()->Count(), 2);
  EXPECT_TRUE(commands_.RemoveProtection());
  data_.CloseCurrentMailbox();
  ASSERT_TRUE(data_.OpenCurrentMailbox(box));  // no password asked now
  // Two passwords were queued, one for protecting and one for reopening, and both have been used.
  EXPECT_THAT(prompt_.passwords, IsEmpty());

  Answer(PromptAnswer::kYes);
  EXPECT_TRUE(commands_.EmptyCurrentMailbox());
  EXPECT_EQ(data_.CurrentMailbox()->Count(), 0);
  // The list covers the whole test, so emptying the mailbox is the one step that notified the
  // view.
  EXPECT_THAT(view_.events, ElementsAre("cleared", "counts"));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

// Long passes run window events, so a command may arrive from inside a pass on
// the very mailbox it would close, rewrite or move.
class BusyMailboxCommandTest;

// One row of the parameterized test below: a command to start while the named mailbox is in the
// middle of a pass.
struct BusyCommand {
  const char* name;
  const char* mailbox;  // the mailbox under the pass, below the mail root
  // Returns the command's own result. The test object is passed in so that nodes are looked up
  // when the command runs, as no tree exists yet when the rows are created.
  std::function<bool(FolderCommands&, BusyMailboxCommandTest&)> run;
};

// The public wrappers are needed because the row lambdas are not members and cannot reach the
// protected Work() and Root(). NodeOf dereferences its result unchecked, so the path must belong
// to a mailbox in the tree.
class BusyMailboxCommandTest : public FolderCommandsTest, public ::testing::WithParamInterface<BusyCommand> {
 public:
  FolderNode& NodeOf(const std::string& relative) { return *tree_.FindMailboxNode(mail_root_ + relative); }
  FolderNode& WorkFolder() { return Work(); }
  FolderNode& RootFolder() { return Root(); }
};

TEST_P(BusyMailboxCommandTest, IsRefusedWithAReasonAndTouchesNothing) {
  const BusyCommand& command = GetParam();
  std::string path = mail_root_ + command.mailbox;
  Seed(path, {"TW35Msg_1", "TW35Msg_2", "TW35Msg_3"});
  ASSERT_TRUE(data_.OpenCurrentMailbox(path));
  TQDB* busy = data_.CurrentMailbox();
  // Queued so that a command which wrongly got as far as asking would be told to go ahead, and the
  // checks below would catch the damage.
  prompt_.answers = {PromptAnswer::kYes, PromptAnswer::kYes};
  prompt_.passwords = {"secret"};
  bool ran = false;
  // Starts as true so that the expected false can only come from the command.
  bool result = true;
  busy->ProgressUpdate = [&](TQDB&, int, TProgressOrigin) {
    // Progress may be reported more than once in a pass. The guard runs the command a single time,
    // which keeps the error count at one.
    if (ran) return;
    ran = true;
    result = command.run(commands_, *this);
  };
  busy->CompressAll();
  // The callback refers to local variables of this test, so it is removed before a later pass
  // could call it.
  busy->ProgressUpdate = nullptr;
  ASSERT_TRUE(ran);
  EXPECT_FALSE(result);
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_THAT(errors_.errors[0], HasSubstr("is busy with a running operation"));
  EXPECT_THAT(prompt_.asked, IsEmpty());  // refused before asking anything
  EXPECT_EQ(data_.CurrentMailbox(), busy);
  // Catches a protect command that set the password in spite of its refusal.
  EXPECT_TRUE(busy->Password().empty());
  data_.ReleaseAllMailboxes();
  EXPECT_THAT(KeysInFile(path), ElementsAre("TW35Msg_1", "TW35Msg_2", "TW35Msg_3"));
  EXPECT_NE(tree_.FindMailboxNode(path), nullptr);
}

// Rows that name Lists cover commands on the mailbox itself and on its folder, since either would
// move or remove the file under the pass. EmptyTrash acts on the trash whatever is shown, so its
// row runs the pass there. The row name becomes part of the test name, where GoogleTest accepts
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, BusyMailboxCommandTest,
    ::testing::Values(
        BusyCommand{"Compress", "Work.FLD/Lists.twm", [](FolderCommands& c, auto&) { return c.CompressCurrentMailbox(); }},
        BusyCommand{"Empty", "Work.FLD/Lists.twm", [](FolderCommands& c, auto&) { return c.EmptyCurrentMailbox(); }},
        BusyCommand{"Protect", "Work.FLD/Lists.twm", [](FolderCommands& c, auto&) { return c.ProtectCurrentMailbox(); }},
        BusyCommand{"RemoveProtection", "Work.FLD/Lists.twm",
                    [](FolderCommands& c, auto&) { return c.RemoveProtection(); }},
        BusyCommand{"Rename", "Work.FLD/Lists.twm",
                    [](FolderCommands& c, BusyMailboxCommandTest& t) {
                      return c.Rename(t.NodeOf("Work.FLD/Lists.twm"), "Old");
                    }},
        BusyCommand{"RenameItsFolder", "Work.FLD/Lists.twm",
                    [](FolderCommands& c, BusyMailboxCommandTest& t) { return c.Rename(t.WorkFolder(), "Job"); }},
        BusyCommand{"DeleteMailbox", "Work.FLD/Lists.twm",
                    [](FolderCommands& c, BusyMailboxCommandTest& t) {
                      return c.DeleteMailbox(t.NodeOf("Work.FLD/Lists.twm"));
                    }},
        BusyCommand{"DeleteItsFolder", "Work.FLD/Lists.twm",
                    [](FolderCommands& c, BusyMailboxCommandTest& t) { return c.DeleteFolder(t.WorkFolder()); }},
        BusyCommand{"MoveByDrag", "Work.FLD/Lists.twm",
                    [](FolderCommands& c, BusyMailboxCommandTest& t) {
                      return c.MoveMailbox(t.NodeOf("Work.FLD/Lists.twm"), t.RootFolder());
                    }},
        BusyCommand{"EmptyTrash", "Trash.twm", [](FolderCommands& c, auto&) { return c.EmptyTrash(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderCommandsTest, AMailboxNoOperationUsesCanBeRenamedDuringAnotherOnesPass) {
  std::string lists = mail_root_ + "Work.FLD/Lists.twm";
  Seed(lists, {"TW35Msg_1", "TW35Msg_2", "TW35Msg_3"});
  // The pass runs on Lists while the command goes to Box, which nothing is using.
  ASSERT_TRUE(data_.OpenCurrentMailbox(lists));
  TQDB* busy = data_.CurrentMailbox();
  bool renamed = false;
  busy->ProgressUpdate = [&](TQDB&, int, TProgressOrigin) {
    // Once the rename has succeeded it must not be tried again, because Box() would no longer find
    // its node.
    if (!renamed) renamed = commands_.Rename(Box(), "Crate");
  };
  busy->CompressAll();  // still alive though the rename let go of it
  busy->ProgressUpdate = nullptr;
  EXPECT_TRUE(renamed);
  EXPECT_TRUE(FileExists(mail_root_ + "Crate.twm"));
  // Renaming Box makes it the current mailbox, which pushes out Lists in the middle of its pass.
  EXPECT_EQ(data_.CurrentMailboxFile(), mail_root_ + "Crate.twm");
  // Lists cannot be closed while its pass is running, so the close is put off and carried out by
  // FinishPendingCloses. The busy pointer must not be used after that call.
  EXPECT_TRUE(data_.IsClosePending(lists));
  data_.FinishPendingCloses();
  EXPECT_FALSE(data_.IsOpenAt(lists));
  EXPECT_THAT(KeysInFile(lists), ElementsAre("TW35Msg_1", "TW35Msg_2", "TW35Msg_3"));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

}  // namespace
}  // namespace tw
