// Colours and fonts of the options file as the windows use them. A colour is
// stored as 0x00BBGGRR; one with the high bit set names a system colour
// (-2147483633 is the button face), taken here from the palette.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontDatabase>

#include "app/options.h"

namespace tw {

QColor ColourFromOption(int value);
// The stored form of a colour the user picked.
int OptionFromColour(const QColor& colour);
QColor ReadColourOption(const IniFile& options, const char* key, int default_value);
// The font a record names. A name this system lacks (the stored default "MS
// Sans Serif" on Linux) gives the desktop's font of `role` instead, at the
// record's size and style, not whatever the font matcher would substitute.
// A font the options file has no record of is the application's font, at
// its size: the readers' 8 points would be unreadably small on most screens.
QFont FontFromRecord(const FontRecord& font, QFontDatabase::SystemFont role = QFontDatabase::GeneralFont);
// How the options show a font: "Family 10pt".
QString DescribeFont(const QFont& font);

}  // namespace tw
