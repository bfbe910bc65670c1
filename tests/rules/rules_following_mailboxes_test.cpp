// The rules follow the folder tree's commands: renaming or moving a mailbox
// or folder rewrites both rules files, matching whole path components;
// deleting asks once, naming the rules that file there, then disables them.
#include "rules/rules_following_mailboxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "rules/incoming_rule_description.h"
#include "rules/incoming_rules.h"
#include "rules/outgoing_rules.h"
#include "rules/rule_description.h"
#include "rules_fixture.h"
#include "store/folder_commands.h"

namespace tw {
namespace {

using Paths = std::vector<std::string>;

// Looks at direct children only and returns nullptr if none has the caption. The pointer is
// borrowed from the node's own smart pointer and must not be deleted.
FolderNode* Child(const FolderNode& node, const std::string& caption) {
  for (const auto& child : node.Children())
    if (child->caption == caption) return child.get();
  return nullptr;
}

// Every rule names one of these, in this order, in both files.
const Paths kDestinations = {"Work.FLD/Boss.twm", "Work.FLD/Bossy.twm", "Work.FLD/Deep.FLD/Old.twm",
                             "Workshop.FLD/Tools.twm", "Box.twm"};

// Sets up five mailboxes on disk, the folder tree over them, and one incoming and one outgoing
// rule for each. Tests then run a folder command and reread both rules files. Node is public
// because the commands in the MoveCase table are lambdas outside the class.
class RulesFollowingMailboxesTest : public testing::RulesFixture {
 public:
  // The node reached from the root by these captions.
  FolderNode& Node(const std::vector<std::string>& captions) {
    // An empty caption list yields the root itself, which the move to the root uses as its target.
    FolderNode* node = tree_.Root();
    for (const std::string& caption : captions) {
      node = Child(*node, caption);
      // Throws because the ASSERT macros return without a value and cannot be used in a function
      // that returns a reference. GoogleTest reports the exception as a failure of the test.
      if (node == nullptr) throw std::runtime_error("no node " + caption);
    }
    return *node;
  }

 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    for (const std::string& path : kDestinations) {
      CreateDirectories(DirectoryOf(mail_root_ + path));
      ASSERT_TRUE(CreateEmptyMailbox(mail_root_ + path));
    }
    // Comes after the mailboxes are created, so that Node can find them in the tree.
    BuildTree();
    // Connects the folder commands to the rules; the commands themselves are given only the tree
    // and the data.
    commands_.SetPathFollower(&follower_);
    // With both files gone, loading empties the lists, so the rules added below start at index 0.
    RemoveFile(AppLocations().incoming_rules_file);
    RemoveFile(AppLocations().outgoing_rules_file);
    LoadIncomingRules();
    LoadOutgoingRules();
    // Rule n of either list files into kDestinations[n], which lets the tests compare whole lists
    // by position. Both actions store the message, so each of these rules counts as filing into
    // its mailbox.
    for (const std::string& path : kDestinations) {
      cIncomingRule incoming;
      incoming.Criteria = path;
      incoming.ActionType = kIncomingDownloadTo;
      incoming.DownloadDestination = path;
      ASSERT_TRUE(AddIncomingRule(incoming));
      cOutgoingRule outgoing;
      outgoing.Criteria = path;
      outgoing.ActionType = kOutgoingCopyTo;
      outgoing.MoveDestination = path;
      ASSERT_TRUE(AddOutgoingRule(outgoing));
    }
  }

  // The destinations as the files hold them now, incoming then outgoing.
  static std::pair<Paths, Paths> DestinationsInFiles() {
    // Rereads the files so that the result shows what was saved and not just what is in memory.
    // This also replaces the lists that IncomingRules() and OutgoingRules() return.
    LoadIncomingRules();
    LoadOutgoingRules();
    std::pair<Paths, Paths> found;
    for (const cIncomingRule& rule : IncomingRules()) found.first.push_back(rule.DownloadDestination);
    for (const cOutgoingRule& rule : OutgoingRules()) found.second.push_back(rule.MoveDestination);
    return found;
  }

  // One flag per rule, incoming before outgoing. The first outgoing flag therefore stands at the
  // number of incoming rules: index 5 after SetUp, 6 once a test has added an incoming rule.
  static std::vector<int> DisabledInFiles() {
    LoadIncomingRules();
    LoadOutgoingRules();
    std::vector<int> disabled;
    for (const cIncomingRule& rule : IncomingRules()) disabled.push_back(rule.Disabled);
    for (const cOutgoingRule& rule : OutgoingRules()) disabled.push_back(rule.Disabled);
    return disabled;
  }

  // Declared before commands_, which is given its address, so it is destroyed after it.
  RulesFollowingMailboxes follower_;
  FolderCommands commands_{tree_, data_};
};

// One folder command and the destinations both files should hold afterwards. The command receives
// the test and looks up its nodes when it runs, because the table is built before SetUp has made
// any tree.
struct MoveCase {
  const char* name;
  std::function<bool(RulesFollowingMailboxesTest&, FolderCommands&)> command;
  Paths expected;
};

// The base already derives from GoogleTest's Test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. The leading colons are needed because plain
// testing means tw::testing here.
class RenameOrMoveTest : public RulesFollowingMailboxesTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(RenameOrMoveTest, RewritesBothRulesFilesByWholeComponents) {
  // Stops on a refused command, since the lists compared below would then only show the untouched
  // rules.
  ASSERT_TRUE(GetParam().command(*this, commands_));
  EXPECT_TRUE(errors_.errors.empty()) << ::testing::PrintToString(errors_.errors);
  auto [incoming, outgoing] = DestinationsInFiles();
  EXPECT_EQ(incoming, GetParam().expected);
  EXPECT_EQ(outgoing, GetParam().expected);
  // Every rule still names a mailbox that exists.
  for (const std::string& path : incoming) EXPECT_TRUE(FileExists(mail_root_ + path)) << path;
}

// Each case runs on its own SetUp, so its list differs from kDestinations only by its own command,
// and the order of the rules stays the same. The last lambda supplies the name suffix, which
// GoogleTest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameOrMoveTest,
    ::testing::Values(
        // Boss becomes Chief; Bossy, which begins alike, stays.
        MoveCase{"RenameMailbox",
                 [](auto& test, auto& commands) { return commands.Rename(test.Node({"Work", "Boss"}), "Chief"); },
                 {"Work.FLD/Chief.twm", "Work.FLD/Bossy.twm", "Work.FLD/Deep.FLD/Old.twm", "Workshop.FLD/Tools.twm",
                  "Box.twm"}},
        // Everything inside Work moves with it; Workshop stays.
        MoveCase{"RenameFolder",
                 [](auto& test, auto& commands) { return commands.Rename(test.Node({"Work"}), "Job"); },
                 {"Job.FLD/Boss.twm", "Job.FLD/Bossy.twm", "Job.FLD/Deep.FLD/Old.twm", "Workshop.FLD/Tools.twm",
                  "Box.twm"}},
        MoveCase{"RenameNestedFolder",
                 [](auto& test, auto& commands) { return commands.Rename(test.Node({"Work", "Deep"}), "Inner"); },
                 {"Work.FLD/Boss.twm", "Work.FLD/Bossy.twm", "Work.FLD/Inner.FLD/Old.twm", "Workshop.FLD/Tools.twm",
                  "Box.twm"}},
        MoveCase{"MoveMailboxIntoAFolder",
                 [](auto& test, auto& commands) {
                   // Box.twm gains the folder in front, and only the last rule changes.
                   return commands.MoveMailbox(test.Node({"Box"}), test.Node({"Workshop"}));
                 },
                 {"Work.FLD/Boss.twm", "Work.FLD/Bossy.twm", "Work.FLD/Deep.FLD/Old.twm", "Workshop.FLD/Tools.twm",
                  "Workshop.FLD/Box.twm"}},
        MoveCase{"MoveMailboxOutToTheRoot",
                 [](auto& test, auto& commands) {
                   // The reverse direction, across two levels: Work.FLD/Deep.FLD/Old.twm loses
                   // both folders and becomes Old.twm.
                   return commands.MoveMailbox(test.Node({"Work", "Deep", "Old"}), test.Node({}));
                 },
                 {"Work.FLD/Boss.twm", "Work.FLD/Bossy.twm", "Old.twm", "Workshop.FLD/Tools.twm", "Box.twm"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A rename the disk refuses leaves the rules as they were.
TEST_F(RulesFollowingMailboxesTest, ARefusedRenameChangesNoRule) {
  // The tree is not rebuilt, so it has no node for Taken; the clash exists only as a file on disk.
  ASSERT_TRUE(CreateEmptyMailbox(mail_root_ + "Work.FLD/Taken.twm"));
  EXPECT_FALSE(commands_.Rename(Node({"Work", "Boss"}), "Taken"));
  EXPECT_EQ(DestinationsInFiles().first, kDestinations);
  EXPECT_EQ(DestinationsInFiles().second, kDestinations);
}

TEST_F(RulesFollowingMailboxesTest, DeletingAMailboxAsksOnceNamingItsRulesThenDisablesThem) {
  // A rule that only deletes on the server files nowhere: it is neither
  // counted nor disabled.
  cIncomingRule deleting;
  // Names Boss like the first rule does, so only its action can keep it out of the count. It is
  // appended as incoming rule 5.
  deleting.ActionType = kIncomingDeleteFromServer;
  deleting.DownloadDestination = "Work.FLD/Boss.twm";
  LoadIncomingRules();
  ASSERT_TRUE(AddIncomingRule(deleting));

  // Answering no must leave both the mailbox and the rules alone: all 11 flags, six incoming and
  // five outgoing, stay 0.
  prompt_.answers = {PromptAnswer::kNo};
  EXPECT_FALSE(commands_.DeleteMailbox(Node({"Work", "Boss"})));
  EXPECT_EQ(DisabledInFiles(), std::vector<int>(11, 0));

  prompt_.answers = {PromptAnswer::kYes};
  // Drops the question of the refused attempt, so that the size check counts only the second one.
  prompt_.asked.clear();
  EXPECT_TRUE(commands_.DeleteMailbox(Node({"Work", "Boss"})));
  ASSERT_EQ(prompt_.asked.size(), 1u);
  EXPECT_NE(prompt_.asked[0].find("permanently erase 'Boss'?"), std::string::npos) << prompt_.asked[0];
  // The two are one incoming and one outgoing rule; counting the deleting rule would make it 3.
  EXPECT_NE(prompt_.asked[0].find("2 rules file messages into it."), std::string::npos) << prompt_.asked[0];
  // Incoming Boss, Bossy, Old, Tools, Box, the deleting one; then outgoing.
  EXPECT_EQ(DisabledInFiles(), (std::vector<int>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  // DisabledInFiles has just reloaded the lists, so this reads the saved rule. Only its flag
  // changed, not its destination.
  EXPECT_EQ(IncomingRules()[0].DownloadDestination, "Work.FLD/Boss.twm");  // kept for the user to mend
  EXPECT_TRUE(DescribeIncomingRule(IncomingRules()[0]).starts_with(kDisabledRulePrefix));
  EXPECT_FALSE(DescribeIncomingRule(IncomingRules()[1]).starts_with(kDisabledRulePrefix));
}

TEST_F(RulesFollowingMailboxesTest, DeletingAFolderDisablesTheRulesOfItsMailboxesOnly) {
  prompt_.answers = {PromptAnswer::kYes};
  EXPECT_TRUE(commands_.DeleteFolder(Node({"Work", "Deep"})));
  ASSERT_EQ(prompt_.asked.size(), 1u);
  EXPECT_NE(prompt_.asked[0].find("2 rules file messages into it."), std::string::npos) << prompt_.asked[0];
  // Deep holds only Old.twm, destination 2, so the flags set are 2 for incoming and 5 + 2 = 7 for
  // outgoing.
  EXPECT_EQ(DisabledInFiles(), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 1, 0, 0}));
}

// Without rules pointing there, the question is the plain one.
TEST_F(RulesFollowingMailboxesTest, DeletingWithoutRulesThereAsksThePlainQuestion) {
  ASSERT_TRUE(CreateEmptyMailbox(mail_root_ + "Spare.twm"));
  // Spare.twm was created after SetUp built the tree, so the tree is built again before Node looks
  // for it.
  BuildTree();
  prompt_.answers = {PromptAnswer::kYes};
  EXPECT_TRUE(commands_.DeleteMailbox(Node({"Spare"})));
  // Compares the whole question, so a sentence about 0 rules would fail here.
  EXPECT_EQ(prompt_.asked,
            std::vector<std::string>{"Delete confirmation: Are you certain you wish to permanently erase 'Spare'?"});
  EXPECT_EQ(DisabledInFiles(), std::vector<int>(10, 0));
}

// A path ending in a slash stands for a folder and covers everything below it, at any depth;
// otherwise the destination has to be equal. "Work.FLD/Boss" begins "Work.FLD/Boss.twm" but ends
// inside a component, so a plain prefix test would wrongly accept it. The empty path contains
// nothing.
TEST(DestinationWithinTest, MatchesWholeComponents) {
  struct Case {
    const char* destination;
    const char* path;
    bool within;
  } const cases[] = {
      {"Work.FLD/Boss.twm", "Work.FLD/Boss.twm", true},  {"Work.FLD/Boss.twm", "Work.FLD/", true},
      {"Work.FLD/A.FLD/B.twm", "Work.FLD/", true},        {"Workshop.FLD/Boss.twm", "Work.FLD/", false},
      {"Work.FLD/Bossy.twm", "Work.FLD/Boss.twm", false}, {"Work.FLD/Boss.twm", "Work.FLD/Boss", false},
      {"Box.twm", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DestinationWithin(c.destination, c.path), c.within) << c.destination << " in " << c.path;
}

}  // namespace
}  // namespace tw
