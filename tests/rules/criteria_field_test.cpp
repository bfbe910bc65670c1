/*
 * Pins which text of a message a rule's field number selects, and that a comparison then works on
 * that text. MessageValueOfField hands the text out through its last argument and returns false
 * for a number it does not know. RuleTestMatches is given the same message and field numbers and
 * must agree with it.
 */
#include "rules/criteria_field.h"

#include <gtest/gtest.h>

#include "rules/matches_criteria.h"

namespace tw {
namespace {

cTW3Message FilledMessage() {
  cTW3Message message;
  // The values differ from one another, so a field that reads the wrong member fails the
  // comparison.
  message.From = "Jane Doe <jane@example.org>";
  message.FromName = "Jane Doe";
  message.FromAddress = "jane@example.org";
  message.Subject = "Invoice 42";
  message.SendTo = "me@example.org";
  message.Sender = "list-bounces@example.org";
  message.CC = "boss@example.org";
  message.Account = "Work";
  message.Body = {"Hello,", "", "bye"};
  return message;
}

TEST(CriteriaFieldTest, EachFieldComparesItsPartOfTheMessage) {
  struct FieldCase {
    int field;
    const char* value;
  } const cases[] = {
      {kFieldAuthor, "Jane Doe <jane@example.org>"},  // the whole From, not the name alone
      {kFieldSubject, "Invoice 42"},
      {kFieldRecipient, "me@example.org"},
      {kFieldSender, "list-bounces@example.org"},
      {kFieldCC, "boss@example.org"},
      {kFieldAccount, "Work"},
      {kFieldBody, "Hello,\r\n\r\nbye\r\n"},
  };
  cTW3Message message = FilledMessage();
  for (const FieldCase& c : cases) {
    std::string value;
    ASSERT_TRUE(MessageValueOfField(message, c.field, value)) << c.field;
    EXPECT_EQ(value, c.value) << "field " << c.field;
  }
}

TEST(CriteriaFieldTest, BodyTestSeesLineBreaksBetweenLines) {
  cTW3Message message = FilledMessage();
  // Each body line is followed by CR LF, so the empty middle line shows up as two line breaks in a
  // row. A criteria with a blank in their place does not match.
  EXPECT_TRUE(RuleTestMatches(message, kFieldBody, kCriteriaContains, "hello,\r\n\r\nBYE"));
  EXPECT_FALSE(RuleTestMatches(message, kFieldBody, kCriteriaContains, "hello, bye"));
}

// A field number from a hand-edited file matches nothing, not even a test
// that would hold for any text.
TEST(CriteriaFieldTest, UnknownFieldNeverMatches) {
  cTW3Message message = FilledMessage();
  for (int field : {-1, 7, 1000}) {
    std::string value;
    EXPECT_FALSE(MessageValueOfField(message, field, value));
    // An empty value would pass both this test and the "is not" below, so false has to come from
    // the unknown field itself.
    EXPECT_FALSE(RuleTestMatches(message, field, kCriteriaDoesNotContain, ""));
    EXPECT_FALSE(RuleTestMatches(message, field, kCriteriaIsNot, "x"));
  }
}

}  // namespace
}  // namespace tw
