// Getting a home's data ready for use, as the first-run wizard does and
// `tidewing-cli init`: the data folders created and named in [Locations],
// and the five special mailboxes made in the mail folder, so that every
// window and command finds them from the first start. What is already there
// is kept: an existing mailbox is never replaced.
#pragma once

#include <string>

#include "app/data_folders.h"

namespace tw {

// WriteDataFolders, then the special mailboxes that the mail folder in use
// lacks. False, with the text to show, when any step fails.
bool SetUpDataFolders(const DataFolders& folders, std::string& error_text);
// The first-run wizard's "&Next": ApplyFirstRunFolder, then the special mailboxes.
bool SetUpFirstRunFolder(const std::string& folder, std::string& error_text);

}  // namespace tw
