// What printing a plain-text message takes from the options file: the font
// (the printing font when the user chose a custom one, otherwise the message
// view's font) and the left and top margins in printer pixels.
#pragma once

#include "app/options.h"

namespace tw {

struct PrintSettings {
  FontRecord font;
  int left_margin = 6;
  int top_margin = 4;
};

PrintSettings ReadPrintSettings(const IniFile& options);

}  // namespace tw
