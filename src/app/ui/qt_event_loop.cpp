/*
 * Hands both calls to Qt; a single-shot action is tied to the application object and is dropped
 * with it.
 */
#include "app/ui/qt_event_loop.h"

#include <QCoreApplication>
#include <QTimer>

namespace tw {

void QtEventLoop::ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventLoop::SingleShot(int milliseconds, std::function<void()> action) {
  QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(action));
}

}  // namespace tw
