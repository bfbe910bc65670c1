/*
 * Checks that tw3m_Init resets a used record and that DeriveFromParts splits From into name and
 * address.
 */
#include "store/tw3_message.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace tw {
namespace {

TEST(Tw3MessageTest, InitGivesPlainTextRecordDatedNow) {
  cTW3Message message;
  // Dirty values go in first, so a field that init leaves untouched fails its check.
  message.Subject = "old";
  message.IsRead = true;
  message.Body = {"left over"};
  // Readings on both sides of the call bound DateTime; equal readings pass too.
  double before = NowAsOleDate();
  tw3m_Init(message);
  double after = NowAsOleDate();
  EXPECT_EQ(message.Subject, "");
  EXPECT_EQ(message.ContentType, "Text/Plain");
  EXPECT_FALSE(message.IsRead);
  EXPECT_TRUE(message.Body.empty());
  EXPECT_GE(message.DateTime, before);
  EXPECT_LE(message.DateTime, after);
}

struct FromCase {
  const char* from;
  const char* name;
  const char* address;
};

TEST(Tw3MessageTest, SplitsFromIntoNameAndAddress) {
  // In "A <b> <c>" the first "<" is at index 2, so the name is the single character before the
  // blank, and the address runs from index 3 up to the final ">".
  const FromCase cases[] = {
      {"Jane Doe <jane@example.org>", "Jane Doe", "jane@example.org"},
      {"jane@example.org", "jane@example.org", "jane@example.org"},
      // The name rule drops one character before "<", normally the blank.
      {"Jane<jane@example.org>", "Jan", "jane@example.org"},
      {"<jane@example.org>", "", "jane@example.org"},
      {"", "", ""},
      {"\"Doe, Jane\" <jane@example.org>", "\"Doe, Jane\"", "jane@example.org"},
      // Without the closing ">" the address keeps its last character.
      {"Jane <jane@example.org", "Jane", "jane@example.org"},
      {"A <b> <c>", "A", "b> <c"},
  };
  for (const FromCase& c : cases) {
    SCOPED_TRACE(c.from);
    // A fresh record per case keeps one case's parts out of the next.
    cTW3Message message;
    message.From = c.from;
    DeriveFromParts(message);
    EXPECT_EQ(message.FromName, c.name);
    EXPECT_EQ(message.FromAddress, c.address);
  }
}

}  // namespace
}  // namespace tw
