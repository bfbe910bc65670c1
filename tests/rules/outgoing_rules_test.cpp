/*
 * Checks how outgoing rules travel between the in-memory list and their file. Changes go through
 * AddOutgoingRule, ReplaceOutgoingRule and DeleteOutgoingRule, which save at once, and
 * LoadOutgoingRules then rereads the file so that the tests see what was really stored. SetUp
 * loads from a new home, so each test starts without rules.
 */
#include "rules/outgoing_rules.h"

#include <gtest/gtest.h>

#include "app/locations.h"
#include "platform/file_system.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

class OutgoingRulesTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    path_ = AppLocations().outgoing_rules_file;
    LoadOutgoingRules();
  }
  std::string path_;
};

TEST_F(OutgoingRulesTest, SoundRuleSurvivesARestart) {
  cOutgoingRule rule;
  rule.Criteria = "report";
  rule.CriteriaType = 2;
  rule.ActionType = 3;
  rule.MoveDestination = "Sent Items.twm";
  rule.SoundFile = "/home/me/Sounds/sent.wav";
  ASSERT_TRUE(AddOutgoingRule(rule));
  // The text is compared byte for byte: sections count from 1, lines end in CRLF and the key order
  // is fixed. CriteriaField=1 is written although the test never sets it.
  EXPECT_EQ(testing::ReadTestFile(path_),
            "[Rule #1]\r\nCriteria=report\r\nCriteriaType=2\r\nCriteriaField=1\r\nActionType=3\r\n"
            "MoveDestination=Sent Items.twm\r\nSoundFile=/home/me/Sounds/sent.wav\r\n");
  LoadOutgoingRules();
  ASSERT_EQ(OutgoingRules().size(), 1u);
  EXPECT_EQ(OutgoingRules()[0], rule);
}

// Unlike an incoming rule, a section without ActionType is a move rule.
TEST_F(OutgoingRulesTest, MissingKeysTakeTheOutgoingDefaults) {
  // Neither the section name nor the bare LF line ends keep the rule from loading.
  testing::WriteTestFile(path_, "[anything]\nCriteria=x\n");
  LoadOutgoingRules();
  ASSERT_EQ(OutgoingRules().size(), 1u);
  const cOutgoingRule& rule = OutgoingRules()[0];
  EXPECT_EQ(rule.CriteriaType, 0);
  EXPECT_EQ(rule.CriteriaField, 1);
  EXPECT_EQ(rule.ActionType, 0);
  EXPECT_EQ(rule.MoveDestination, "");
}

TEST_F(OutgoingRulesTest, DeleteAndReplaceFollowTheIncomingContract) {
  for (const char* name : {"1", "2", "3"}) {
    cOutgoingRule rule;
    rule.Criteria = name;
    ASSERT_TRUE(AddOutgoingRule(rule));
  }
  // Deleting moves the last rule into the gap: 1, 2, 3 becomes 3, 2. Index 1 is then "2", and
  // replacing it gives 3, two. Closing up the list would have left 2, two.
  ASSERT_TRUE(DeleteOutgoingRule(0));
  cOutgoingRule replacement;
  replacement.Criteria = "two";
  ASSERT_TRUE(ReplaceOutgoingRule(1, replacement));
  LoadOutgoingRules();
  ASSERT_EQ(OutgoingRules().size(), 2u);
  EXPECT_EQ(OutgoingRules()[0].Criteria, "3");
  EXPECT_EQ(OutgoingRules()[1].Criteria, "two");
  // Going from the highest index down keeps both indexes valid. Removing the last rule removes the
  // file too.
  ASSERT_TRUE(DeleteOutgoingRule(1));
  ASSERT_TRUE(DeleteOutgoingRule(0));
  EXPECT_FALSE(FileExists(path_));
}

}  // namespace
}  // namespace tw
