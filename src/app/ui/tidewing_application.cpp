#include "app/ui/tidewing_application.h"

#include <exception>

#include "app/error_report.h"

namespace tw {

TidewingApplication::TidewingApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Tidewing");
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
