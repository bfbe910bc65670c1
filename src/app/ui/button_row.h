// Buttons along the bottom of the list windows (accounts, signatures): each
// named, so tests and scripts find it by its object name.
#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tw {

// A push button with `text`, named `object_name`, added at the end of `row`.
QPushButton* AddButton(QHBoxLayout* row, QWidget* parent, const char* text, const char* object_name);

}  // namespace tw
