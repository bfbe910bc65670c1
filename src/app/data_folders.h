// The four data folders of a home (mail, attachments, signatures, contact
// groups) as [Locations] of its options file names them, and making them:
// the part of setting up a home that the first-run wizard and
// `tidewing-cli init` share.
#pragma once

#include <string>

namespace tw {

// Values as they are written to [Locations]: "$APPDIR" may stand in them.
// An empty value leaves that key as it is.
struct DataFolders {
  std::string mail, attachments, signatures, contacts;
};

// "Mail/", "Attachments/", "Signatures/" and "Contacts/" under `base`.
DataFolders DataFoldersUnder(const std::string& base);

// Creates each folder that is given (an existing one is fine), then writes
// their [Locations] keys in one write and re-reads the locations of the
// process. False, with the text to show, when a folder cannot be made or the
// options file cannot be written; the options file is then unchanged.
bool WriteDataFolders(const DataFolders& folders, std::string& error_text);

}  // namespace tw
