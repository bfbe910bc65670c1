// A window's size kept between runs as the keys Width and Height of its own
// section of the options file: read back no smaller than the window's least
// size, written as the user left it.
#pragma once

class QSize;
class QWidget;

namespace tw {

// Resizes `window` to the stored size, `designed` when none is stored, and
// never below `least`.
void RestoreWindowSize(QWidget& window, const char* section, const QSize& designed, const QSize& least);
// Stores the window's present size, both keys in one write.
void SaveWindowSize(const QWidget& window, const char* section);

}  // namespace tw
