/*
 * Finds out which desktop entry handles mailto links and makes Tidewing's entry that handler. Both
 * directions try xdg-mime first and turn to the mimeapps.list files only when it cannot be
 * started. VerifyDefaultClient drives the start-up path: option, current handler, question, then
 * registration, which puts the desktop files in place before a default names them. The functions
 * that search or edit a list work on text alone, and their callers do the file access.
 */
#include "app/default_client.h"

#include <cstdlib>

#include "app/error_report.h"
#include "app/options.h"
#include "app/user_prompt.h"
#include "platform/file_system.h"
#include "platform/program_run.h"
#include "platform/xdg_base_folders.h"

namespace tw {
namespace {

constexpr const char* kDefaultsSection = "[Default Applications]";

// A final newline ends the last line and adds no empty one: "a\n\nb\n" gives "a", "" and "b", and
// empty text gives no lines. A "\r" before the newline is dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The key of a "key=value" line, "" for other lines.
std::string KeyOf(const std::string& line) {
  size_t equals = line.find('=');
  return equals == std::string::npos ? "" : Trimmed(line.substr(0, equals));
}

// One argument of an Exec line: quoted, with the characters the desktop
// entry format reserves escaped, "%" doubled, and every backslash doubled
// once more because the value is itself an escaped string.
std::string ExecArgument(const std::string& argument) {
  // Two passes, quoting first and the string escape second. The path /opt/a$b becomes "/opt/a\$b"
  // and then "/opt/a\\$b"; a lone backslash ends up as four.
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '%') value += '%';
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

bool InstalledSystemWide(const char* desktop_file) {
  for (const std::string& folder : XdgDataDirs())
    if (FileExists(folder + "/applications/" + desktop_file)) return true;
  return false;
}

bool InstallDesktopFiles(const std::string& program_path, std::string& error) {
  // Only the mailto entry is looked for: when a system folder has it, none of the three files is
  // written for the user.
  if (InstalledSystemWide(kDesktopFileName)) return true;
  std::string folder = XdgDataHome() + "/applications";
  if (!CreateDirectories(folder)) {
    error = "cannot create " + folder + ": " + LastSystemError();
    return false;
  }
  const std::pair<const char*, std::string> files[] = {
      {kLauncherDesktopFileName, LauncherDesktopEntry(program_path)},
      {kDesktopFileName, MailtoDesktopEntry(program_path)},
      {kAttachDesktopFileName, AttachDesktopEntry(program_path)},
  };
  // Earlier copies are overwritten, so the entries take on the path given now. A failure stops the
  // loop and leaves the files already written in place.
  for (const auto& [name, contents] : files) {
    if (!WriteFileAtomically(folder + "/" + name, contents)) {
      error = "cannot write " + folder + "/" + name + ": " + LastSystemError();
      return false;
    }
  }
  return true;
}

// Without xdg-mime: the user's own mimeapps.list, which every desktop reads first.
bool WriteUserDefault(std::string& error) {
  std::string folder = XdgConfigHome();
  std::string path = folder + "/mimeapps.list";
  std::string text;
  // A missing file counts as empty text, but one that exists and cannot be read stops here; going
  // on would replace the user's other associations with a list holding only this one.
  if (FileExists(path) && !ReadWholeFile(path, text)) {
    error = "cannot read " + path + ": " + LastSystemError();
    return false;
  }
  if (!CreateDirectories(folder) ||
      !WriteFileAtomically(path, WithDefaultInMimeAppsList(text, kMailtoType, kDesktopFileName))) {
    error = "cannot write " + path + ": " + LastSystemError();
    return false;
  }
  return true;
}

}  // namespace

// With XDG_CURRENT_DESKTOP set to "ubuntu:GNOME", each folder gives ubuntu-mimeapps.list,
// gnome-mimeapps.list and mimeapps.list, in that order. The order is the precedence, since
// DefaultHandlerFor stops at the first file that names a handler.
std::vector<std::string> MimeAppsListFiles() {
  // Desktop-specific lists come before the general one in each folder.
  std::vector<std::string> desktops;
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  std::string current = desktop ? desktop : "";
  size_t start = 0;
  while (start < current.size()) {
    size_t end = current.find(':', start);
    if (end == std::string::npos) end = current.size();
    std::string name = current.substr(start, end - start);
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (!name.empty()) desktops.push_back(name);
    start = end + 1;
  }
  std::vector<std::string> folders{XdgConfigHome()};
  for (const std::string& folder : XdgConfigDirs()) folders.push_back(folder);
  folders.push_back(XdgDataHome() + "/applications");
  for (const std::string& folder : XdgDataDirs()) folders.push_back(folder + "/applications");
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    for (const std::string& desktop : desktops) files.push_back(folder + "/" + desktop + "-mimeapps.list");
    files.push_back(folder + "/mimeapps.list");
  }
  return files;
}

std::string DefaultInMimeAppsList(const std::string& text, const std::string& type) {
  bool in_defaults = false;
  for (const std::string& line : Lines(text)) {
    std::string trimmed = Trimmed(line);
    if (!trimmed.empty() && trimmed[0] == '[') {
      in_defaults = trimmed == kDefaultsSection;
      continue;
    }
    if (!in_defaults || KeyOf(trimmed) != type) continue;
    std::string value = Trimmed(trimmed.substr(trimmed.find('=') + 1));
    // Handlers are listed in order of preference: "a.desktop;b.desktop;" gives "a.desktop".
    // Without a ";" find returns npos and substr keeps the whole value.
    return Trimmed(value.substr(0, value.find(';')));
  }
  return "";
}

// Copies the text line by line, with `written` making sure the entry goes in once even when the
// section or the key is repeated. The entry replaces the whole old value, including further
// handlers listed there. Lines are joined with "\n", so "\r\n" endings are not kept.
std::string WithDefaultInMimeAppsList(const std::string& text, const std::string& type, const std::string& desktop_id) {
  const std::string entry = type + "=" + desktop_id + ";";
  std::vector<std::string> lines = Lines(text);
  bool in_defaults = false;
  bool written = false;
  std::vector<std::string> result;
  for (const std::string& line : lines) {
    std::string trimmed = Trimmed(line);
    if (!trimmed.empty() && trimmed[0] == '[') {
      // The section ends here without the key, so the entry goes in before the next header; after
      // it, the entry would belong to another section.
      if (in_defaults && !written) {
        result.push_back(entry);
        written = true;
      }
      in_defaults = trimmed == kDefaultsSection;
    } else if (in_defaults && KeyOf(trimmed) == type) {
      if (!written) result.push_back(entry);
      written = true;
      continue;
    }
    result.push_back(line);
  }
  // The section ran to the end of the text, so no later header triggered the insertion.
  if (in_defaults && !written) {
    result.push_back(entry);
    written = true;
  }
  if (!written) {
    // No section at all: one is appended, set off by a blank line unless the text is empty or
    // already ends with one.
    if (!result.empty() && !result.back().empty()) result.emplace_back();
    result.push_back(kDefaultsSection);
    result.push_back(entry);
  }
  std::string joined;
  for (const std::string& line : result) joined += line + "\n";
  return joined;
}

std::string LauncherDesktopEntry(const std::string& program_path) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tidewing\n"
         "GenericName=Mail Client\n"
         "Comment=Read, write and sort your e-mail\n"
         "Icon=tidewing\n"
         "Exec=" + ExecArgument(program_path) + "\n"
         "Terminal=false\n"
         "Categories=Network;Email;\n"
         "Keywords=mail;e-mail;POP3;SMTP;\n"
         "StartupNotify=true\n"
         "StartupWMClass=tidewing\n";
}

// The " %u" is added outside ExecArgument, which would double its "%" and turn the field code into
// plain text.
std::string MailtoDesktopEntry(const std::string& program_path) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tidewing\n"
         "GenericName=Mail Client\n"
         "Comment=Write a new message to a mail-to link\n"
         "Icon=tidewing\n"
         "Exec=" + ExecArgument(program_path) + " -NewMail %u\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "Categories=Network;Email;\n"
         "MimeType=x-scheme-handler/mailto;\n";
}

std::string AttachDesktopEntry(const std::string& program_path) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tidewing\n"
         "GenericName=Attach to a new message\n"
         "Comment=Send the file with a new Tidewing message\n"
         "Icon=tidewing\n"
         "Exec=" + ExecArgument(program_path) + " -AttachFile %f\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=application/octet-stream;\n";
}

std::string DefaultHandlerFor(const std::string& type) {
  ProgramResult query = RunProgram("xdg-mime", {"query", "default", type});
  // Once xdg-mime has started, its answer is final: empty output means no handler, and the files
  // are not consulted.
  if (query.started) {
    std::vector<std::string> lines = Lines(query.output);
    return lines.empty() ? "" : Trimmed(lines.front());
  }
  for (const std::string& file : MimeAppsListFiles()) {
    std::string text;
    if (!ReadWholeFile(file, text)) continue;
    std::string handler = DefaultInMimeAppsList(text, type);
    if (!handler.empty()) return handler;
  }
  return "";
}

bool IsDefaultMailClient() { return DefaultHandlerFor(kMailtoType) == kDesktopFileName; }

bool RegisterAsDefaultMailClient(const std::string& program_path, std::string& error) {
  if (!InstallDesktopFiles(program_path, error)) return false;
  ProgramResult set = RunProgram("xdg-mime", {"default", kDesktopFileName, kMailtoType});
  // If xdg-mime ran and failed, its error goes to the caller and mimeapps.list is not edited here.
  if (!set.started) return WriteUserDefault(error);
  if (set.exit_status != 0) {
    error = set.error;
    return false;
  }
  return true;
}

void VerifyDefaultClient() {
  IniFile options = OptionsFile();
  // Checked first, so that no handler query is run at start-up for a user who opted out.
  if (!options.ReadBool("Options", "VerifyDefClient", true)) return;
  if (IsDefaultMailClient()) return;
  bool dont_ask_again = false;
  PromptAnswer answer = CurrentPrompt().AskYesNoWithOptOut(
      "Tidewing",
      "Tidewing is currently not your default Mail Client. Would you like to register it as the default one?",
      "&Dont ask me this again", dont_ask_again);
  if (answer == PromptAnswer::kYes) {
    std::string error;
    if (!RegisterAsDefaultMailClient(RunningProgramPath(), error))
      ReportError(QuoteForReport(error) + " has occured while registering TW in the registry.");
  }
  // Outside the "Yes" branch, so that the opt-out is stored after a "No" or a failed registration
  // too.
  if (dont_ask_again) options.WriteBool("Options", "VerifyDefClient", false);
}

}  // namespace tw
