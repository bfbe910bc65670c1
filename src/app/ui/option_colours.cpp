/*
 * Turns colour numbers and font records from the options file into Qt objects, and a picked colour
 * back into its number. System colours are looked up in the application palette at each call, so
 * they follow the desktop theme.
 */
#include "app/ui/option_colours.h"

#include <QApplication>
#include <QPalette>

#include "app/ui/stored_text.h"

namespace tw {
namespace {

constexpr int kSystemColourFlag = static_cast<int>(0x80000000u);
constexpr int kButtonFaceIndex = 15;

// An index without its own case gets the window background.
QColor SystemColour(int index) {
  QPalette palette = QApplication::palette();
  switch (index) {
    case kButtonFaceIndex: return palette.color(QPalette::Button);
    case 5: return palette.color(QPalette::Base);          // window background
    case 8: return palette.color(QPalette::Text);          // window text
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    default: return palette.color(QPalette::Window);
  }
}

}  // namespace

QColor ColourFromOption(int value) {
  if ((value & kSystemColourFlag) != 0) return SystemColour(value & 0xFF);
  // Red sits in the lowest byte: 33023 is 0x0080FF, so red 255, green 128, blue 0.
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int OptionFromColour(const QColor& colour) {
  return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QColor ReadColourOption(const IniFile& options, const char* key, int default_value) {
  return ColourFromOption(options.ReadInteger("Colours", key, default_value));
}

QFont FontFromRecord(const FontRecord& record, QFontDatabase::SystemFont role) {
  // Returns before the name, size and style of the record are looked at.
  if (record.from_defaults) return QGuiApplication::font();
  QString family = StoredText(record.name);
  QFont font = QFontDatabase::hasFamily(family) ? QFont(family) : QFontDatabase::systemFont(role);
  // A size of zero or less keeps the size the chosen font came with.
  if (record.size > 0) font.setPointSize(record.size);
  font.setBold(record.bold);
  font.setItalic(record.italic);
  font.setUnderline(record.underline);
  font.setStrikeOut(record.strike_out);
  return font;
}

QString DescribeFont(const QFont& font) {
  int size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
  return font.family() + " " + QString::number(size) + "pt";
}

}  // namespace tw
