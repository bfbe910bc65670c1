// The About window.
#pragma once

class QWidget;

namespace tw {

void ShowAboutWindow(QWidget* parent);

}  // namespace tw
