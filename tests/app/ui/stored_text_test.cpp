// Stored bytes to window text and back: UTF-8 as UTF-8, everything else as
// Windows-1252, and untouched fields keeping their stored bytes.
#include "app/ui/stored_text.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(StoredTextTest, ReadsUtf8AsUtf8AndAnythingElseAsWindows1252) {
  struct Case {
    std::string bytes;
    QString shown;
  } cases[] = {
      {"", ""},
      {"plain ASCII", "plain ASCII"},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", QString::fromUtf8(u8"Привет")},
      {"\xE4\xBC\x9A\xE8\xAD\xB0", QString::fromUtf8(u8"会議")},
      {"\xF0\x9F\x93\xA7 mail", QString::fromUtf8(u8"📧 mail")},
      // Older records: Windows-1252, its quotes and euro sign included.
      {"caf\xE9 \x93" "quoted\x94 \x80" "5", QString::fromUtf8(u8"café “quoted” €5")},
      // One bad sequence makes the whole text Windows-1252, never a mix.
      {"\xC3\xA9t\xE9", QString::fromUtf8(u8"Ã©té")},
      // Truncated and overlong UTF-8 are not UTF-8.
      {"abc\xC3", QString::fromUtf8(u8"abcÃ")},
      {"\xC0\xAF", QString::fromUtf8(u8"À¯")},
      // Bytes the code page leaves undefined survive as their C1 controls.
      {"\x81\x8D", QString(QChar(0x81)) + QChar(0x8D)},
      // An embedded zero byte is kept, not an end of text.
      {std::string("a\0b", 3), QString("a") + QChar(0) + "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(StoredText(c.bytes), c.shown) << c.bytes;
}

TEST(StoredTextTest, TypedTextIsRecordedAsUtf8) {
  EXPECT_EQ(RecordText(QString::fromUtf8(u8"Käse")), "K\xC3\xA4se");
  EXPECT_EQ(RecordText(QString()), "");
}

TEST(StoredTextTest, UntouchedFieldKeepsItsStoredBytes) {
  const std::string older = "M\xFCller";
  EXPECT_EQ(RecordText(StoredText(older), older), older);
  EXPECT_EQ(RecordText(QString::fromUtf8(u8"Müllers"), older), "M\xC3\xBCllers");
  EXPECT_EQ(RecordText(QString::fromUtf8(u8"Müller"), "M\xC3\xBCller"), "M\xC3\xBCller");
  EXPECT_EQ(RecordText(QString("x"), ""), "x");
}

}  // namespace
}  // namespace tw
