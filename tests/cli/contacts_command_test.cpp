/*
 * Runs the contacts command inside the test process and checks its output, its errors and the
 * address book it leaves. Each test seeds groups through the fixture or imports a vCard file,
 * calls the handler through Run, and then reads the collected output or the group files. Errors
 * arrive as a thrown CliError, which RunExpectingError turns into one string to compare.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "addressbook/contact_store.h"
#include "addressbook/addressbook_fixture.h"
#include "cli/cli_command.h"

namespace tw {
namespace {

class ContactsCommandTest : public testing::AddressBookFixture {
 protected:
  // Looks the handler up by name in the table of commands, as a test for its being registered
  // there. A CliError passes through to the caller.
  int Run(std::vector<std::string> args, bool json = false) {
    cli::CliContext context;
    context.args = std::move(args);
    context.home = home_.Path();
    context.json = json;
    context.out = &out_;
    context.err = &err_;
    for (const cli::CliCommand& command : cli::CliCommands())
      if (command.name == "contacts") return command.handler(context);
    ADD_FAILURE() << "no contacts command";
    return -1;
  }
  // Joins exit code and message, so "1 no contact group named Nowhere" checks both at once. "no
  // error" cannot match an expected text that starts with a code.
  std::string RunExpectingError(std::vector<std::string> args) {
    try {
      Run(std::move(args));
    } catch (const cli::CliError& error) {
      return std::to_string(error.exit_code) + " " + error.message;
    }
    return "no error";
  }
  // TIDEWING_TEST_FIXTURES must be set: a std::string cannot be built from the null that getenv
  // returns otherwise.
  static std::string Fixture(const std::string& name) {
    return std::string(std::getenv("TIDEWING_TEST_FIXTURES")) + "/addressbook/" + name;
  }
  // Output adds up over several Run calls in one test. Clear it with str("") before parsing it as
  // JSON or checking that a text is absent.
  std::ostringstream out_, err_;
};

TEST_F(ContactsCommandTest, ImportsReportsTakenNamesAndListsAsJson) {
  // Takes the name that a card in the imported file also has, so the import has to store that card
  // under a numbered name.
  WriteGroup(kMainGroupName, "[Mr. John Smith Jr.]\r\nEmail=other@example.com\r\n");
  ASSERT_EQ(Run({"import", Fixture("nextcloud-4.0.vcf")}), 0);
  EXPECT_NE(out_.str().find("Mr. John Smith Jr.: the name is taken in Contacts, stored as Mr. John Smith Jr. (2)"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("imported 2 contacts into Contacts"), std::string::npos);
  EXPECT_NE(out_.str().find("skipped 1 cards"), std::string::npos);

  out_.str("");
  ASSERT_EQ(Run({}, true), 0);
  nlohmann::json listing = nlohmann::json::parse(out_.str());
  EXPECT_EQ(listing["group"], "Contacts");
  // The seeded contact and the two imported ones. They are listed with the existing contact first
  // and then the imported ones, which the indexes 1 and 2 below rely on.
  ASSERT_EQ(listing["contacts"].size(), 3u);
  const nlohmann::json& zoe = listing["contacts"][1];
  EXPECT_EQ(zoe["FullName"], "Zoë Ångström-Łukasiewicz");
  EXPECT_EQ(zoe["Email"], "zoe.angstrom@lab.example");
  EXPECT_EQ(zoe["Gender"], 2);
  EXPECT_EQ(zoe["ShowOnContactPane"], true);
  EXPECT_EQ(zoe["Notes"], "Spotkanie w czwartek;\r\nprzynieść próbki.");
  EXPECT_EQ(listing["contacts"][2]["FullName"], "Mr. John Smith Jr. (2)");
}

TEST_F(ContactsCommandTest, ExportsAGroupAndListsItAsText) {
  ASSERT_TRUE(CreateGroup("Friends"));
  ASSERT_TRUE(AddContact("Ann Lee", "ann@example.org", "Friends"));
  ASSERT_TRUE(AddContact("Bob", "", "Friends"));
  ASSERT_EQ(Run({"Friends"}), 0);
  // A contact without an address is printed as the bare name, with no empty brackets.
  EXPECT_EQ(out_.str(), "Ann Lee <ann@example.org>\nBob\n");
  // The group is named in lower case here and is still found as Friends.
  ASSERT_EQ(Run({"export", "friends", home_.File("friends.vcf")}), 0);
  EXPECT_NE(testing::ReadTestFile(home_.File("friends.vcf")).find("FN:Ann Lee\r\n"), std::string::npos);
}

// As importing mail makes its mailbox, importing contacts makes its group;
// an import that fails leaves no group behind, and a name that cannot be a
// group is refused.
TEST_F(ContactsCommandTest, ImportCreatesAMissingGroup) {
  ASSERT_EQ(Run({"import", Fixture("apple-3.0.vcf"), "--group", "Club"}), 0);
  EXPECT_NE(out_.str().find("created the contact group Club\n"), std::string::npos) << out_.str();
  LoadContactGroups();
  EXPECT_TRUE(IsGroup("Club"));
  EXPECT_NE(ReadGroup("Club").find("Email="), std::string::npos);
  // Into it again: the group is there now, and nothing says it was made.
  out_.str("");
  // "club" must find the existing Club and not make a second group.
  ASSERT_EQ(Run({"import", Fixture("apple-3.0.vcf"), "--group", "club"}), 0);
  EXPECT_EQ(out_.str().find("created"), std::string::npos) << out_.str();

  std::string failed = RunExpectingError({"import", home_.File("missing.vcf"), "--group", "Empty"});
  // Compares the beginning alone, so any text that follows the path is left open.
  EXPECT_EQ(failed.rfind("1 cannot read " + home_.File("missing.vcf"), 0), 0u) << failed;
  // Neither the group's file nor its entry among the known groups may remain.
  EXPECT_FALSE(FileExists(GroupFile("Empty")));
  EXPECT_FALSE(IsGroup("Empty"));
  EXPECT_EQ(RunExpectingError({"import", Fixture("apple-3.0.vcf"), "--group", "a/b"}),
            "2 cannot create the contact group 'a/b': A group name cannot be empty, \".\" or \"..\", nor hold \"/\".");
}

TEST_F(ContactsCommandTest, BadUsageAndUnknownGroupsAreOneLineErrors) {
  EXPECT_EQ(RunExpectingError({"Nowhere"}), "1 no contact group named Nowhere");
  // These two lines compare the exit code and leave the wording open: export without a target
  // file, then two names where one is expected.
  EXPECT_EQ(RunExpectingError({"export", "Contacts"}).substr(0, 2), "2 ");
  EXPECT_EQ(RunExpectingError({"a", "b"}).substr(0, 2), "2 ");
}

}  // namespace
}  // namespace tw
