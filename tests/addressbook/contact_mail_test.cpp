/*
 * Checks which message a mail command asks for and which home page links are accepted. The mail
 * tests write contacts into a group file, send, and read the request that the fixture's recording
 * composer kept, so no window is needed. The link rules are tested as a plain function that only
 * plans the visit.
 */
#include "addressbook/contact_mail.h"

#include <gtest/gtest.h>

#include "addressbook/contact_store.h"
#include "addressbook_fixture.h"

namespace tw {
namespace {

using testing::AddressBookFixture;

class ContactMailTest : public AddressBookFixture {};

TEST_F(ContactMailTest, GroupMailJoinsAddressesInFileOrderKeepingAnEmptyPlace) {
  ASSERT_TRUE(CreateGroup("Club"));
  WriteGroup("Club",
             "[Zoe]\r\nEmail=zoe@example.org\r\n[Ann]\r\nNickName=no address\r\n[Bob]\r\nEMAIL=bob@example.org\r\n");
  EXPECT_TRUE(SendMailToGroup("club"));
  ASSERT_EQ(composer_.requests.size(), 1u);
  // Ann has no address, so her place stays empty between two commas. Bob's is found although his
  // key is written EMAIL.
  EXPECT_EQ(composer_.requests[0].to, "zoe@example.org,,bob@example.org");
  EXPECT_EQ(composer_.requests[0].account, "");
}

TEST_F(ContactMailTest, ContactMailUsesHerAccountAndSignatureAndAGivenAddressFirst) {
  WriteGroup(kMainGroupName,
             "[Ann]\r\nEmail=ann@example.org\r\nSecondaryEmail=ann@home.example\r\nUseAccount=Work\r\n"
             "UseSignature=Formal\r\n[Bob]\r\nEmail=bob@example.org\r\n");
  EXPECT_TRUE(SendMailToContact("Ann", kMainGroupName));
  // The given address replaces Ann's main one, while her account and signature still apply.
  EXPECT_TRUE(SendMailToContact("Ann", kMainGroupName, "ann@home.example"));
  EXPECT_TRUE(SendMailToContact("Bob", kMainGroupName));
  EXPECT_EQ(composer_.requests,
            (std::vector<ComposeRequest>{{"ann@example.org", "Work", "Formal"},
                                         {"ann@home.example", "Work", "Formal"},
                                         {"bob@example.org", "", ""}}));
}

TEST_F(ContactMailTest, SeveralSelectedContactsGoIntoOneMessage) {
  WriteGroup(kMainGroupName,
             "[Ann]\r\nEmail=ann@example.org\r\nUseAccount=Work\r\n[Bob]\r\n[Cy]\r\nEmail=cy@example.org\r\n");
  // The addresses follow the order of the selection, not of the file. Ann's account is not used,
  // as the message goes to several contacts.
  EXPECT_TRUE(SendMailToContacts({"Cy", "Bob", "Ann"}, kMainGroupName));
  EXPECT_EQ(composer_.requests, (std::vector<ComposeRequest>{{"cy@example.org,,ann@example.org", "", ""}}));
}

TEST_F(ContactMailTest, WithoutAComposerNothingPretendsToOpenAMessage) {
  // Takes away the composer that SetUp installed. The send must then return false and report an
  // error.
  InstallMailComposer(nullptr);
  WriteGroup(kMainGroupName, "[Ann]\r\nEmail=ann@example.org\r\n");
  EXPECT_FALSE(SendMailToContact("Ann", kMainGroupName));
  EXPECT_EQ(errors_.errors, std::vector<std::string>{kComposingUnavailableText});
}

TEST(HomePageTest, OnlyWebLinksAreOpened) {
  struct Case {
    std::string home_page;
    std::string link;  // empty: refused
  };
  const Case kCases[] = {
      {"https://example.org/ann", "https://example.org/ann"},
      {"HTTP://example.org", "HTTP://example.org"},
      {"www.example.org", "http://www.example.org"},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"mailto:ann@example.org", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.home_page);
    HomePageVisit visit = PlanHomePageVisit("Ann", c.home_page);
    EXPECT_EQ(visit.link, c.link);
    // A refusal text is present exactly when no link is expected.
    EXPECT_EQ(visit.refusal.empty(), !c.link.empty());
  }
}

TEST_F(ContactMailTest, AContactWithoutAHomePageIsReported) {
  WriteGroup(kMainGroupName, "[Ann Lee]\r\nEmail=ann@example.org\r\n");
  EXPECT_FALSE(VisitHomePage("Ann Lee", kMainGroupName));
  EXPECT_EQ(errors_.errors, std::vector<std::string>{"The contact Ann Lee doesn't have a defined home page."});
}

}  // namespace
}  // namespace tw
