/*
 * Checks the two halves of address completion: a loader that flattens the address book files into
 * a list of lines, and the rule that completes typed text from such a list. The loader test writes
 * real contact files and has to wait for the loader before it reads the list. The rule test uses a
 * fixed list and needs no files.
 */
#include "compose/address_completion.h"

#include <gtest/gtest.h>

#include "addressbook/contact_groups.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

class AddressCompletionTest : public testing::AppFixture {};

TEST_F(AddressCompletionTest, LoaderListsTheMainBookThenEachGroup) {
  CreateDirectories(AppLocations().contacts_folder);
  testing::WriteTestFile(AppLocations().contacts_file,
                         "[Fred Stone]\r\nEmail=fred@example.org\r\nSecondaryEmail=fs@home.example.org\r\n"
                         "[No Mail]\r\nHomePage=http://example.org\r\n"
                         "[Ann Lee]\r\nSecondaryEmail=ann@example.org\r\n");
  testing::WriteTestFile(WithTrailingSlash(AppLocations().contacts_folder) + "Friends.mcg",
                         "[Fred Stone]\r\nEmail=fred@example.org\r\n");
  SetContactGroupsForTesting({kMainGroupName, "Friends"});

  AddressListLoader loader(AddressBookFiles());
  loader.Wait();
  ASSERT_TRUE(loader.Ready());
  // Each address gives two lines, bare and then with the name, so Fred's two addresses make four.
  // No Mail has no address and adds nothing, and Fred's entry in Friends is listed again, not
  // merged.
  EXPECT_EQ(*loader.List(), (Lines{"fred@example.org", "Fred Stone <fred@example.org>", "fs@home.example.org",
                                   "Fred Stone <fs@home.example.org>", "ann@example.org",
                                   "Ann Lee <ann@example.org>", "fred@example.org",
                                   "Fred Stone <fred@example.org>"}));
  // The group list outlives the fixture's objects, so it is emptied for the tests that follow.
  SetContactGroupsForTesting({});
}

TEST_F(AddressCompletionTest, CompletionRule) {
  const Lines list = {"fred@example.org", "Fred Stone <fred@example.org>", "bob@example.org",
                      "Bob Ray <bob@example.org>"};
  struct Case {
    std::string typed;
    std::optional<std::string> text;
    size_t selection_start = 0, selection_length = 0;
  } const cases[] = {
      {"fr", "fred@example.org", 2, 14},  // the bare address comes first
      {"FRED S", "Fred Stone <fred@example.org>", 6, 23},
      {"a, fr", "a,fred@example.org", 4, 14},  // the blank after the comma goes
      {"a  ,  bob r", "a  ,Bob Ray <bob@example.org>", 9, 20},
      {"a, ", std::nullopt},  // nothing typed after the comma
      {"zed", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::optional<Completion> completion = CompleteAddress(c.typed, list);
    ASSERT_EQ(completion.has_value(), c.text.has_value());
    if (!completion) continue;
    EXPECT_EQ(completion->text, *c.text);
    EXPECT_EQ(completion->selection_start, c.selection_start);
    EXPECT_EQ(completion->selection_length, c.selection_length);
  }
}

}  // namespace
}  // namespace tw
