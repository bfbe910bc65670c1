#include "compose/ui/signature_text.h"

#include <QStringList>

#include "app/ui/qt_user_prompt.h"
#include "app/ui/stored_text.h"

namespace tw {

QString SignatureText(const std::vector<std::string>& lines) {
  QStringList shown;
  for (const std::string& line : lines) shown << StoredText(line);
  return shown.join('\n');
}

std::vector<std::string> SignatureLines(const QString& text) {
  std::vector<std::string> lines;
  for (const QString& line : text.split('\n')) lines.push_back(RecordText(line));
  return lines;
}

}  // namespace tw
