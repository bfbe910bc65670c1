#include "app/ui/button_row.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tw {

QPushButton* AddButton(QHBoxLayout* row, QWidget* parent, const char* text, const char* object_name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(object_name);
  row->addWidget(button);
  return button;
}

}  // namespace tw
