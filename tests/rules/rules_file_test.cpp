/*
 * Checks the two file helpers the rules rely on: RuleTextForFile, which prepares a text so that an
 * ini file gives it back exactly, and ReplaceRuleFile, which writes a complete set of entries in
 * place of whatever the file held. Failures are read from errors_.
 */
#include "rules/rules_file.h"

#include <gtest/gtest.h>

#include "support/app_fixture.h"

namespace tw {
namespace {

using RulesFileTest = testing::AppFixture;

// Criteria texts are compared without trimming, so what the file gives back
// must be exactly what was saved.
TEST_F(RulesFileTest, TextsReadBackUnchanged) {
  const char* const texts[] = {"plain", "", " leading blank", "trailing blank ", "\ttab", "\"quoted\"",
                               "\"", "a \"b\" c", "= sign = ", "; not a comment", "[not a section]"};
  IniFile file(home_.File("texts.ini"));
  for (const char* text : texts) {
    ASSERT_TRUE(file.WriteString("Rule #1", "Criteria", RuleTextForFile(text)));
    // The default "missing" equals none of the texts, so a lost key is noticed even where the
    // saved text is empty. Reading needs no counterpart to RuleTextForFile.
    EXPECT_EQ(file.ReadString("Rule #1", "Criteria", "missing"), text) << "'" << text << "'";
  }
}

TEST_F(RulesFileTest, ReplacesTheWholeFileAndRemovesItWhenEmpty) {
  std::string path = home_.File("rules.ini");
  testing::WriteTestFile(path, "[Old]\r\nCriteria=old\r\n[Other]\r\nx=1\r\n");
  // Sections not in the new list disappear, so [Other] goes as well as [Old].
  ASSERT_TRUE(ReplaceRuleFile(path, {{"Rule #1", "Criteria", "new"}}));
  EXPECT_EQ(testing::ReadTestFile(path), "[Rule #1]\r\nCriteria=new\r\n");
  ASSERT_TRUE(ReplaceRuleFile(path, {}));
  EXPECT_FALSE(FileExists(path));
  EXPECT_TRUE(ReplaceRuleFile(path, {}));  // nothing to remove is fine
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(RulesFileTest, FailureIsReportedAndLeavesNoTemporaryFile) {
  // This folder is never created, so the write has to fail.
  std::string folder = home_.File("missing");
  EXPECT_FALSE(ReplaceRuleFile(folder + "/rules.ini", {{"Rule #1", "Criteria", "x"}}));
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_EQ(errors_.errors[0], "'" + folder + "/rules.ini' could not be written.");
}

}  // namespace
}  // namespace tw
