/*
 * Converts between stored bytes and QString, leaving the choice of encoding to StoredTextToUtf8.
 */
#include "app/ui/stored_text.h"

#include "platform/text_encoding.h"

namespace tw {

QString StoredText(std::string_view bytes) {
  std::string utf8 = StoredTextToUtf8(bytes);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string RecordText(const QString& text) { return text.toUtf8().toStdString(); }

std::string RecordText(const QString& shown, std::string_view stored) {
  // A stored Windows-1252 byte E9 shows as é; untouched, it goes back as E9, not C3 A9.
  if (shown == StoredText(stored)) return std::string(stored);
  return RecordText(shown);
}

}  // namespace tw
