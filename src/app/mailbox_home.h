// Which Tidewing home a mailbox file belongs to. A home's mail folder is
// named by its options file ([Locations] Mail) and may lie anywhere: inside
// the home ("$APPDIR/Mail/"), or in the user's data folder while the home is
// in the configuration folder. A tool that writes a mailbox must lock the
// home that owns it, not whichever home it was started with, or the program
// running on that home writes its own copy over the change later.
#pragma once

#include <string>

namespace tw {

// The home whose mail folder holds `mailbox_path` (directly or in a folder
// below it), without a trailing '/'. Each folder from the file's own up to
// the root is asked first (a home that keeps its mail inside itself), then
// `default_home` (the configuration folder's home, whose mail usually lies
// elsewhere). A folder counts as a home only when it has an options file.
// "" when no home names the file. The file itself need not exist.
std::string HomeOwningMailbox(const std::string& mailbox_path, const std::string& default_home);

}  // namespace tw
