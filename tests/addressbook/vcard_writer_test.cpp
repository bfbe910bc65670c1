/*
 * Checks the text of written vCards: the folding of long lines, the escaping of values, and whole
 * cards read back through ReadVCards. Folding is judged by undoing it, so the exact fold positions
 * are left open as long as the lines stay short, keep characters whole and lose nothing.
 */
#include "addressbook/vcard_writer.h"

#include <gtest/gtest.h>

#include "addressbook/vcard_reader.h"
#include "contact_printing.h"

namespace tw {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A last piece without CRLF is still returned: end becomes the text's size and start then moves
  // past it, which ends the loop. A closing CRLF adds no empty line.
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string Unfolded(const std::string& folded) {
  std::string text;
  // Just one leading space is dropped, the one that marks a continuation, so a space that belongs
  // to the text behind it survives.
  for (const std::string& line : Lines(folded)) text += line.empty() || line[0] != ' ' ? line : line.substr(1);
  return text;
}

TEST(VCardWriterTest, FoldsAt75OctetsWithoutSplittingACharacter) {
  // The euro case cannot fill every line: "FN:" and 24 signs make exactly 75 octets, but a
  // continuation has 74 left after its space, which hold at most 24 signs, 73 octets in all.
  const std::string kCases[] = {
      "NOTE:" + std::string(200, 'a'),
      "NOTE:" + [] {
        std::string text;
        for (int i = 0; i < 100; ++i) text += "é";  // two octets each, odd offset
        return text;
      }(),
      "FN:" + [] {
        std::string text;
        for (int i = 0; i < 60; ++i) text += "€";  // three octets each
        return text;
      }(),
      "FN:short",
  };
  for (const std::string& line : kCases) {
    SCOPED_TRACE(line.substr(0, 12));
    std::string folded = FoldVCardLine(line);
    EXPECT_EQ(Unfolded(folded), line);
    for (const std::string& part : Lines(folded)) {
      EXPECT_LE(part.size(), 75u);
      size_t first = part[0] == ' ' ? 1 : 0;
      // A part with nothing behind its fold space fails here, before part[first] is read. So does
      // an empty part, for which part[0] is the null character and first stays 0.
      ASSERT_LT(first, part.size());
      // UTF-8 bytes of the form 10xxxxxx only continue a character, so one at the start of a part
      // means the fold cut through it.
      EXPECT_NE(static_cast<unsigned char>(part[first]) & 0xC0, 0x80) << "a line starts inside a character";
    }
  }
}

TEST(VCardWriterTest, EscapesWhatWouldEndAValue) {
  EXPECT_EQ(EscapeVCardText("a,b;c\\d\r\ne\nf"), "a\\,b\\;c\\\\d\\ne\\nf");
}

TEST(VCardWriterTest, EveryFieldSurvivesWritingAndReadingBack) {
  cContact contact;
  contact.FullName = "Renée O'Brien, PhD";
  contact.NickName = "Ren";
  contact.Email = "renee@example.org";
  contact.SecondaryEmail = "r@home.example";
  contact.HomePage = "https://renee.example/a;b";
  contact.HomeAddress = "1 Rue de Rivoli, 75001 Paris";
  contact.HomeStateOrProvince = "Île-de-France";
  contact.HomeCountry = "France";
  contact.HomePhone = "+33 1 00 00 00 01";
  contact.HomeFax = "+33 1 00 00 00 02";
  contact.HomeMobile = "+33 6 00 00 00 03";
  contact.WorkCompany = "Acme; Europe";
  contact.WorkAddress = "Unit 4, Dock Road";
  contact.WorkStateOrProvince = "Dublin, Ireland";
  contact.WorkPhone = "+353 1 000 0004";
  contact.WorkFax = "+353 1 000 0005";
  contact.workPager = "0006";
  contact.BirthDate = "12 May";
  contact.Anniversary = "2010-06-01";
  contact.ICQNumber = "424242";
  contact.Gender = kGenderMale;
  contact.Notes = "Line one, with a comma\r\n" + std::string(120, 'x') + "\r\n";
  std::string card = WriteVCard(contact);
  // Searching backwards from position 0 can match only there, which makes this a test of the
  // prefix.
  EXPECT_EQ(card.rfind("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Renée O'Brien\\, PhD\r\n", 0), 0u);
  // Two cards in a row show that the folded, multi-line note of the first does not swallow the
  // card that follows.
  VCardReadResult back = ReadVCards(card + WriteVCard(contact));
  ASSERT_EQ(back.contacts.size(), 2u);
  EXPECT_EQ(back.contacts[0], contact);
}

}  // namespace
}  // namespace tw
