// A signature's lines as the signature windows show them in a text box, and
// back. One line of text per stored line.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace tw {

QString SignatureText(const std::vector<std::string>& lines);
std::vector<std::string> SignatureLines(const QString& text);

}  // namespace tw
