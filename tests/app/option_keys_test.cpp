#include "app/option_keys.h"

#include <gtest/gtest.h>

#include "app/column_layout.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

TEST(OptionKeysTest, WindowDefaultsAndClamping) {
  testing::TempFolder folder;
  IniFile options(folder.File("o.ini"));
  EXPECT_TRUE(ReadOptionBool(options, "Options", "TrashPrompt"));
  EXPECT_FALSE(ReadOptionBool(options, "Options", "VerifyMail"));
  EXPECT_EQ(ReadOptionInteger(options, "Options", "FetchSizeLimit"), 500);
  EXPECT_EQ(ReadOptionText(options, "Replying", "ForwardPrefix"), "FW:");
  EXPECT_EQ(ReadOptionInteger(options, "Colours", "HeaderPaneBackground"), -2147483633);
  EXPECT_EQ(ClampedInteger("abc", 500, 1, 15000), 500);
  EXPECT_EQ(ClampedInteger("20000", 500, 1, 15000), 15000);
  EXPECT_EQ(ClampedInteger("0", 500, 1, 15000), 1);
  EXPECT_EQ(QuoteCharForStorage("> "), "\"> \"");
  EXPECT_EQ(QuoteCharForStorage(">"), ">");
  options.WriteString("Message", "MsgQuoteChar", QuoteCharForStorage("> "));
  EXPECT_EQ(ReadOptionText(options, "Message", "MsgQuoteChar"), "> ");
}

TEST(ColumnLayoutTest, RoundTripSkipsUnknownColumns) {
  testing::TempFolder folder;
  IniFile options(folder.File("o.ini"));
  std::vector<ColumnState> saved = {{"DateTimeColumn", 0, true, 120, ColumnSort::kUp},
                                    {"NoSuchColumn", 1, true, 10, ColumnSort::kNone},
                                    {"SubjectColumn", 2, false, 300, ColumnSort::kNone}};
  WriteColumnLayout(options, "MainWnd.MessageList", saved);
  options.WriteInteger("MainWnd.MessageList", "Column0_Sort", 7);
  std::vector<ColumnState> columns = {{"SubjectColumn", 0, true, 200}, {"FromColumn", 1, true, 150},
                                      {"DateTimeColumn", 2, true, 100}};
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
