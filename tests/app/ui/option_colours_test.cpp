/*
 * Checks how a stored font record becomes a QFont. An installed family is used as it is, a family
 * the system lacks gives way to the desktop font of the requested role, and a record that was
 * never stored gives the application's font. The last test then writes and rereads such a record
 * to show that storing it ends the special treatment.
 */
#include "app/ui/option_colours.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>

#include "support/qt_app.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

class OptionFontTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureQtApplication(); }
  testing::TempFolder temp_;
};

TEST_F(OptionFontTest, AFontThisSystemLacksBecomesTheDesktopFontOfItsRoleAtTheStoredSize) {
  QString installed = QFontDatabase::families().value(0);
  ASSERT_FALSE(installed.isEmpty()) << "the test needs one installed font";
  // The fallback cases prove something only while this family is missing from the system.
  ASSERT_FALSE(QFontDatabase::hasFamily("MS Sans Serif"));
  QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  struct Case {
    std::string name;
    int size;
    QFontDatabase::SystemFont role;
    QString family;
  } cases[] = {
      {"MS Sans Serif", 8, QFontDatabase::GeneralFont, general},  // the stored default
      {"MS Sans Serif", 14, QFontDatabase::FixedFont, fixed},
      {"", 11, QFontDatabase::GeneralFont, general},
      {installed.toStdString(), 12, QFontDatabase::FixedFont, installed},  // an installed font is kept
  };
  for (const Case& c : cases) {
    FontRecord record;
    record.name = c.name;
    record.size = c.size;
    record.bold = true;
    QFont font = FontFromRecord(record, c.role);
    EXPECT_EQ(font.family(), c.family) << c.name;
    EXPECT_EQ(font.pointSize(), c.size) << c.name;
    EXPECT_TRUE(font.bold()) << c.name;
  }
}

TEST_F(OptionFontTest, AFontNeverStoredIsTheApplicationsFontAtItsSize) {
  IniFile options(temp_.File("options.ini"));
  FontRecord unstored = ReadFont(options, "MainWindowFont");
  EXPECT_TRUE(unstored.from_defaults);
  QFont font = FontFromRecord(unstored);
  EXPECT_EQ(font.family(), QApplication::font().family());
  EXPECT_EQ(font.pointSize(), QApplication::font().pointSize());

  // Writing stores the record's own values, not those of the application font shown for it. Read
  // back, the record no longer counts as a default, so its own size of 8 applies.
  WriteFont(options, "MainWindowFont", unstored);
  FontRecord stored = ReadFont(options, "MainWindowFont");
  EXPECT_FALSE(stored.from_defaults);
  EXPECT_EQ(FontFromRecord(stored).pointSize(), 8);
}

}  // namespace
}  // namespace tw
