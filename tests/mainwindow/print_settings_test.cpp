/*
 * Checks that the print settings read from the options file take the right one of two stored
 * fonts, and the stored margins or their defaults.
 */
#include "mainwindow/print_settings.h"

#include <gtest/gtest.h>

#include "support/app_fixture.h"

namespace tw {
namespace {

class PrintSettingsTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    IniFile options = OptionsFile();
    FontRecord view;
    view.name = "DejaVu Serif";
    view.size = 11;
    // The two fonts have different names, so the name alone tells which one was read.
    WriteFont(options, "MsgPreviewFont", view);
    FontRecord printing;
    printing.name = "DejaVu Sans Mono";
    printing.size = 9;
    WriteFont(options, "PrintingFont", printing);
  }
};

TEST_F(PrintSettingsTest, TheCustomFontSwitchChoosesBetweenThePrintingAndTheViewFont) {
  struct Case {
    const char* use_custom;  // nullptr: the key is missing
    const char* font;
  } cases[] = {{nullptr, "DejaVu Serif"}, {"0", "DejaVu Serif"}, {"1", "DejaVu Sans Mono"}};
  // The file keeps the key from one round to the next, so the case with the missing key has to
  // come first.
  for (const Case& c : cases) {
    IniFile options = OptionsFile();
    if (c.use_custom) options.WriteString("Printing", "UseCustomFont", c.use_custom);
    EXPECT_EQ(ReadPrintSettings(options).font.name, c.font) << (c.use_custom ? c.use_custom : "missing");
  }
}

TEST_F(PrintSettingsTest, MarginsComeFromTheOptionsWithTheirDefaults) {
  IniFile options = OptionsFile();
  // SetUp writes fonts only, so both margins are still missing here and the defaults 6 and 4
  // apply.
  PrintSettings defaults = ReadPrintSettings(options);
  EXPECT_EQ(defaults.left_margin, 6);
  EXPECT_EQ(defaults.top_margin, 4);
  options.WriteString("Printing", "LeftMargin", "120");
  options.WriteString("Printing", "TopMargin", "80");
  PrintSettings set = ReadPrintSettings(options);
  EXPECT_EQ(set.left_margin, 120);
  EXPECT_EQ(set.top_margin, 80);
}

}  // namespace
}  // namespace tw
