// Where windows go on the screen. Sizes and positions kept between runs in
// a window's own section of the options file (Width and Height, and Left and
// Top for windows that keep their place) are read back no smaller than the
// window's least size and moved or shrunk until the window lies wholly on a
// screen; a window without a kept place opens centred on its parent.
#pragma once

class QRect;
class QSize;
class QWidget;

namespace tw {

// `window` moved, and shrunk where it is larger, until it lies inside
// `available`. Pure, so the rule can be checked without a screen.
QRect KeptOnScreen(const QRect& window, const QRect& available);

// Sets the window's inner geometry to `inner`, kept on the screen that holds
// its centre (the primary screen when none does), leaving room for the
// window's frame when it is known.
void PlaceOnScreen(QWidget& window, const QRect& inner);
// Centres the window on `parent` (on the primary screen when there is none
// or it is hidden), kept on the screen.
void CentreOnParent(QWidget& window, const QWidget* parent);

// Resizes `window` to the stored size, `designed` when none is stored, and
// never below `least` nor beyond its screen.
void RestoreWindowSize(QWidget& window, const char* section, const QSize& designed, const QSize& least);
// Stores the window's present size, both keys in one write.
void SaveWindowSize(const QWidget& window, const char* section);

// As RestoreWindowSize, then the stored place (Left, Top) kept on a screen;
// centred on `parent` when no place is stored.
void RestoreWindowGeometry(QWidget& window, const char* section, const QSize& designed, const QSize& least,
                           const QWidget* parent);
// Stores the place and size the window has when neither maximized nor
// minimized, the four keys in one write.
void SaveWindowGeometry(const QWidget& window, const char* section);

}  // namespace tw
