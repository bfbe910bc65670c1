#include "rules/matches_criteria.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

struct CriteriaCase {
  int type;
  const char* criteria;
  const char* value;
  bool matches;
};

TEST(MatchesCriteriaTest, ComparesAfterLoweringAsciiLettersOnly) {
  const CriteriaCase cases[] = {
      // is / is not: whole texts, A to Z folded.
      {kCriteriaIs, "INVOICE", "invoice", true},
      {kCriteriaIs, "invoice", "invoice 42", false},
      {kCriteriaIs, "", "", true},
      {kCriteriaIsNot, "Invoice", "INVOICE", false},
      {kCriteriaIsNot, "invoice", "receipt", true},
      // An address alone "is" not a From value that also carries a name.
      {kCriteriaIs, "jane@example.org", "Jane Doe <jane@example.org>", false},
      {kCriteriaContains, "JANE@example.org", "Jane Doe <jane@example.org>", true},
      {kCriteriaContains, "spam", "nothing here", false},
      {kCriteriaDoesNotContain, "spam", "nothing here", true},
      {kCriteriaDoesNotContain, "SPAM", "this is spam", false},
      // Empty criteria: never contained, so "does not contain" always holds.
      {kCriteriaContains, "", "anything", false},
      {kCriteriaContains, "", "", false},
      {kCriteriaDoesNotContain, "", "anything", true},
      {kCriteriaDoesNotContain, "", "", true},
      // Accented capitals (Latin-1 E acute) are not folded to their small forms.
      {kCriteriaIs, "\xC9T\xC9", "\xE9t\xE9", false},
      {kCriteriaIs, "\xC9T\xC9", "\xC9t\xC9", true},
      // No trimming and no wildcards.
      {kCriteriaIs, " invoice", "invoice", false},
      {kCriteriaContains, "in*ce", "invoice", false},
      {kCriteriaContains, "in*ce", "see in*ce", true},
      // Numbers no editor writes never match.
      {4, "x", "x", false},
      {-1, "", "", false},
  };
  for (const CriteriaCase& c : cases) {
    EXPECT_EQ(MatchesCriteria(c.type, c.criteria, c.value), c.matches)
        << "type " << c.type << " criteria '" << c.criteria << "' value '" << c.value << "'";
  }
}

}  // namespace
}  // namespace tw
