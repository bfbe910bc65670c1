/*
 * Moves the Options window's settings between the options file and a map of texts. LoadOptionsForm
 * fills the map from the key table, then adds the password, folders and fonts that need their own
 * handling. SaveOptionsForm goes the other way in numbered steps, collecting values and writing
 * them in two batches with the fonts between. It returns what changed, so that the caller can
 * re-apply fonts and colours.
 */
#include "app/options_form.h"

#include "app/error_report.h"
#include "app/locations.h"
#include "app/option_keys.h"
#include "platform/password_protection.h"

namespace tw {
namespace {

// The map compares these names with case, unlike FindOptionKey, so callers must spell section and
// key as the table does.
std::string Name(const std::string& section, const std::string& key) { return section + "/" + key; }

// Keys that the first step of SaveOptionsForm must pass over because a later step writes them,
// mostly clamped, quoted or protected. The section is not compared, so a new key sharing one of
// these names would be passed over too.
bool IsSpecialKey(const OptionKey& entry) {
  static const char* const kSpecial[] = {"VerifyMailInterval", "MarkMsgReadTimeout", "MsgQuoteChar",
                                         "SigPositionBottom",  "ReplyFormat",        "ReplyPrefix",
                                         "ForwardPrefix",      "FetchSizeLimit",     "StartupPwd",
                                         "LeftMargin",         "TopMargin"};
  for (const char* key : kSpecial)
    if (IniFile::NamesEqual(entry.key, key)) return true;
  return false;
}

bool InSections(const OptionKey& entry, std::initializer_list<const char*> sections) {
  for (const char* section : sections)
    if (IniFile::NamesEqual(entry.section, section)) return true;
  return false;
}

}  // namespace

// A value never set reads as empty text, which SaveOptionsForm would write out. A form to be saved
// should therefore start from LoadOptionsForm.
std::string OptionsForm::Get(const std::string& section, const std::string& key) const {
  auto found = values.find(Name(section, key));
  return found == values.end() ? std::string() : found->second;
}

// Only the exact text "1" is true; "true" or an empty value is false.
bool OptionsForm::GetBool(const std::string& section, const std::string& key) const {
  return Get(section, key) == "1";
}

void OptionsForm::Set(const std::string& section, const std::string& key, const std::string& value) {
  values[Name(section, key)] = value;
}

void OptionsForm::SetBool(const std::string& section, const std::string& key, bool value) {
  Set(section, key, value ? "1" : "0");
}

OptionsForm LoadOptionsForm(const IniFile& options) {
  OptionsForm form;
  for (const OptionKey& entry : OptionKeys()) {
    switch (entry.kind) {
      case OptionKind::kBool:
        form.SetBool(entry.section, entry.key, ReadOptionBool(options, entry.section, entry.key));
        break;
      case OptionKind::kInteger:
      case OptionKind::kColour:
        form.Set(entry.section, entry.key, std::to_string(ReadOptionInteger(options, entry.section, entry.key)));
        break;
      case OptionKind::kText:
        form.Set(entry.section, entry.key, ReadOptionText(options, entry.section, entry.key));
        break;
    }
  }
  // Must follow the loop, which has put the stored, still protected text under this key; here it
  // is replaced by the readable password.
  form.Set("Options", "StartupPwd", UnprotectPassword(options.ReadString("Options", "StartupPwd", "")));
  const Locations& where = AppLocations();
  // The folders are not in the key table, so their fallback is the folder in use by this process.
  form.Set("Locations", "Mail", options.ReadString("Locations", "Mail", where.mail_folder));
  form.Set("Locations", "Attachments", options.ReadString("Locations", "Attachments", where.attachments_folder));
  form.Set("Locations", "Contacts", options.ReadString("Locations", "Contacts", where.contacts_folder));
  for (const char* section : kFontSections) form.fonts[section] = ReadFont(options, section);
  return form;
}

OptionsApplied SaveOptionsForm(IniFile& options, const OptionsForm& form) {
  std::vector<IniValue> writes;
  auto write = [&](const std::string& section, const std::string& key, const std::string& value) {
    writes.push_back({section, key, value});
  };
  // Queues a value exactly as the form holds it; keys that need clamping or quoting go through
  // write instead.
  auto copy = [&](const std::string& section, const std::string& key) { write(section, key, form.Get(section, key)); };

  // 1. Check boxes and edit boxes of the general pages.
  for (const OptionKey& entry : OptionKeys()) {
    if (IsSpecialKey(entry) || entry.kind == OptionKind::kColour) continue;
    if (InSections(entry, {"Sounds", "Logging", "CustomGlyphs", "Printing"})) continue;
    // rfind with position 0 tests for the prefix. These keys wait for step 8.
    if (IniFile::NamesEqual(entry.section, "Options") && std::string(entry.key).rfind("Advanced_", 0) == 0) continue;
    copy(entry.section, entry.key);
  }
  // 2. The two intervals, from their up-down controls.
  write("Options", "VerifyMailInterval", std::to_string(ClampedInteger(form.Get("Options", "VerifyMailInterval"), 5, 1, 60)));
  // Typed text outside the range is corrected, not refused: "90" is stored as 60, and an empty box
  // as 3.
  write("Options", "MarkMsgReadTimeout", std::to_string(ClampedInteger(form.Get("Options", "MarkMsgReadTimeout"), 3, 1, 60)));
  // 3. The quote string keeps its blanks through quotes.
  write("Message", "MsgQuoteChar", QuoteCharForStorage(form.Get("Message", "MsgQuoteChar")));
  // 4.
  copy("Message", "SigPositionBottom");
  // 5.
  for (const char* key : {"ReplyFormat", "ReplyPrefix", "ForwardPrefix"}) copy("Replying", key);
  // The first batch goes out before the fonts because WriteFont writes to the file directly.
  // Clearing the list keeps these values out of the second batch.
  options.WriteValues(writes);
  writes.clear();

  // 6. Fonts.
  OptionsApplied applied;
  for (const char* section : kFontSections) {
    // A font never stored stays unstored, so that the windows keep the
    // desktop's font; writing the readers' defaults would turn it into 8 points.
    auto font = form.fonts.find(section);
    if (font != form.fonts.end() && !font->second.from_defaults) WriteFont(options, section, font->second);
    auto changed = form.font_changed.find(section);
    // The printing font is left out because the flag covers just the main window, preview and
    // composition fonts.
    if (changed != form.font_changed.end() && changed->second && std::string(section) != "PrintingFont")
      applied.fonts_changed = true;
  }

  // 7. Sounds and locations, as typed.
  for (const char* key : {"NewMailSound", "MailErrorSound", "MailSentSound"}) copy("Sounds", key);
  for (const char* key : {"Mail", "Attachments", "Contacts"}) copy("Locations", key);
  // 8. Logging and advanced keys; the size limit clamped.
  for (const OptionKey& entry : OptionKeys()) {
    bool advanced = IniFile::NamesEqual(entry.section, "Options") && std::string(entry.key).rfind("Advanced_", 0) == 0;
    if (advanced || IniFile::NamesEqual(entry.section, "Logging")) copy(entry.section, entry.key);
  }
  // Text that is not a number becomes 500, and 20000 becomes 15000.
  write("Options", "FetchSizeLimit", std::to_string(ClampedInteger(form.Get("Options", "FetchSizeLimit"), 500, 1, 15000)));
  // 9. The start-up password, protected.
  PasswordReplacement startup =
      ReplacePassword(options.ReadString("Options", "StartupPwd", ""), form.Get("Options", "StartupPwd"));
  // Without a replacement value the key is not queued, so the stored password stays as it was. A
  // problem is reported, but the remaining settings are still saved.
  if (startup.value) write("Options", "StartupPwd", *startup.value);
  if (!startup.problem.empty()) ReportError("The start-up password cannot be stored: " + startup.problem + ".");
  // 10. Printing.
  copy("Printing", "UseCustomFont");
  std::string left = form.Get("Printing", "LeftMargin"), top = form.Get("Printing", "TopMargin");
  // Margins the user did not touch are written back as loaded, so a left margin of 2 set in the
  // file by hand survives "&OK". Once margins are edited, both are clamped and that 2 becomes 6.
  if (form.margins_edited) {
    left = std::to_string(ClampedInteger(left, 6, 6, 5000));
    top = std::to_string(ClampedInteger(top, 4, 4, 5000));
  }
  write("Printing", "LeftMargin", left);
  write("Printing", "TopMargin", top);
  // 11. Custom glyphs and colours.
  for (const char* key : {"CustomMainWnd", "MainWndGlyphsFile", "CustomMsgComp", "MsgCompGlyphsFile"})
    copy("CustomGlyphs", key);
  for (const OptionKey& entry : OptionKeys())
    if (entry.kind == OptionKind::kColour) copy(entry.section, entry.key);
  options.WriteValues(writes);
  applied.colours_changed = form.colours_changed;
  return applied;
}

}  // namespace tw
