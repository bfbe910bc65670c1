/*
 * Checks which messages a set of find criteria picks out. A table gives each case a text, the
 * ticked fields, a case flag and the expected answer; the parameterised test builds the same
 * message every time, hands the criteria to a MessageMatcher and compares the verdict. The last
 * test needs no message and asks the criteria themselves whether a search can be run at all.
 */
#include <gtest/gtest.h>

#include "search/find_criteria.h"

namespace tw {
namespace {

// FromName gets a text that the other fields do not hold, so a search for "Name only" by author
// shows that From is what is compared.
cTW3Message MessageWith(const std::string& subject, const std::string& from, std::vector<std::string> body) {
  cTW3Message message;
  message.Subject = subject;
  message.From = from;
  message.FromName = "Name only";
  message.Body = std::move(body);
  return message;
}

struct MatchCase {
  const char* name;
  const char* text;
  bool subject, author, body, case_sensitive;
  bool expected;
};

// Subject "Quarterly Report", From "Ann Lee <ann@example.org>", body two
// lines, one with a Latin-1 "é" (0xE9).
const MatchCase kMatchCases[] = {
    {"capitals find small letters", "QUARTERLY", true, false, false, false, true},
    {"small letters find capitals", "report", true, false, false, false, true},
    {"case sensitive wants the exact letters", "report", true, false, false, true, false},
    {"case sensitive exact", "Report", true, false, false, true, true},
    {"accented letters are not folded", "\xC9t\xC9", false, false, true, false, false},
    {"accented letters as they are", "\xE9t\xE9", false, false, true, false, true},
    {"author is the whole From value", "ann@example", false, true, false, false, true},
    {"author is not the name alone", "Name only", false, true, false, false, false},
    {"an unticked field is not looked at", "Quarterly", false, true, true, false, false},
    {"body across a line break", "summer\r\nsee", false, false, true, false, true},
    {"body ends with a line break", "you\r\n", false, false, true, false, true},
    {"the body is not looked at without its box", "summer", true, true, false, false, false},
};

class MatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, TicksFieldsAndFoldsOnlyAsciiLetters) {
  const MatchCase& c = GetParam();
  // The values are matched by position: text, subject, author, body, case. The three fields and
  // the flag are all bool, so swapping two would still compile.
  FindCriteria criteria{c.text, c.subject, c.author, c.body, c.case_sensitive};
  MessageMatcher matcher(criteria);
  cTW3Message message =
      MessageWith("Quarterly Report", "Ann Lee <ann@example.org>", {"the \xE9t\xE9 was our summer", "see you"});
  // The body cases expect "\r\n" between the two lines and also after the last one, which is why
  // "you\r\n" is found.
  EXPECT_EQ(matcher.Matches(message), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchTest, ::testing::ValuesIn(kMatchCases));

TEST(FindCriteriaTest, NeedsATextAndAField) {
  EXPECT_TRUE((FindCriteria{"x", true, false, false, false}.CanSearch()));
  EXPECT_TRUE((FindCriteria{"x", false, false, true, false}.CanSearch()));
  EXPECT_FALSE((FindCriteria{"x", false, false, false, false}.CanSearch()));
  EXPECT_FALSE((FindCriteria{"", true, true, true, false}.CanSearch()));
}

}  // namespace
}  // namespace tw
