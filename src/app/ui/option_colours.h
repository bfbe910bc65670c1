// Colours and fonts of the options file as the windows use them. A colour is
// stored as 0x00BBGGRR; one with the high bit set names a system colour
// (-2147483633 is the button face), taken here from the palette.
#pragma once

#include <QColor>
#include <QFont>

#include "app/options.h"

namespace tw {

QColor ColourFromOption(int value);
// The stored form of a colour the user picked.
int OptionFromColour(const QColor& colour);
QColor ReadColourOption(const IniFile& options, const char* key, int default_value);
QFont FontFromRecord(const FontRecord& font);

}  // namespace tw
