#include "transport/ui/window_parts.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/locations.h"

namespace tw {

void AddWindowHeading(QDialog* window, QVBoxLayout* layout, const char* title, const char* text) {
  auto* title_label = new QLabel(title, window);
  QFont bold = title_label->font();
  bold.setBold(true);
  title_label->setFont(bold);
  layout->addWidget(title_label);
  auto* text_label = new QLabel(text, window);
  text_label->setWordWrap(true);
  layout->addWidget(text_label);
}

QLineEdit* AddFormField(QWidget* page, const char* label, const char* object_name, const QString& text) {
  auto* edit = new QLineEdit(text, page);
  edit->setObjectName(object_name);
  static_cast<QFormLayout*>(page->layout())->addRow(label, edit);
  return edit;
}

std::string AppAccountsFileForReport() { return AppLocations().accounts_file; }

}  // namespace tw
