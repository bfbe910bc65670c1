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

// Stored subjects are UTF-8 now; rules from the older program hold Windows-1252.
TEST(MatchesCriteriaTest, FoldsOnlyAsciiLettersInUtf8Text) {
  const CriteriaCase cases[] = {
      // ASCII letters fold around non-ASCII ones.
      {kCriteriaContains, "CAF\xC3\xA9", "Le caf\xC3\xA9 du coin", true},
      {kCriteriaIs, "stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", true},
      // A letter beyond ASCII matches only in its own case: \xC3\xA9 is not \xC3\x89.
      {kCriteriaContains, "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89 2024", false},
      {kCriteriaContains, "\xC3\x89t\xC3\x89", "\xC3\x89T\xC3\x89 2024", true},
      {kCriteriaDoesNotContain, "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80", true},
      {kCriteriaContains, "\xE4\xBC\x9A\xE8\xAD\xB0", "\xE5\xAE\x9A\xE4\xBE\x8B\xE4\xBC\x9A\xE8\xAD\xB0", true},
      // An older Windows-1252 criterion still finds its letters in UTF-8 text,
      // and a UTF-8 one in an older Windows-1252 subject; the case rule stays.
      {kCriteriaContains, "M\xFCller", "Re: Herr M\xC3\xBCller", true},
      {kCriteriaContains, "M\xC3\xBCller", "Re: Herr M\xFCller", true},
      {kCriteriaContains, "m\xDCller", "Re: Herr M\xC3\xBCller", false},
      {kCriteriaIs, "\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D", true},
  };
  for (const CriteriaCase& c : cases) {
    EXPECT_EQ(MatchesCriteria(c.type, c.criteria, c.value), c.matches)
        << "type " << c.type << " criteria '" << c.criteria << "' value '" << c.value << "'";
  }
}

}  // namespace
}  // namespace tw
