/*
 * Checks the shape of generated Message-Ids and multipart boundaries by regular expression, and
 * that boundaries made in quick succession don't repeat.
 */
#include "mime/identifiers.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace tw {
namespace {

TEST(IdentifiersTest, MessageIdHasTheDateLettersAndHost) {
  std::string id = MakeMessageId("host.example");
  EXPECT_TRUE(std::regex_match(id, std::regex(R"(<PIM\.\d{4}\.\d{2}\.\d{2}\.[a-t]{8}@host\.example>)"))) << id;
}

TEST(IdentifiersTest, BoundaryHasTwelveLetters) {
  std::string boundary = MakeBoundary();
  EXPECT_TRUE(std::regex_match(boundary, std::regex(R"(--_PIM_bound_[a-y]{12})"))) << boundary;
}

TEST(IdentifiersTest, IdentifiersMadeBackToBackDiffer) {
  std::set<std::string> ids;
  for (int i = 0; i < 100; ++i) ids.insert(MakeBoundary());
  // The set drops duplicates, so a single repeat would leave fewer than 100.
  EXPECT_EQ(ids.size(), 100u);
}

}  // namespace
}  // namespace tw
