/*
 * Checks the rules for names of contacts and groups, without files or a fixture. A contact name
 * becomes the bracket line of a section and a group name becomes a file name, so each has its own
 * check for what would break there. Repair and numbering then turn imported names into usable,
 * free ones.
 */
#include "addressbook/contact_names.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(ContactNamesTest, FullNamesThatWouldBreakTheirSectionAreRefused) {
  struct Case {
    std::string name;
    bool refused;
  };
  // A semicolon or opening bracket is refused only at the start, so "a;b" passes. The explicit
  // length 3 keeps the zero byte, at which a plain literal would end.
  const Case kCases[] = {
      {"Ann Lee", false},      {"José Müller", false}, {"Lee, Ann (work)", false}, {"a;b", false},
      {"", true},              {"Ann]", true},         {"Ann\r\nLee", true},       {"Ann\nLee", true},
      {";Ann", true},          {"[Ann", true},         {" Ann", true},             {"Ann ", true},
      {std::string("A\0B", 3), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!ContactNameProblem(c.name).empty(), c.refused);
    // Repair must leave an accepted name untouched.
    if (!c.refused) EXPECT_EQ(RepairedContactName(c.name), c.name);
  }
}

TEST(ContactNamesTest, ImportedNamesAreRepairedIntoAcceptedOnes) {
  struct Case {
    std::string name;
    std::string repaired;
  };
  // An opening bracket is replaced only at the start, a closing one anywhere. " [x" shows that the
  // start is judged after trimming: it becomes "[x", then "(x".
  const Case kCases[] = {
      {"Ann [work]", "Ann [work)"}, {"[Ann]", "(Ann)"},  {";; Ann", "Ann"},      {"Ann\r\nLee", "Ann  Lee"},
      {"  Ann\t", "Ann"},           {" [x", "(x"},       {"]", ")"},              {"\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RepairedContactName(c.name), c.repaired);
    // A name may have nothing left after repair, and an empty name is itself refused, so it is
    // skipped here.
    if (!c.repaired.empty()) EXPECT_EQ(ContactNameProblem(c.repaired), "");
  }
}

TEST(ContactNamesTest, GroupNamesThatCannotBeFileNamesAreRefused) {
  for (std::string bad : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                          std::string("../up"), std::string("a\0b", 3)})
    EXPECT_FALSE(GroupNameProblem(bad).empty()) << bad;
  for (std::string good : {"Friends", "Work.2024", "...x", "Über"}) EXPECT_EQ(GroupNameProblem(good), "") << good;
}

TEST(ContactNamesTest, UniqueNameCountsUpIgnoringCase) {
  EXPECT_EQ(UniqueContactName("Ann", {"Bob"}), "Ann");
  EXPECT_EQ(UniqueContactName("Ann", {"ANN"}), "Ann (2)");
  EXPECT_EQ(UniqueContactName("Ann", {"ann", "Ann (2)"}), "Ann (3)");
}

// One name after another, as an import takes them: each one given is taken,
// numbers count on per name (case ignored), and a number the file or an
// earlier card holds already is skipped.
TEST(ContactNamesTest, TakenNamesGiveEachNewContactAFreeName) {
  TakenContactNames taken({"Ann", "ann (3)", "Bob"});
  // The steps share one object, so their order matters. "ANN" skips 3, held by "ann (3)", and gets
  // 4; "Ann (2)" was handed out in the first step, so it gets a number of its own.
  const std::pair<const char*, const char*> steps[] = {
      {"Ann", "Ann (2)"}, {"ANN", "ANN (4)"}, {"Carl", "Carl"}, {"Carl", "Carl (2)"},
      {"Ann (2)", "Ann (2) (2)"}, {"ann", "ann (5)"}, {"Bob", "Bob (2)"},
  };
  for (auto [name, expected] : steps) EXPECT_EQ(taken.TakeUnique(name), expected) << name;
}

}  // namespace
}  // namespace tw
