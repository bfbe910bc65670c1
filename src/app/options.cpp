/*
 * Reads and writes single settings straight from the options file, and passes sounds and links on
 * to the platform code. The functions that need the running program's file take it from
 * OptionsFile, while the font functions work on the file they are given.
 */
#include "app/options.h"

#include "app/link_opening.h"
#include "app/locations.h"
#include "platform/home_folder.h"
#include "platform/system_shell.h"

namespace tw {

// The path is looked up on each call, so locations set later apply from the next call on.
IniFile OptionsFile() { return IniFile(AppLocations().options_file); }

std::string FontRecord::Describe() const { return name + " " + std::to_string(size) + "pt"; }

FontRecord ReadFont(const IniFile& file, const std::string& section) {
  FontRecord font;
  font.name = file.ReadString(section, "FontName", font.name);
  font.size = file.ReadInteger(section, "FontSize", font.size);
  font.color = file.ReadInteger(section, "FontColor", font.color);
  font.charset = file.ReadInteger(section, "FontCharset", font.charset);
  font.bold = file.ReadBool(section, "FontBold", false);
  font.italic = file.ReadBool(section, "FontItalic", false);
  font.underline = file.ReadBool(section, "FontUnderline", false);
  font.strike_out = file.ReadBool(section, "FontStrikeOut", false);
  // Judged by the section, not by its keys: a section that holds only FontBold counts as a stored
  // font, with the other values from FontRecord's initialisers.
  font.from_defaults = !file.SectionExists(section);
  return font;
}

void WriteFont(IniFile& file, const std::string& section, const FontRecord& font) {
  auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
  // FontCharset is left out, so a charset already in the section is not replaced by this call.
  file.WriteValues({{section, "FontName", font.name},
                    {section, "FontSize", std::to_string(font.size)},
                    {section, "FontColor", std::to_string(font.color)},
                    {section, "FontBold", flag(font.bold)},
                    {section, "FontItalic", flag(font.italic)},
                    {section, "FontUnderline", flag(font.underline)},
                    {section, "FontStrikeOut", flag(font.strike_out)}});
}

void PlaySound(const std::string& key) {
  std::string path = OptionsFile().ReadString("Sounds", key, "");
  PlaySoundFile(ExpandAppDir(path, AppLocations().app_dir));
}

void PlaySoundFile(const std::string& path) { PlayWaveFile(path); }

void OpenLink(const std::string& link) {
  IniFile options = OptionsFile();
  BrowserSetting browser{options.ReadBool("Options", "Advanced_UseCostumBrowser", false),
                         options.ReadString("Options", "Advanced_Browser", "")};
  // The plan decides how the link is opened; the link itself goes along as well.
  LaunchLink(PlanLinkLaunch(link, browser), link);
}

}  // namespace tw
