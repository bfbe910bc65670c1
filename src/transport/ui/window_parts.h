// Pieces the account windows share: the bold title and explanation at the
// top of a window, a labelled edit field or drop-down list on a form page,
// the security choices, and the accounts file's name for error reports.
#pragma once

#include <QString>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QDialog;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace tw {

void AddWindowHeading(QDialog* window, QVBoxLayout* layout, const char* title, const char* text);
// Adds a row to the QFormLayout of `page`; the field is found by `object_name`.
// `placeholder` is a greyed sample shown while the field is empty.
QLineEdit* AddFormField(QWidget* page, const char* label, const char* object_name, const QString& text,
                        const QString& placeholder = {});
std::string AppAccountsFileForReport();

// Shown text and stored key of each choice of a drop-down list.
using Choices = std::vector<std::pair<const char*, std::string>>;
const Choices& SecurityChoices();
const Choices& AuthChoices();
// Adds a drop-down row showing `stored` (the first choice when empty); a
// stored key that is none of the choices is kept as an extra choice, so a
// save never replaces what this version does not know.
QComboBox* AddChoiceField(QWidget* page, const char* label, const char* object_name, const Choices& choices,
                          const std::string& stored);
// The stored key of the current choice.
std::string ChosenKey(const QComboBox* combo);
// After a security choice changed: each port field gets the usual port of
// its protocol's chosen mode while it holds a usual port or nothing.
void ProposePortsForSecurity(const QComboBox* pop3_security, QLineEdit* pop3_port, const QComboBox* smtp_security,
                             QLineEdit* smtp_port);

}  // namespace tw
