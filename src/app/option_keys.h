// The keys of TW35_Options.ini that the Options window shows, with the
// window's defaults. Other readers of the same key may supply a different
// default at their point of reading (the main window reads VerifyMail as on);
// nothing here writes a default back.
#pragma once

#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace tw {

enum class OptionKind { kBool, kInteger, kText, kColour };

struct OptionKey {
  const char* section;
  const char* key;
  OptionKind kind;
  int default_number;          // booleans, integers and colours
  const char* default_text;    // texts
  int minimum = 0, maximum = 0;  // integers with a range (0, 0 when none)
};

const std::vector<OptionKey>& OptionKeys();
// The entry for a key (matched without case); nullptr when it is not shown.
const OptionKey* FindOptionKey(const std::string& section, const std::string& key);

// Readers with the Options window's defaults.
bool ReadOptionBool(const IniFile& file, const std::string& section, const std::string& key);
int ReadOptionInteger(const IniFile& file, const std::string& section, const std::string& key);
std::string ReadOptionText(const IniFile& file, const std::string& section, const std::string& key);

// Reads `text` as an integer (`fallback` when it is not one) and clamps it.
int ClampedInteger(const std::string& text, int fallback, int minimum, int maximum);
// A quote string that holds a blank is stored wrapped in double quotes.
std::string QuoteCharForStorage(const std::string& text);

}  // namespace tw
