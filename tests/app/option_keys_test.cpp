/*
 * Checks how settings pass through a real options file in a scratch folder: defaults for absent
 * keys, clamping of numbers, quoting of a value with outer blanks, and the saved state of list
 * columns. The first three tests walk tables of cases, while the column test writes a layout,
 * spoils one value and reads it into a different set of columns.
 */
#include "app/option_keys.h"

#include <gtest/gtest.h>

#include "app/column_layout.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

// A missing key reads as the Options window's default.
TEST(OptionKeysTest, MissingKeysReadAsTheWindowsDefaults) {
  testing::TempFolder folder;
  IniFile options(folder.File("o.ini"));
  struct Case {
    const char* section;
    const char* key;
    OptionKind kind;
    const char* expected;  // the value as text
  } cases[] = {
      {"Options", "TrashPrompt", OptionKind::kBool, "1"},
      {"Options", "VerifyMail", OptionKind::kBool, "1"},
      {"Options", "FetchSizeLimit", OptionKind::kInteger, "500"},
      {"Replying", "ForwardPrefix", OptionKind::kText, "FW:"},
      {"Colours", "HeaderPaneBackground", OptionKind::kInteger, "-2147483633"},
  };
  // Every kind is turned into text so that one table can hold all the expected values; a boolean
  // becomes 1 or 0. The options file is never written, so each read has to fall back to its
  // default.
  for (const Case& c : cases) {
    std::string read;
    switch (c.kind) {
      case OptionKind::kBool: read = ReadOptionBool(options, c.section, c.key) ? "1" : "0"; break;
      case OptionKind::kInteger: read = std::to_string(ReadOptionInteger(options, c.section, c.key)); break;
      default: read = ReadOptionText(options, c.section, c.key); break;
    }
    EXPECT_EQ(read, c.expected) << c.section << "/" << c.key;
  }
}

TEST(OptionKeysTest, IntegersOutsideTheirRangeAreClamped) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"abc", 500}, {"", 500}, {"20000", 15000}, {"0", 1}, {"-3", 1}, {"750", 750}};
  // Text that is no number gives the fallback 500, while a number outside 1 to 15000 moves to the
  // nearer end: 20000 becomes 15000 and -3 becomes 1.
  for (const Case& c : cases) EXPECT_EQ(ClampedInteger(c.text, 500, 1, 15000), c.expected) << c.text;
}

TEST(OptionKeysTest, AQuoteStringWithABlankIsStoredInQuotesAndReadBackBare) {
  testing::TempFolder folder;
  IniFile options(folder.File("o.ini"));
  struct Case {
    const char* quote;
    const char* stored;
  } cases[] = {{"> ", "\"> \""}, {">", ">"}, {" | ", "\" | \""}};
  // All rows use the same key, so each write replaces the value of the row before and must be read
  // back within the same round.
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteCharForStorage(c.quote), c.stored) << c.quote;
    options.WriteString("Message", "MsgQuoteChar", QuoteCharForStorage(c.quote));
    EXPECT_EQ(ReadOptionText(options, "Message", "MsgQuoteChar"), c.quote);
  }
}

TEST(ColumnLayoutTest, RoundTripSkipsUnknownColumns) {
  testing::TempFolder folder;
  IniFile options(folder.File("o.ini"));
  std::vector<ColumnState> saved = {{"DateTimeColumn", 0, true, 120, ColumnSort::kUp},
                                    {"NoSuchColumn", 1, true, 10, ColumnSort::kNone},
                                    {"SubjectColumn", 2, false, 300, ColumnSort::kNone}};
  WriteColumnLayout(options, "MainWnd.MessageList", saved);
  // This has to follow WriteColumnLayout, which stored kUp for DateTimeColumn as entry 0. The 7
  // matches no sort value, so the read must give kNone and not kUp.
  options.WriteInteger("MainWnd.MessageList", "Column0_Sort", 7);
  std::vector<ColumnState> columns = {{"SubjectColumn", 0, true, 200}, {"FromColumn", 1, true, 150},
                                      {"DateTimeColumn", 2, true, 100}};
  // Entries are matched by column name, and the vector keeps its own order: SubjectColumn stays at
  // index 0 while its position goes from 0 to 2. FromColumn has no saved entry and keeps its
  // values.
  ReadColumnLayout(options, "MainWnd.MessageList", columns);
  EXPECT_EQ(columns[0].position, 2);
  EXPECT_FALSE(columns[0].visible);
  EXPECT_EQ(columns[0].width, 300);
  EXPECT_EQ(columns[1].position, 1) << "untouched";
  EXPECT_EQ(columns[2].position, 0);
  EXPECT_EQ(columns[2].width, 120);
  EXPECT_EQ(columns[2].sort, ColumnSort::kNone) << "an unknown sort value reads as none";
}

}  // namespace
}  // namespace tw
