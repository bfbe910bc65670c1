/*
 * Reads the print font and margins from the options, with UseCustomFont deciding which font entry
 * is read.
 */
#include "mainwindow/print_settings.h"

namespace tw {

PrintSettings ReadPrintSettings(const IniFile& options) {
  PrintSettings settings;
  bool custom = options.ReadBool("Printing", "UseCustomFont", false);
  settings.font = ReadFont(options, custom ? "PrintingFont" : "MsgPreviewFont");
  // The defaults 6 and 4 repeat PrintSettings' own initial values.
  settings.left_margin = options.ReadInteger("Printing", "LeftMargin", 6);
  settings.top_margin = options.ReadInteger("Printing", "TopMargin", 4);
  return settings;
}

}  // namespace tw
