/*
 * Checks the list of incoming rules together with the INI file behind it. Adding, replacing,
 * deleting and swapping change the list in memory and write the file at once, one section per rule
 * in list order. Most checks therefore reload the file and compare what comes back, often by
 * criteria text alone. The rest feed in files written by hand, with odd names, bad values, binary
 * bytes or very many sections, and pin how they load.
 */
#include "rules/incoming_rules.h"

#include <gtest/gtest.h>

#include "app/locations.h"
#include "platform/file_system.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

class IncomingRulesTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    path_ = AppLocations().incoming_rules_file;
    LoadIncomingRules();  // the list is process-wide: start every test empty
  }

  // The other members keep their defaults, which the file shows as CriteriaType 0, CriteriaField
  // 1, ActionType 1 and empty texts.
  static cIncomingRule Named(const std::string& criteria) {
    cIncomingRule rule;
    rule.Criteria = criteria;
    return rule;
  }

  static std::vector<std::string> CriteriaOf(const std::vector<cIncomingRule>& rules) {
    std::vector<std::string> result;
    for (const cIncomingRule& rule : rules) result.push_back(rule.Criteria);
    return result;
  }

  // The list as the next reader of the file sees it.
  static std::vector<std::string> CriteriaInFile() {
    // Reloading replaces the list in memory, so a change that was never saved is lost here and the
    // comparison fails. Later indices in a test refer to the reloaded list.
    LoadIncomingRules();
    return CriteriaOf(IncomingRules());
  }

  std::string path_;
};

TEST_F(IncomingRulesTest, MissingFileGivesEmptyList) {
  EXPECT_FALSE(FileExists(path_));
  EXPECT_TRUE(IncomingRules().empty());
}

TEST_F(IncomingRulesTest, WritesSectionsInListOrderWithKeysInOrder) {
  cIncomingRule rule;
  rule.Criteria = "invoice";
  rule.CriteriaType = 2;
  rule.CriteriaField = 1;
  rule.ActionType = 5;
  rule.DownloadDestination = "Work.FLD/Invoices.twm";
  rule.SoundFile = "/snd/ding.wav";
  rule.ForwardAddress = "a@example.org,b@example.org";
  ASSERT_TRUE(AddIncomingRule(rule));
  ASSERT_TRUE(AddIncomingRule(Named("second")));
  // The exact bytes are pinned: CR LF line ends, empty values written out rather than left away,
  // and a blank line between sections but not after the last.
  EXPECT_EQ(testing::ReadTestFile(path_),
            "[Rule #1]\r\nCriteria=invoice\r\nCriteriaType=2\r\nCriteriaField=1\r\nActionType=5\r\n"
            "DownloadDestination=Work.FLD/Invoices.twm\r\nForwardAddress=a@example.org,b@example.org\r\n"
            "SoundFile=/snd/ding.wav\r\n"
            "\r\n"
            "[Rule #2]\r\nCriteria=second\r\nCriteriaType=0\r\nCriteriaField=1\r\nActionType=1\r\n"
            "DownloadDestination=\r\nForwardAddress=\r\nSoundFile=\r\n");
  LoadIncomingRules();
  ASSERT_EQ(IncomingRules().size(), 2u);
  EXPECT_EQ(IncomingRules()[0], rule);
}

// Only a disabled rule carries the key, so the files of working rules keep
// the keys above and nothing else.
TEST_F(IncomingRulesTest, DisabledRuleKeepsItsMarkThroughTheFile) {
  cIncomingRule rule = Named("old");
  rule.Disabled = 1;
  ASSERT_TRUE(AddIncomingRule(rule));
  // The mark follows directly after SoundFile, the last key that a working rule has.
  EXPECT_NE(testing::ReadTestFile(path_).find("SoundFile=\r\nDisabled=1\r\n"), std::string::npos);
  LoadIncomingRules();
  ASSERT_EQ(IncomingRules().size(), 1u);
  EXPECT_EQ(IncomingRules()[0], rule);
}

TEST_F(IncomingRulesTest, CriteriaWithEdgeBlanksSurvivesTheFile) {
  // Criteria are compared without trimming, so blanks or quotes lost in the file would change what
  // the rule matches.
  ASSERT_TRUE(AddIncomingRule(Named(" re: ")));
  ASSERT_TRUE(AddIncomingRule(Named("\"quoted\"")));
  EXPECT_EQ(CriteriaInFile(), (std::vector<std::string>{" re: ", "\"quoted\""}));
}

TEST_F(IncomingRulesTest, DeletingPutsTheLastRuleInThePlace) {
  for (const char* name : {"1", "2", "3", "4", "5"}) ASSERT_TRUE(AddIncomingRule(Named(name)));
  // Index 1 is "2". The last rule, "5", takes its place and the others do not move up, giving 1,
  // 5, 3, 4. As the first match decides, "5" now comes before "3" and "4".
  ASSERT_TRUE(DeleteIncomingRule(1));
  EXPECT_EQ(CriteriaOf(IncomingRules()), (std::vector<std::string>{"1", "5", "3", "4"}));
  EXPECT_EQ(CriteriaInFile(), (std::vector<std::string>{"1", "5", "3", "4"}));
  ASSERT_TRUE(DeleteIncomingRule(3));  // the last one simply goes
  EXPECT_EQ(CriteriaInFile(), (std::vector<std::string>{"1", "5", "3"}));
}

TEST_F(IncomingRulesTest, ReplaceAndSwapSaveAtOnce) {
  for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(AddIncomingRule(Named(name)));
  ASSERT_TRUE(SwapIncomingRules(0, 2));
  EXPECT_EQ(CriteriaInFile(), (std::vector<std::string>{"c", "b", "a"}));
  // CriteriaInFile has just reloaded the swapped list, so index 1 is "b", which the swap of the
  // outer two left in place.
  ASSERT_TRUE(ReplaceIncomingRule(1, Named("B")));
  EXPECT_EQ(CriteriaInFile(), (std::vector<std::string>{"c", "B", "a"}));
}

TEST_F(IncomingRulesTest, SwappingBackRestoresTheFile) {
  for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(AddIncomingRule(Named(name)));
  std::string before = testing::ReadTestFile(path_);
  ASSERT_TRUE(SwapIncomingRules(1, 2));
  ASSERT_TRUE(SwapIncomingRules(2, 1));
  EXPECT_EQ(testing::ReadTestFile(path_), before);
}

TEST_F(IncomingRulesTest, IndicesOutsideTheListChangeNothing) {
  ASSERT_TRUE(AddIncomingRule(Named("only")));
  std::string before = testing::ReadTestFile(path_);
  // With one rule in the list, 1 is the first index past its end.
  EXPECT_FALSE(ReplaceIncomingRule(1, Named("x")));
  EXPECT_FALSE(DeleteIncomingRule(1));
  // One valid index is not enough: the swap is refused as a whole, and the list and file stay as
  // they were.
  EXPECT_FALSE(SwapIncomingRules(0, 5));
  EXPECT_EQ(CriteriaOf(IncomingRules()), std::vector<std::string>{"only"});
  EXPECT_EQ(testing::ReadTestFile(path_), before);
}

TEST_F(IncomingRulesTest, SavingAnEmptyListRemovesTheFile) {
  ASSERT_TRUE(AddIncomingRule(Named("only")));
  ASSERT_TRUE(DeleteIncomingRule(0));
  // No file and an empty list mean the same, so the reload below has to give an empty list and not
  // the deleted rule.
  EXPECT_FALSE(FileExists(path_));
  LoadIncomingRules();
  EXPECT_TRUE(IncomingRules().empty());
}

TEST_F(IncomingRulesTest, HandEditedSectionNamesLoadInFileOrderAndAreRenumbered) {
  // Lines end in a bare LF here, and keys left out take their defaults. Order in the file, not the
  // section name, sets the order of the rules.
  testing::WriteTestFile(path_,
                         "[Spam filter]\nCriteria=viagra\nCriteriaType=2\nActionType=0\n"
                         "[Boss]\nCriteria=boss@example.org\nCriteriaField=0\n");
  LoadIncomingRules();
  ASSERT_EQ(CriteriaOf(IncomingRules()), (std::vector<std::string>{"viagra", "boss@example.org"}));
  EXPECT_EQ(IncomingRules()[0].ActionType, 0);
  ASSERT_TRUE(SaveIncomingRules());
  // Saving names the sections by position, so "Spam filter" and "Boss" are gone after the first
  // save.
  EXPECT_EQ(IniFile(path_).ReadSections(), (std::vector<std::string>{"Rule #1", "Rule #2"}));
  EXPECT_EQ(CriteriaInFile(), (std::vector<std::string>{"viagra", "boss@example.org"}));
}

TEST_F(IncomingRulesTest, GarbageValuesLoadAsTheirDefaultsOrAsWritten) {
  testing::WriteTestFile(path_,
                         "junk before any section\n"
                         "[Empty]\n"
                         "[Words]\nCriteriaType=two\nCriteriaField=1.5\nActionType=\nDownloadDestination\n"
                         "[Out of range]\nCriteriaType=-7\nCriteriaField=99\nActionType=123456\n"
                         "[Too big]\nActionType=99999999999999999999\nUnknownKey=whatever\n"
                         "[Case]\ncriteriatype=3\nACTIONTYPE=4\n");
  LoadIncomingRules();
  // Each section makes one rule, even one without keys; the line before the first section makes
  // none.
  ASSERT_EQ(IncomingRules().size(), 5u);
  struct Expected {
    int type, field, action;
  } const expected[] = {{0, 1, 1}, {0, 1, 1}, {-7, 99, 123456}, {0, 1, 1}, {3, 1, 4}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(IncomingRules()[i].CriteriaType, expected[i].type) << i;
    EXPECT_EQ(IncomingRules()[i].CriteriaField, expected[i].field) << i;
    EXPECT_EQ(IncomingRules()[i].ActionType, expected[i].action) << i;
    EXPECT_EQ(IncomingRules()[i].Criteria, "") << i;
  }
}

TEST_F(IncomingRulesTest, BinaryJunkLoadsWithoutHarm) {
  std::string junk;
  // Fixed arithmetic rather than random bytes keeps a failure repeatable. 7919 leaves 239 modulo
  // 256, an odd step, so each run of 256 bytes holds every byte value once, line breaks, brackets
  // and zero included.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
  // The line break in front ends the last junk line, so the section header starts a line of its
  // own.
  testing::WriteTestFile(path_, junk + "\n[Rule #1]\nCriteria=ok\n" + junk);
  LoadIncomingRules();
  bool found = false;
  // Junk may form sections of its own, so the test looks for the one known rule and does not fix
  // the number of rules.
  for (const cIncomingRule& rule : IncomingRules()) found = found || rule.Criteria == "ok";
  EXPECT_TRUE(found);
}

// Pins the reading and writing of a huge hand-made file to linear work: were
// either quadratic again, this would run for minutes instead of a second.
TEST_F(IncomingRulesTest, HugeHandMadeFileLoadsAndSaves) {
  std::string text;
  // The text is built directly because AddIncomingRule saves the file on each call, which would
  // mean 20000 writes of a growing file.
  for (int i = 0; i < 20000; ++i) text += "[s" + std::to_string(i) + "]\nCriteria=c" + std::to_string(i) + "\n";
  testing::WriteTestFile(path_, text);
  LoadIncomingRules();
  ASSERT_EQ(IncomingRules().size(), 20000u);
  // One call is enough to time the writer, since it saves the whole list of 20001 rules.
  ASSERT_TRUE(AddIncomingRule(Named("last")));
  LoadIncomingRules();
  ASSERT_EQ(IncomingRules().size(), 20001u);
  // Sections count from 0, so "c19999" at index 19999 shows that none was lost or moved, and the
  // added rule follows it.
  EXPECT_EQ(IncomingRules()[19999].Criteria, "c19999");
  EXPECT_EQ(IncomingRules()[20000].Criteria, "last");
}

}  // namespace
}  // namespace tw
