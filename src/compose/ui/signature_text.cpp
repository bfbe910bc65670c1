/*
 * Joins signature lines with newlines for a text box and splits them back.
 */
#include "compose/ui/signature_text.h"

#include <QStringList>

#include "app/ui/qt_user_prompt.h"

namespace tw {

QString SignatureText(const std::vector<std::string>& lines) {
  QStringList shown;
  for (const std::string& line : lines) shown << ToQt(line);
  return shown.join('\n');
}

// Empty text yields one empty line, not an empty list.
std::vector<std::string> SignatureLines(const QString& text) {
  std::vector<std::string> lines;
  for (const QString& line : text.split('\n')) lines.push_back(FromQt(line));
  return lines;
}

}  // namespace tw
