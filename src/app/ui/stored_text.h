// The one place where stored text meets the windows. Records, settings, logs
// and names hold 8-bit text: what this program writes is UTF-8, what the older
// program wrote is Windows-1252. Every window turns stored bytes into a QString
// with StoredText and turns what the user typed back into bytes with
// RecordText, so no window guesses an encoding on its own. File paths are not
// stored text: they go through QFile::decodeName / encodeName.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tw {

// Valid UTF-8 is read as UTF-8; anything else as Windows-1252, losing no byte.
QString StoredText(std::string_view bytes);

// Text the user typed, as it goes into a record: UTF-8.
std::string RecordText(const QString& text);

// Text shown in an editable field that was filled from `stored`: the stored
// bytes themselves while the field still reads exactly as they did, so saving
// a window never rewrites an older Windows-1252 value (a password, a name used
// as a key) the user did not touch; otherwise the UTF-8 of the new text.
std::string RecordText(const QString& shown, std::string_view stored);

}  // namespace tw
