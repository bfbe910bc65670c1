/*
 * Runs vCard files through import into a contact group and export out of it, and compares what the
 * group then holds with what ReadVCards gives for the same text. The sample cards come from a
 * folder named by an environment variable, while files written here go under the fixture's home_
 * folder. Whole groups are read back as lists, so a comparison covers the order of the contacts as
 * well as their fields. Refused input is judged by its error text and by the contacts file not
 * coming into being.
 */
#include "addressbook/vcard_transfer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "addressbook/contact_store.h"
#include "addressbook/vcard_reader.h"
#include "contact_printing.h"
#include "addressbook_fixture.h"

namespace tw {
namespace {

using testing::AddressBookFixture;

std::string FixturePath(const std::string& name) {
  // getenv gives null for an unset variable and a std::string cannot be built from null, so
  // TIDEWING_TEST_FIXTURES must be set before these tests run.
  return std::string(std::getenv("TIDEWING_TEST_FIXTURES")) + "/addressbook/" + name;
}

std::vector<cContact> GroupContacts(const std::string& group) {
  std::vector<cContact> contacts;
  for (const std::string& name : ContactNames(group)) contacts.push_back(ReadGroupContact(name, group));
  return contacts;
}

class VCardTransferTest : public AddressBookFixture {};

TEST_F(VCardTransferTest, ImportStoresEveryFieldAndExportThenImportGivesTheSameContacts) {
  for (const char* fixture : {"apple-3.0.vcf", "nextcloud-4.0.vcf"}) {
    SCOPED_TRACE(fixture);
    SetContactGroupsForTesting({"Contacts"});
    // Without this the second round would still find the first fixture's contacts in the main
    // group, and the comparison with expected would fail.
    RemoveFile(AppLocations().contacts_file);
    ASSERT_TRUE(CreateGroup("Again"));
    VCardImportResult imported = ImportVCardFile(FixturePath(fixture), kMainGroupName);
    ASSERT_TRUE(imported.ok) << imported.error;

    std::string text = testing::ReadTestFile(FixturePath(fixture));
    std::vector<cContact> expected = ReadVCards(text).contacts;
    EXPECT_EQ(GroupContacts(kMainGroupName), expected);

    std::string exported = home_.File("out.vcf");
    VCardExportResult written = ExportVCardFile(kMainGroupName, exported);
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(written.count, static_cast<int>(expected.size()));
    // The exported file goes into a group of its own, where no name is taken yet; a number added
    // to a name would spoil the comparison.
    ASSERT_TRUE(ImportVCardFile(exported, "Again").ok);
    EXPECT_EQ(GroupContacts("Again"), expected);
    DeleteGroup("Again");
  }
}

TEST_F(VCardTransferTest, ATakenNameGetsANumberAndIsReported) {
  // This name differs from the fixture's only in the case of Å and Ø, which are not ASCII. The
  // first import therefore stores its contact beside this one, and the second gets (2); were the
  // names equal, the first import would already have used that number.
  WriteGroup(kMainGroupName, "[åse ødegård]\r\nEmail=someone@else.example\r\nHomePhone=1\r\n");
  ASSERT_TRUE(ImportVCardFile(FixturePath("apple-3.0.vcf"), kMainGroupName).ok);
  // Only ASCII letters compare without case, as everywhere in the INI files.
  VCardImportResult second = ImportVCardFile(FixturePath("apple-3.0.vcf"), kMainGroupName);
  ASSERT_TRUE(second.ok);
  ASSERT_EQ(second.contacts.size(), 2u);
  EXPECT_EQ(second.contacts[0].stored_as, "Dr. José María Müller (2)");
  EXPECT_TRUE(second.contacts[0].Renamed());
  EXPECT_EQ(second.contacts[1].stored_as, "Åse Ødegård (2)");
  EXPECT_EQ(ReadGroupContact("åse ødegård", kMainGroupName).HomePhone, "1");  // untouched
  EXPECT_EQ(ReadGroupContact("Dr. José María Müller (2)", kMainGroupName).NickName, "Pepe");

  // Names are also checked against cards from the same file: Kim is stored first, so KIM counts as
  // taken and gets (2), keeping its own capitals.
  testing::WriteTestFile(home_.File("twins.vcf"),
                         "BEGIN:VCARD\r\nFN:Kim\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:KIM\r\nEND:VCARD\r\n");
  VCardImportResult twins = ImportVCardFile(home_.File("twins.vcf"), kMainGroupName);
  ASSERT_EQ(twins.contacts.size(), 2u);
  EXPECT_EQ(twins.contacts[1].stored_as, "KIM (2)");
}

TEST_F(VCardTransferTest, BadInputWritesNothing) {
  testing::WriteTestFile(home_.File("empty.vcf"), "not a vCard at all\r\n");
  struct Case {
    std::string path;
    std::string group;
    std::string error_part;
  };
  const Case kCases[] = {
      {home_.File("missing.vcf"), kMainGroupName, "cannot read"},
      {home_.File("empty.vcf"), kMainGroupName, "holds no vCard"},
      {FixturePath("apple-3.0.vcf"), "Nowhere", "no contact group named Nowhere"},
  };
  for (const Case& c : kCases) {
    VCardImportResult result = ImportVCardFile(c.path, c.group);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(c.error_part), std::string::npos) << result.error;
  }
  EXPECT_FALSE(FileExists(AppLocations().contacts_file));
  EXPECT_FALSE(ExportVCardFile("Nowhere", home_.File("x.vcf")).ok);
}

}  // namespace
}  // namespace tw
