// Buttons along the bottom of the list windows (accounts, signatures,
// templates, rules): each named, so tests and scripts find it by its object
// name.
#pragma once

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tw {

// A push button with `text`, named `object_name`, added at the end of `row`.
QPushButton* AddButton(QHBoxLayout* row, QWidget* parent, const char* text, const char* object_name);

// The row under a list of named items: the first button (`first_text`, such
// as "&New" or "&Add", named `first_name`), "&Properties" and "&Delete", then
// "&Close" at the far end. Added at the end of `layout`.
struct ListWindowButtons {
  QPushButton* first = nullptr;
  QPushButton* properties = nullptr;
  QPushButton* remove = nullptr;
  QPushButton* close = nullptr;
};
ListWindowButtons AddListWindowButtons(QBoxLayout* layout, QWidget* parent, const char* first_text,
                                       const char* first_name);

}  // namespace tw
