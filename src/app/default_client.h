// Whether Tidewing is the desktop's mail client, and making it so, the
// freedesktop way: the mailto scheme's default handler (x-scheme-handler/
// mailto in mimeapps.list, as `xdg-mime` reads and writes it) names
// tidewing.desktop. That entry is the mail-to handler only ("-NewMail %u",
// hidden from the menu); the menu's launcher is an entry of its own that
// starts the program with no arguments, so that it never opens an empty
// message. When the program is not installed system-wide, its desktop files
// (launcher, mail-to handler, and the "Open with" entry that attaches a
// file) are written into $XDG_DATA_HOME/applications so that the names
// resolve. They are the packaged files with the program's own path.
// Helper programs run from argument vectors, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace tw {

inline constexpr const char* kDesktopFileName = "tidewing.desktop";
inline constexpr const char* kLauncherDesktopFileName = "io.github.tidewing.Tidewing.desktop";
inline constexpr const char* kAttachDesktopFileName = "tidewing-attach.desktop";
inline constexpr const char* kMailtoType = "x-scheme-handler/mailto";

// The desktop id that handles `type` by default: `xdg-mime query default`,
// or, without xdg-mime, the first mimeapps.list that names one. "" for none.
std::string DefaultHandlerFor(const std::string& type);

// True when the mailto handler is tidewing.desktop.
bool IsDefaultMailClient();

// Makes tidewing.desktop the mailto handler, installing the desktop files of
// `program_path` first when no system folder has them. False with `error`.
bool RegisterAsDefaultMailClient(const std::string& program_path, std::string& error);

// At start-up, when [Options] VerifyDefClient (default true) allows: asks
// whether to become the default mail client unless it already is; "Yes"
// registers; a ticked "Dont ask me this again" writes VerifyDefClient=0 and
// nothing else, whatever the answer.
void VerifyDefaultClient();

// The pieces, for tests.

// The desktop files for a program that is not installed system-wide.
std::string LauncherDesktopEntry(const std::string& program_path);
std::string MailtoDesktopEntry(const std::string& program_path);
std::string AttachDesktopEntry(const std::string& program_path);
// The first desktop id `text` (a mimeapps.list) names as the default for
// `type`; "" for none.
std::string DefaultInMimeAppsList(const std::string& text, const std::string& type);
// `text` with `desktop_id` as the default for `type`; the rest kept.
std::string WithDefaultInMimeAppsList(const std::string& text, const std::string& type, const std::string& desktop_id);
// The mimeapps.list files in the order the desktop reads them.
std::vector<std::string> MimeAppsListFiles();

}  // namespace tw
