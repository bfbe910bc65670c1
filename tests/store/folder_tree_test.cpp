/*
 * Checks how FolderTree turns the directories and files below the mail root into nodes, and how it
 * keeps its path map, unread marks and order up to date. Tests usually create their files first
 * and then call BuildTree, because the scan picks up what is on disk at that moment. Nodes are
 * then reached either by caption, through the children, or by path, through FindMailboxNode, and
 * the two routes must agree. Unread marks pass through the BoldedFolders section of the options
 * file, and a recording listener captures the notifications.
 */
#include "store/folder_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "store_fixture.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::StoreFixture;

// Turns each notification into a short string, in order of arrival. Captions are copied, so the
// record does not depend on the nodes staying alive.
class RecordingTreeListener : public FolderTreeListener {
 public:
  void StructureChanged() override { events.push_back("structure"); }
  void NodeChanged(const FolderNode& node) override { events.push_back("changed " + node.caption); }
  void ShowNode(const FolderNode& node) override { events.push_back("show " + node.caption); }
  std::vector<std::string> events;
};

// Keeps the children in tree order, so comparing with ElementsAre checks the sorting as well as
// the contents.
std::vector<std::string> Captions(const FolderNode& node) {
  std::vector<std::string> captions;
  for (const auto& child : node.Children()) captions.push_back(child->caption);
  return captions;
}

const FolderNode* Child(const FolderNode& node, const std::string& caption) {
  for (const auto& child : node.Children())
    if (child->caption == caption) return child.get();
  return nullptr;
}

class FolderTreeTest : public StoreFixture {
 protected:
  // Creates missing parent directories too, so one call can set up a nested path. The content is
  // no real mailbox, which is enough here because the scan goes by names.
  void MakeFile(const std::string& relative) {
    CreateDirectories(DirectoryOf(mail_root_ + relative));
    testing::WriteTestFile(mail_root_ + relative, "x");
  }
  void MakeDirectory(const std::string& relative) { CreateDirectories(mail_root_ + relative); }
};

TEST_F(FolderTreeTest, AnEmptyMailRootShowsTheRootAndTheFiveSpecialMailboxes) {
  BuildTree();
  const FolderNode& root = *tree_.Root();
  EXPECT_EQ(root.caption, "Tidewing Mail");
  EXPECT_EQ(root.image, FolderImage::kRoot);
  EXPECT_EQ(root.info.path, mail_root_);
  EXPECT_THAT(Captions(root), ElementsAre("Inbox", "Sent Items", "Trash", "Unfinished", "Unsent"));
  struct Special {
    FolderImage image;
    const char* file;
  } specials[] = {{FolderImage::kInbox, "Inbox.twm"},
                  {FolderImage::kUnsent, "Unsent.twm"},
                  {FolderImage::kSentItems, "Sent Items.twm"},
                  {FolderImage::kUnfinished, "Unfinished.twm"},
                  {FolderImage::kTrash, "Trash.twm"}};
  for (const Special& special : specials) {
    SCOPED_TRACE(special.file);
    FolderNode* node = tree_.SpecialNode(special.image);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->info.path, mail_root_ + special.file);
    EXPECT_EQ(node->info.kind, FolderKind::kMailbox);
    EXPECT_FALSE(node->IsBold());
    EXPECT_EQ(tree_.FindMailboxNode(node->info.path), node);
    // The special mailboxes get nodes even without files, and building the tree does not create
    // those files.
    EXPECT_FALSE(FileExists(node->info.path));
  }
}

TEST_F(FolderTreeTest, ShowsFoldersAndMailboxesByTheirEndings) {
  MakeFile("Inbox.twm");  // the special one, not a second node
  MakeFile("Lists.twm");
  MakeFile("notes.txt");
  // Just the last ending is removed, so this one is shown as "a.b".
  MakeFile("a.b.twm");
  // Endings are matched with their case, so "upper.TWM" and "lower.fld" are both left out.
  MakeFile("upper.TWM");
  MakeDirectory("Plain");
  MakeDirectory("lower.fld");
  // The ending must suit the kind of entry: a directory named like a mailbox is skipped, and so is
  // the plain file "File.FLD" below.
  MakeDirectory("Dir.twm");
  MakeFile("Work.FLD/Inbox.twm");
  MakeFile("Work.FLD/Deep.FLD/Deeper.FLD/Old.twm");
  MakeFile("Work.FLD/File.FLD");
  MakeFile(".QDBab12cd");  // an open mailbox's hidden working files
  MakeFile("Work.FLD/.QIXab12cd");
  BuildTree();

  const FolderNode& root = *tree_.Root();
  // Sorting ignores case and mixes folders with mailboxes. Compared byte by byte, "a.b" would come
  // after "Work".
  EXPECT_THAT(Captions(root), ElementsAre("a.b", "Inbox", "Lists", "Sent Items", "Trash", "Unfinished", "Unsent",
                                          "Work"));
  const FolderNode* work = Child(root, "Work");
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->image, FolderImage::kFolder);
  EXPECT_EQ(work->info.path, mail_root_ + "Work.FLD/");
  EXPECT_THAT(Captions(*work), ElementsAre("Deep", "Inbox"));

  // An Inbox is special only directly under the root; inside a folder the same name is an ordinary
  // mailbox.
  const FolderNode* inner_inbox = Child(*work, "Inbox");
  EXPECT_EQ(inner_inbox->image, FolderImage::kMailbox);
  EXPECT_EQ(inner_inbox->info.path, mail_root_ + "Work.FLD/Inbox.twm");
  EXPECT_FALSE(inner_inbox->IsSpecialMailbox());

  const FolderNode* deeper = Child(*Child(*work, "Deep"), "Deeper");
  ASSERT_NE(deeper, nullptr);
  const FolderNode* old = Child(*deeper, "Old");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "Work.FLD/Deep.FLD/Deeper.FLD/Old.twm"), old);
  // Five special mailboxes plus Lists, a.b, Work's Inbox and Old. The Inbox.twm in the root is
  // already among the five.
  EXPECT_EQ(tree_.MailboxNodes().size(), 5u + 4u);
}

TEST_F(FolderTreeTest, MailboxMapIgnoresCaseButPrefersTheExactPath) {
  // The two names differ only in case, so this test needs a file system that tells them apart.
  MakeFile("Box.twm");
  MakeFile("box.twm");
  BuildTree();
  FolderNode* upper = tree_.FindMailboxNode(mail_root_ + "Box.twm");
  FolderNode* lower = tree_.FindMailboxNode(mail_root_ + "box.twm");
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NE(upper, lower);
  EXPECT_EQ(upper->caption, "Box");
  // No path matches exactly here, so the lookup falls back to ignoring case.
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "INBOX.TWM"), tree_.SpecialNode(FolderImage::kInbox));
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "Nothing.twm"), nullptr);
}

TEST_F(FolderTreeTest, BoldedFoldersCarryTheUnreadMarkAcrossRuns) {
  MakeFile("Work.FLD/Lists.twm");
  MakeFile("Quiet.twm");
  IniFile options(AppLocations().options_file);
  options.WriteString("BoldedFolders", mail_root_ + "work.fld/lists.twm", "1");  // another case
  options.WriteString("BoldedFolders", mail_root_ + "Inbox.twm", "1");
  options.WriteString("BoldedFolders", mail_root_ + "Gone.twm", "1");
  RecordingTreeListener listener;
  // Set before the tree is built so that the events from restoring the marks are recorded too.
  tree_.SetListener(&listener);
  BuildTree();
  // The file stores only that something was unread, not how much, so a restored count starts at 1.
  EXPECT_EQ(Unread(mail_root_ + "Work.FLD/Lists.twm"), 1);
  EXPECT_EQ(Unread(mail_root_ + "Inbox.twm"), 1);
  EXPECT_EQ(Unread(mail_root_ + "Quiet.twm"), 0);
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "Gone.twm"), nullptr);
  EXPECT_THAT(listener.events, ::testing::Contains("show Lists"));

  // Taking 5 from a count of 1 stops at 0 instead of going negative.
  tree_.AdjustUnread(tree_.FindMailboxNode(mail_root_ + "Inbox.twm"), -5);
  tree_.AdjustUnread(tree_.FindMailboxNode(mail_root_ + "Quiet.twm"), 2);
  EXPECT_EQ(Unread(mail_root_ + "Inbox.twm"), 0);
  EXPECT_THAT(listener.events, ::testing::Contains("changed Quiet"));
  ASSERT_TRUE(tree_.SaveBoldedFolders());
  std::vector<std::string> saved = options.ReadSection("BoldedFolders");
  // Saving replaces the whole section: Inbox has dropped to 0 and Gone has no node, so both
  // entries disappear. Lists is written with the case of its real path, not the one it was read
  // with.
  EXPECT_THAT(saved, ::testing::UnorderedElementsAre(mail_root_ + "Work.FLD/Lists.twm", mail_root_ + "Quiet.twm"));
  // Quiet has two unread messages, yet the stored value is still the plain mark "1".
  EXPECT_EQ(options.ReadString("BoldedFolders", mail_root_ + "Quiet.twm", ""), "1");
  // The listener is a local variable and tree_ outlives it, so it is detached before it goes away.
  tree_.SetListener(nullptr);
}

TEST_F(FolderTreeTest, RelocatingAFolderMovesEveryPathBelowIt) {
  MakeFile("A.FLD/B.FLD/Box.twm");
  MakeFile("A.FLD/Top.twm");
  BuildTree();
  FolderNode* a = const_cast<FolderNode*>(Child(*tree_.Root(), "A"));
  // Nothing is renamed on disk in this test; the checks below concern the captions, paths and map
  // entries held by the tree.
  tree_.Relocate(*a, "Z", mail_root_ + "Z.FLD/");
  EXPECT_EQ(Child(*a, "B")->info.path, mail_root_ + "Z.FLD/B.FLD/");
  FolderNode* box = tree_.FindMailboxNode(mail_root_ + "Z.FLD/B.FLD/Box.twm");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->caption, "Box");
  EXPECT_EQ(tree_.FindMailboxNode(mail_root_ + "A.FLD/B.FLD/Box.twm"), nullptr);
  EXPECT_NE(tree_.FindMailboxNode(mail_root_ + "Z.FLD/Top.twm"), nullptr);
  // The renamed folder is also sorted again, moving from the front as "A" to the end as "Z".
  EXPECT_EQ(Captions(*tree_.Root()).back(), "Z");
}

TEST_F(FolderTreeTest, ALinkBackToAnOuterFolderDoesNotScanForever) {
  MakeDirectory("Loop.FLD");
  // The link has a folder ending and leads back to the mail root, so following it blindly would go
  // through Loop.FLD/Again.FLD/Loop.FLD without end.
  ASSERT_EQ(::symlink(mail_root_.c_str(), (mail_root_ + "Loop.FLD/Again.FLD").c_str()), 0);
  BuildTree();
  EXPECT_NE(Child(*tree_.Root(), "Loop"), nullptr);
  EXPECT_THAT(errors_.errors, IsEmpty());
}

}  // namespace
}  // namespace tw
