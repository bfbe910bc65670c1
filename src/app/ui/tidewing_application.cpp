#include "app/ui/tidewing_application.h"

#include <QIcon>
#include <exception>

#include "app/error_report.h"

namespace tw {

TidewingApplication::TidewingApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Tidewing");
  // The desktop matches windows to the launcher's entry by this name (not to
  // the hidden mail-to handler), and every window without an icon of its own
  // takes the one the package puts in the icon theme (a build that is not
  // installed has none to find).
  setDesktopFileName("io.github.tidewing.Tidewing");
  setWindowIcon(QIcon::fromTheme("tidewing"));
}

bool TidewingApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ReportError(UnhandledErrorText(error.what()));
  } catch (...) {
    ReportError(UnhandledErrorText("Unknown error"));
  }
  return false;
}

}  // namespace tw
