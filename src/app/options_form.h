// What the Options window edits, kept apart from the window: the values of
// every key it shows, as the user sees them, loaded with the window's
// defaults, and "&OK" written back in its fixed order (clamping, quoting of
// the quote string, the protected start-up password). The window only moves
// values between its controls and this form.
#pragma once

#include <map>
#include <string>

#include "app/options.h"
#include "platform/ini_file.h"

namespace tw {

// The four fonts of the window, by their sections.
inline constexpr const char* kFontSections[] = {"MainWindowFont", "MsgPreviewFont", "MsgCompFont", "PrintingFont"};

struct OptionsForm {
  // "Section/Key" -> the control's text; booleans as "1" / "0".
  std::map<std::string, std::string> values;
  std::map<std::string, FontRecord> fonts;  // by section
  // Set by the window when the user chose a font through its "..." button.
  std::map<std::string, bool> font_changed;
  bool margins_edited = false;
  bool colours_changed = false;

  std::string Get(const std::string& section, const std::string& key) const;
  bool GetBool(const std::string& section, const std::string& key) const;
  void Set(const std::string& section, const std::string& key, const std::string& value);
  void SetBool(const std::string& section, const std::string& key, bool value);
};

// What must be re-applied at once after "&OK".
struct OptionsApplied {
  bool fonts_changed = false;    // one of the main window, preview or composition fonts
  bool colours_changed = false;
};

OptionsForm LoadOptionsForm(const IniFile& options);
OptionsApplied SaveOptionsForm(IniFile& options, const OptionsForm& form);

}  // namespace tw
