// Typed access to TW35_Options.ini. Every reader supplies its own default at
// the point of reading and never writes it back; every call opens and closes
// the file, so nothing is cached.
#pragma once

#include <string>

#include "platform/ini_file.h"

namespace tw {

// The options file of the running program.
IniFile OptionsFile();

// A font record kept as a section of its own.
struct FontRecord {
  std::string name = "MS Sans Serif";
  int size = 8;
  int color = 0;
  int charset = 1;
  bool bold = false, italic = false, underline = false, strike_out = false;
  // The options file holds no record of this font: the values above are only
  // the readers' defaults, and the windows use the desktop's font instead.
  bool from_defaults = false;
  // "Name 8pt"
  std::string Describe() const;
};

FontRecord ReadFont(const IniFile& file, const std::string& section);
// Writes every key but FontCharset.
void WriteFont(IniFile& file, const std::string& section, const FontRecord& font);

// Plays the sound named by a key of [Sounds] ("$APPDIR" replaced).
void PlaySound(const std::string& key);
// Plays a given path.
void PlaySoundFile(const std::string& path);
// Opens a link with the custom browser when set, else with the desktop; only
// http, https, ftp and mailto links (app/link_opening.h), others are refused
// with a report.
void OpenLink(const std::string& link);

}  // namespace tw
