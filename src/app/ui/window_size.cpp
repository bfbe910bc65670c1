#include "app/ui/window_size.h"

#include <QSize>
#include <QWidget>
#include <algorithm>
#include <string>

#include "app/options.h"

namespace tw {

void RestoreWindowSize(QWidget& window, const char* section, const QSize& designed, const QSize& least) {
  IniFile options = OptionsFile();
  window.resize(std::max(options.ReadInteger(section, "Width", designed.width()), least.width()),
                std::max(options.ReadInteger(section, "Height", designed.height()), least.height()));
}

void SaveWindowSize(const QWidget& window, const char* section) {
  OptionsFile().WriteValues({{section, "Height", std::to_string(window.height())},
                             {section, "Width", std::to_string(window.width())}});
}

}  // namespace tw
