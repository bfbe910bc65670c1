/*
 * Checks the settings file reader and writer on real files in a temporary folder. Reads go through
 * a table of file texts, with a string, an integer and a boolean taken from the same entry;
 * renames and a run of writes are compared with the exact text left on disk. Names match without
 * regard to case, while the spelling and order first written are kept. Further tests cover line
 * breaks in values, leftover files and file modes.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_folder.h"

namespace tw {
namespace {

using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

// One entry read three ways. 77 appears in none of the file texts, so an integer of 77 proves that
// the default was used.
struct ReadCase {
  const char* name;
  const char* file;
  const char* section;
  const char* key;
  const char* expected_text;
  int expected_integer;  // with default 77
  bool expected_bool;    // with default false
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsWithTheConventions) {
  TempFolder folder;
  const ReadCase& c = GetParam();
  WriteTestFile(folder.File("a.ini"), c.file);
  IniFile ini(folder.File("a.ini"));
  EXPECT_EQ(ini.ReadString(c.section, c.key, "dflt"), c.expected_text);
  EXPECT_EQ(ini.ReadInteger(c.section, c.key, 77), c.expected_integer);
  EXPECT_EQ(ini.ReadBool(c.section, c.key, false), c.expected_bool);
}

// Blanks around names and values are trimmed, but a quoted value keeps its own, so "> " still ends
// in a space. An integer must fill the whole value and fit an int: 12x and 99999999999 (above
// 2147483647) give the default. The unclosed [A and the line without = are passed over. GoogleTest
// needs the names from the lambda to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Conventions, IniReadTest,
    ::testing::Values(
        ReadCase{"CaseInsensitiveNames", "[Options]\r\nTrashPrompt=1\r\n", "OPTIONS", "trashprompt", "1", 1, true},
        ReadCase{"QuotesKeptOff", "[Message]\r\nMsgQuoteChar=\"> \"\r\n", "Message", "MsgQuoteChar", "> ", 77,
                 false},
        ReadCase{"AnyNonZeroIsTrue", "[A]\nB=-5\n", "A", "B", "-5", -5, true},
        ReadCase{"ZeroIsFalse", "[A]\nB=0\n", "A", "B", "0", 0, false},
        ReadCase{"NotAnIntegerGivesDefault", "[A]\nB=abc\n", "A", "B", "abc", 77, false},
        ReadCase{"TrailingGarbageIsNotAnInteger", "[A]\nB=12x\n", "A", "B", "12x", 77, false},
        ReadCase{"MissingKey", "[A]\nC=1\n", "A", "B", "dflt", 77, false},
        ReadCase{"MissingSection", "[X]\nB=1\n", "A", "B", "dflt", 77, false},
        ReadCase{"LoneLfAndBlanks", "[A]\n  B =  42  \n", "A", "B", "42", 42, true},
        ReadCase{"FirstOfTwoKeysWins", "[A]\nB=1\nb=2\n", "A", "B", "1", 1, true},
        ReadCase{"OneQuoteIsKept", "[A]\nB=\"x\n", "A", "B", "\"x", 77, false},
        ReadCase{"GarbageAroundIsSkipped", "\x01\x02garbage\n[A\n[A]\nnoequals\nB=9\n\xff\xfe", "A", "B", "9", 9,
                 true},
        ReadCase{"OutOfRangeIntegerGivesDefault", "[A]\nB=99999999999\n", "A", "B", "99999999999", 77, false}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(IniFileTest, RenameSectionChangesOnlyItsHeaderLines) {
  struct Case {
    const char* name;
    const char* before;
    const char* old_name;
    const char* new_name;
    IniFile::RenameOutcome outcome;
    const char* after;
  };
  // A matching header line is written afresh, so [ work ] loses its blanks too, while the missing
  // line end after y=2 stays missing. In the last row the line feed in the new name becomes a
  // space, giving the one header [B [Evil]].
  const Case cases[] = {
      {"keys, comments and line ends stay", "; kept\r\n[Work]\r\nKey=1\r\nOdd line\r\n\r\n[Home]\r\nKey=2\r\n", "Work",
       "Office", IniFile::RenameOutcome::kRenamed, "; kept\r\n[Office]\r\nKey=1\r\nOdd line\r\n\r\n[Home]\r\nKey=2\r\n"},
      {"matched as the readers match it", "  [ work ]  \nKey=1\n", "WORK", "Office", IniFile::RenameOutcome::kRenamed,
       "[Office]\nKey=1\n"},
      {"every header of the name, since readers join them", "[A]\nx=1\n[B]\n[a]\ny=2", "a", "C",
       IniFile::RenameOutcome::kRenamed, "[C]\nx=1\n[B]\n[C]\ny=2"},
      {"a prefix is another section", "[Workshop]\nx=1\n", "Work", "Office", IniFile::RenameOutcome::kNoSuchSection,
       "[Workshop]\nx=1\n"},
      {"a new name cannot add lines", "[A]\nx=1\n", "A", "B\n[Evil]", IniFile::RenameOutcome::kRenamed,
       "[B [Evil]]\nx=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteTestFile(folder.File("a.ini"), c.before);
    EXPECT_EQ(IniFile(folder.File("a.ini")).RenameSection(c.old_name, c.new_name), c.outcome);
    EXPECT_EQ(ReadTestFile(folder.File("a.ini")), c.after);
  }
}

TEST(IniFileTest, MissingFileReadsAsDefaults) {
  TempFolder folder;
  IniFile ini(folder.File("none.ini"));
  EXPECT_EQ(ini.ReadString("A", "B", "x"), "x");
  // The default is true here, so that a plain false for a missing file would be noticed.
  EXPECT_TRUE(ini.ReadBool("A", "B", true));
  EXPECT_TRUE(ini.ReadSections().empty());
}

TEST(IniFileTest, WritesReplaceInPlaceAndKeepOrder) {
  TempFolder folder;
  IniFile ini(folder.File("a.ini"));
  ASSERT_TRUE(ini.WriteString("First", "One", "1"));
  ASSERT_TRUE(ini.WriteBool("Second", "Flag", true));
  // first finds First, and the key goes in there, ahead of the blank line and [Second].
  ASSERT_TRUE(ini.WriteInteger("first", "TWO", -3));
  // Replaces the value 1 by x but keeps the spelling One.
  ASSERT_TRUE(ini.WriteString("FIRST", "one", "x"));
  EXPECT_EQ(ReadTestFile(folder.File("a.ini")), "[First]\r\nOne=x\r\nTWO=-3\r\n\r\n[Second]\r\nFlag=1\r\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(ini.ReadSection("first"), (std::vector<std::string>{"One", "TWO"}));
}

TEST(IniFileTest, EraseSectionAndDeleteKey) {
  TempFolder folder;
  IniFile ini(folder.File("a.ini"));
  ini.WriteString("A", "K", "1");
  ini.WriteString("A", "L", "2");
  ini.WriteString("B", "K", "3");
  ASSERT_TRUE(ini.DeleteKey("a", "k"));
  EXPECT_FALSE(ini.ValueExists("A", "K"));
  EXPECT_TRUE(ini.ValueExists("A", "L"));
  ASSERT_TRUE(ini.EraseSection("b"));
  EXPECT_FALSE(ini.SectionExists("B"));
  // Erasing a section that is not there counts as success.
  EXPECT_TRUE(ini.EraseSection("NoSuchSection"));
}

TEST(IniFileTest, LineBreaksInValuesCannotAddEntries) {
  TempFolder folder;
  IniFile ini(folder.File("a.ini"));
  // CR and LF each become a space, hence the two blanks on both sides of [Evil] in the expected
  // text.
  ini.WriteString("A", "Name", "x\r\n[Evil]\r\nKey=1");
  EXPECT_FALSE(ini.SectionExists("Evil"));
  EXPECT_EQ(ini.ReadString("A", "Name", ""), "x  [Evil]  Key=1");
}

TEST(IniFileTest, WriteLeavesNoTemporaryFiles) {
  TempFolder folder;
  IniFile ini(folder.File("a.ini"));
  // Anything a write makes beside the file must be gone afterwards, as the listing may hold just
  // a.ini.
  for (int i = 0; i < 3; ++i) ini.WriteInteger("A", "B", i);
  EXPECT_EQ(ListDirectory(folder.Path()), (std::vector<std::string>{"a.ini"}));
}

// The accounts file holds protected passwords: no other user may read it.
TEST(IniFileTest, ANewSettingsFileIsPrivateAndARewrittenOneKeepsItsMode) {
  TempFolder folder;
  struct stat status;
  IniFile accounts(folder.File("TW35_Accounts.ini"));
  ASSERT_TRUE(accounts.WriteString("Work", "Password", "protected"));
  ASSERT_EQ(0, ::stat(accounts.Path().c_str(), &status));
  EXPECT_EQ(0600u, status.st_mode & 07777);
  // 0640 differs from the 0600 of a new file, so the next write shows whether the old mode is
  // carried over.
  ASSERT_EQ(0, ::chmod(accounts.Path().c_str(), 0640));
  ASSERT_TRUE(accounts.WriteString("Work", "Port", "110"));
  ASSERT_EQ(0, ::stat(accounts.Path().c_str(), &status));
  EXPECT_EQ(0640u, status.st_mode & 07777);
}

}  // namespace
}  // namespace tw
