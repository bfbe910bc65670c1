/*
 * Answers from a replaceable probe, else from Qt.
 */
#include "app/ui/system_tray.h"

#include <QSystemTrayIcon>

namespace tw {
namespace {

// Returned by reference, so that SetSystemTrayProbe can assign through it.
SystemTrayProbe& Probe() {
  static SystemTrayProbe probe = nullptr;
  return probe;
}

}  // namespace

bool SystemTrayPresent() { return Probe() ? Probe()() : QSystemTrayIcon::isSystemTrayAvailable(); }

void SetSystemTrayProbe(SystemTrayProbe probe) { Probe() = probe; }

}  // namespace tw
