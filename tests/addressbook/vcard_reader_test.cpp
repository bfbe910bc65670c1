/*
 * Checks how vCard text turns into contacts. Two exports from the fixture folder cover the fields
 * of versions 3.0 and 4.0, and short inline cards cover looser forms, names that need changing and
 * a card nested in another. Cards that give neither a name nor an address are counted as skipped
 * instead of becoming contacts.
 */
#include "addressbook/vcard_reader.h"
#include "contact_printing.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_folder.h"

namespace tw {
namespace {

// TIDEWING_TEST_FIXTURES must be set before the tests run; the files are read from its addressbook
// folder.
std::string Fixture(const std::string& name) {
  return testing::ReadTestFile(std::string(std::getenv("TIDEWING_TEST_FIXTURES")) + "/addressbook/" + name);
}

TEST(VCardReaderTest, ReadsEverySupportedFieldOfA30Export) {
  VCardReadResult result = ReadVCards(Fixture("apple-3.0.vcf"));
  ASSERT_EQ(result.contacts.size(), 2u);
  EXPECT_EQ(result.skipped_cards, 0);

  cContact jose;
  jose.FullName = "Dr. José María Müller";
  jose.NickName = "Pepe";
  jose.Email = "jose@nandu.example";  // the preferred one first
  jose.SecondaryEmail = "jose.m@home.example";
  jose.HomePage = "https://nandu.example/jose";
  // Street, city and postcode are joined into one field, while region and country have their own.
  // The work address below differs: its region and country share one field.
  jose.HomeAddress = "Calle de Alcalá 42, 2º izquierda, Madrid, 28014";
  jose.HomeStateOrProvince = "Comunidad de Madrid";
  jose.HomeCountry = "Spain";
  jose.HomePhone = "+34 91 555 0101";
  jose.HomeFax = "+34 91 555 0104";
  jose.HomeMobile = "+34 600 111 222";
  jose.WorkCompany = "Ñandú Trading, S.L., Export";
  jose.WorkAddress = "Polígono Sur 7, Getafe, 28906";
  jose.WorkStateOrProvince = "Madrid, Spain";
  jose.WorkPhone = "+34 91 555 0202";
  jose.WorkFax = "+34 91 555 0203";
  jose.workPager = "+34 91 555 0999";
  jose.BirthDate = "1975-03-09";
  jose.Anniversary = "2001-06-16";
  jose.Notes = "Met at the trade fair, Valencia.\r\nPrefers Spanish; calls after 10.";
  // Whole records are compared, so a field filled in by mistake fails here as much as a missing
  // one.
  EXPECT_EQ(result.contacts[0], jose);

  const cContact& aase = result.contacts[1];
  EXPECT_EQ(aase.FullName, "Åse Ødegård");
  EXPECT_EQ(aase.Gender, kGenderFemale);
  EXPECT_EQ(aase.HomeMobile, "+47 900 00 000");
  // The note is folded over several lines in the file and has to come back as one, with no break
  // left at the folds.
  EXPECT_EQ(aase.Notes,
            "Lang notat som er brettet over flere linjer fordi den er lengre enn sytti fem oktetter, slik RFC-en "
            "krever.");
}

TEST(VCardReaderTest, ReadsEverySupportedFieldOfA40Export) {
  VCardReadResult result = ReadVCards(Fixture("nextcloud-4.0.vcf"));
  ASSERT_EQ(result.contacts.size(), 2u);
  EXPECT_EQ(result.skipped_cards, 1);  // no name, no address

  cContact zoe;
  zoe.FullName = "Zoë Ångström-Łukasiewicz";
  zoe.Gender = kGenderFemale;
  zoe.Email = "zoe.angstrom@lab.example";  // PREF=1 before PREF=2
  zoe.SecondaryEmail = "zoe@home.example";
  zoe.HomeMobile = "+48-600-123-456";
  zoe.WorkPhone = "+48-22-555-0100";
  zoe.WorkFax = "+48-22-555-0101";
  zoe.WorkAddress = "ul. Długa 5, Warszawa, 00-238";
  zoe.WorkStateOrProvince = "Mazowieckie, Poland";
  zoe.HomePage = "https://zoe.example/~zoe";
  // Dates are kept as the card writes them: without dashes here, with dashes in the 3.0 export.
  zoe.BirthDate = "19880229";
  zoe.Anniversary = "20150704";
  zoe.ICQNumber = "123456789";
  zoe.Notes = "Spotkanie w czwartek;\r\nprzynieść próbki.";
  EXPECT_EQ(result.contacts[0], zoe);

  EXPECT_EQ(result.contacts[1].FullName, "Mr. John Smith Jr.");  // from N
  EXPECT_EQ(result.contacts[1].Email, "john@example.com");
}

TEST(VCardReaderTest, ToleratesTheFormsOtherWritersUse) {
  struct Case {
    const char* name;
    std::string text;
    std::string full_name;
    std::string email;
  };
  // Unfolding drops the line break and the one blank after it, so "Ann" and a tabbed "Lee" join as
  // "AnnLee". In quoted-printable a "=" at the line's end joins the lines and =C3=BC is "ü".
  // Square brackets would break a section name and become round ones, while the semicolon in FN
  // stays. A card with only an address takes it as its name.
  const Case kCases[] = {
      {"LF line ends and a tab fold", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\n\tLee\nEMAIL:a@x.example\nEND:VCARD\n",
       "AnnLee", "a@x.example"},
      {"2.1 quoted-printable with a soft break",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Jos=C3=A9 M=\r\n=C3=BCller\r\n"
       "EMAIL;INTERNET;PREF:j@x.example\r\nEND:VCARD\r\n",
       "José Müller", "j@x.example"},
      {"lower-case names and a group prefix", "begin:vcard\r\nfn:Bo\r\nitem7.email:b@x.example\r\nend:vcard\r\n", "Bo",
       "b@x.example"},
      {"a name that would break its section", "BEGIN:VCARD\r\nFN:[Boss] ;Lee\r\nEND:VCARD\r\n", "(Boss) ;Lee", ""},
      {"only an address", "BEGIN:VCARD\r\nEMAIL:c@x.example\r\nEND:VCARD\r\n", "c@x.example", "c@x.example"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VCardReadResult result = ReadVCards(c.text);
    ASSERT_EQ(result.contacts.size(), 1u);
    EXPECT_EQ(result.contacts[0].FullName, c.full_name);
    EXPECT_EQ(result.contacts[0].Email, c.email);
  }
}

TEST(VCardReaderTest, ANestedCardIsNotMixedIntoItsParent) {
  // The inner card ends before the outer EMAIL line, so the reader has to return to the outer card
  // there. Stopping at the first END would lose the boss's address, and the assistant must not
  // become a contact of its own.
  VCardReadResult result = ReadVCards(
      "BEGIN:VCARD\r\nFN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Assistant\r\nEMAIL:a@x.example\r\nEND:VCARD\r\n"
      "EMAIL:boss@x.example\r\nEND:VCARD\r\n");
  ASSERT_EQ(result.contacts.size(), 1u);
  EXPECT_EQ(result.contacts[0].FullName, "Boss");
  EXPECT_EQ(result.contacts[0].Email, "boss@x.example");
}

}  // namespace
}  // namespace tw
