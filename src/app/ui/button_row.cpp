/*
 * Creates named push buttons and lines them up in a row. AddListWindowButtons builds on AddButton
 * and returns pointers for the caller to connect; the parent widget owns the buttons.
 */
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

ListWindowButtons AddListWindowButtons(QBoxLayout* layout, QWidget* parent, const char* first_text,
                                       const char* first_name) {
  auto* row = new QHBoxLayout;
  ListWindowButtons buttons;
  buttons.first = AddButton(row, parent, first_text, first_name);
  buttons.properties = AddButton(row, parent, "&Properties", "btnProperties");
  buttons.remove = AddButton(row, parent, "&Delete", "btnDelete");
  // The stretch takes the spare width, which pushes "&Close" away from the other three.
  row->addStretch();
  buttons.close = AddButton(row, parent, "&Close", "btnClose");
  layout->addLayout(row);
  return buttons;
}

}  // namespace tw
