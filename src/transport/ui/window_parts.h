// Pieces the account windows share: the bold title and explanation at the
// top of a window, a labelled edit field on a form page, and the accounts
// file's name for error reports.
#pragma once

#include <QString>
#include <string>

class QDialog;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace tw {

void AddWindowHeading(QDialog* window, QVBoxLayout* layout, const char* title, const char* text);
// Adds a row to the QFormLayout of `page`; the field is found by `object_name`.
QLineEdit* AddFormField(QWidget* page, const char* label, const char* object_name, const QString& text);
std::string AppAccountsFileForReport();

}  // namespace tw
