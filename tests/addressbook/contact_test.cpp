/*
 * Checks how a contact record becomes an INI section and comes back. Notes are stored on a single
 * line, with every line break written as the text #13#10, and the record's fields follow under
 * their keys in a fixed order. The full name is the section's name and not one of the keys, so the
 * round trip sets it by hand before comparing whole records.
 */
#include "addressbook/contact.h"
#include "contact_printing.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace tw {
namespace {

struct NotesCase {
  const char* name;
  std::string notes;   // in the record
  std::string stored;  // the value in the file
};

TEST(ContactNotesTest, EncodesLineBreaksAndDecodesThemBack) {
  const NotesCase kCases[] = {
      {"two one-word lines", "one\r\ntwo\r\n", "one#13#10two#13#10"},
      {"no break", "plain", "plain"},
      {"empty", "", ""},
      {"a lone LF or CR still breaks the line", "a\nb\rc\r\n", "a#13#10b#13#10c#13#10"},
  };
  for (const NotesCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeNotes(c.notes), c.stored);
    std::string expected_back = c.notes;
    // The lone-break case does not come back byte for byte: three different breaks are stored as
    // the same #13#10, and each decodes to CRLF. The case is found by the word "lone" in its name,
    // so renaming it changes what is expected.
    if (std::string(c.name).find("lone") != std::string::npos) expected_back = "a\r\nb\r\nc\r\n";
    EXPECT_EQ(DecodeNotes(c.stored), expected_back);
  }
}

TEST(ContactNotesTest, LiteralCodeInANoteComesBackAsALineBreak) {
  // Decoding cannot tell a typed #13#10 from an encoded break, so such notes change on the round
  // trip.
  EXPECT_EQ(DecodeNotes(EncodeNotes("see #13#10 here")), "see \r\n here");
}

TEST(ContactTest, WritesAll24KeysInOrderAndReadsThemBack) {
  testing::TempFolder folder;
  IniFile file(folder.File("c.ini"));
  cContact contact;
  contact.FullName = "Ann Lee";
  contact.Email = "ann@example.org";
  contact.ShowOnContactPane = false;
  contact.workPager = "555";
  contact.Gender = kGenderFemale;
  contact.Notes = "first\r\nsecond\r\n";
  ASSERT_TRUE(WriteContact(file, contact));

  EXPECT_EQ(file.ReadSection("Ann Lee"), ContactKeys());
  ASSERT_EQ(ContactKeys().size(), 24u);
  EXPECT_EQ(ContactKeys().front(), "NickName");
  // Counted from zero: the seventeenth key, spelled with a small w.
  EXPECT_EQ(ContactKeys()[16], "workPager");
  EXPECT_EQ(ContactKeys().back(), "Notes");
  EXPECT_EQ(file.ReadString("Ann Lee", "ShowOnContactPane", ""), "0");
  EXPECT_EQ(file.ReadString("Ann Lee", "Notes", ""), "first#13#10second#13#10");

  cContact back;
  // The section is "Ann Lee"; the lower-case name still finds it.
  ReadContact(file, "ann lee", false, back);
  back.FullName = contact.FullName;
  EXPECT_EQ(back, contact);

  cContact brief;
  ReadContact(file, "Ann Lee", true, brief);
  EXPECT_EQ(brief.Email, "ann@example.org");
  EXPECT_TRUE(brief.Notes.empty());
  // The file holds 0 here, so true can only be the default.
  EXPECT_TRUE(brief.ShowOnContactPane);  // not read when brief
}

TEST(ContactTest, HandWrittenContactWithOnlyEmailReadsTheDefaults) {
  testing::TempFolder folder;
  testing::WriteTestFile(folder.File("c.ini"), "[Bob]\r\nEmail=bob@example.org\r\n");
  cContact contact;
  ReadContact(IniFile(folder.File("c.ini")), "Bob", false, contact);
  EXPECT_EQ(contact.Email, "bob@example.org");
  EXPECT_EQ(contact.Gender, kGenderUnspecified);
  EXPECT_TRUE(contact.ShowOnContactPane);
  EXPECT_TRUE(contact.NickName.empty());
}

}  // namespace
}  // namespace tw
