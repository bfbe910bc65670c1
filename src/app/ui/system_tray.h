// Whether the desktop has a system tray to hold the program's icon. Hiding a
// window "into the tray" is only safe when a tray is there to bring it back;
// every such decision asks here. Tests replace the probe, since the offscreen
// platform never has a tray. User-interface thread only.
#pragma once

namespace tw {

// True when the desktop shows tray icons now (a tray can come and go while
// the program runs, so ask at the moment of use).
bool SystemTrayPresent();

// What "Minimize to tray" says on a desktop without a tray.
inline constexpr const char* kNoSystemTrayText =
    "This desktop has no system tray, so Tidewing cannot be minimized to it.";

using SystemTrayProbe = bool (*)();
// Replaces how presence is found; nullptr restores the desktop's answer.
void SetSystemTrayProbe(SystemTrayProbe probe);

}  // namespace tw
