/*
 * Keeps window sizes and places in the options file and fits them to a screen. Restoring takes the
 * stored or designed numbers, raises them to the least size and then passes them through
 * KeptOnScreen, so the screen's limit wins over the least size. Saved and restored numbers both
 * describe the inner geometry without the frame, so they can be compared directly.
 */
#include "app/ui/window_size.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <string>

#include "app/options.h"

namespace tw {
namespace {

// One axis: what sticks out at the far end moves back, then what lies before
// the near end moves in (so a window as large as the area starts at its start).
int KeptInside(int start, int size, int area_start, int area_size) {
  // On an area from 0 to 1920, a window 800 wide at 1500 moves back to 1120, and one at -50 moves
  // in to 0.
  start = std::min(start, area_start + area_size - size);
  return std::max(start, area_start);
}

// With no screen at all the result is an invalid rectangle, which KeptOnScreen takes as "no
// limit".
QRect AvailableAreaAround(const QPoint& point) {
  QScreen* screen = QGuiApplication::screenAt(point);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The frame around the inner geometry, once the window system has told it.
QMargins FrameMargins(const QWidget& window) {
  QRect frame = window.frameGeometry();
  QRect inner = window.geometry();
  // QRect's right() and bottom() lie one short of the true edge, but the difference of two such
  // values is still the exact margin.
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

QSize StoredSize(const IniFile& options, const char* section, const QSize& designed, const QSize& least) {
  // Each axis is raised on its own: a stored width of 300 with a least width of 400 gives 400,
  // whatever the height.
  return {std::max(options.ReadInteger(section, "Width", designed.width()), least.width()),
          std::max(options.ReadInteger(section, "Height", designed.height()), least.height())};
}

}  // namespace

QRect KeptOnScreen(const QRect& window, const QRect& available) {
  if (!available.isValid()) return window;
  // Shrinking comes first, so that KeptInside gets a size that fits and can satisfy both edges.
  int width = std::min(window.width(), available.width());
  int height = std::min(window.height(), available.height());
  return {KeptInside(window.left(), width, available.left(), available.width()),
          KeptInside(window.top(), height, available.top(), available.height()), width, height};
}

void PlaceOnScreen(QWidget& window, const QRect& inner) {
  QRect available = AvailableAreaAround(inner.center());
  // The inner geometry is what gets placed, so the frame's share is taken off the area: with a
  // title bar of 30 and an area starting at 0, the inner top is at least 30.
  if (available.isValid()) available = available.marginsRemoved(FrameMargins(window));
  window.setGeometry(KeptOnScreen(inner, available));
}

void CentreOnParent(QWidget& window, const QWidget* parent) {
  QRect inner(QPoint(0, 0), window.size());
  if (parent && parent->isVisible()) {
    inner.moveCenter(parent->geometry().center());
  } else {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) inner.moveCenter(screen->availableGeometry().center());
  }
  PlaceOnScreen(window, inner);
}

// Only the size: a dialog that has not been moved is centred on its parent
// as it shows, which a position set here would prevent.
void RestoreWindowSize(QWidget& window, const char* section, const QSize& designed, const QSize& least) {
  // The dialog has no place of its own yet, so the top-level window around its parent decides
  // which screen limits the size.
  const QWidget* anchor = window.parentWidget() ? window.parentWidget()->window() : &window;
  QRect available = AvailableAreaAround(anchor->geometry().center());
  QRect stored(available.topLeft(), StoredSize(OptionsFile(), section, designed, least));
  window.resize(KeptOnScreen(stored, available).size());
}

void SaveWindowSize(const QWidget& window, const char* section) {
  OptionsFile().WriteValues({{section, "Height", std::to_string(window.height())},
                             {section, "Width", std::to_string(window.width())}});
}

void RestoreWindowGeometry(QWidget& window, const char* section, const QSize& designed, const QSize& least,
                           const QWidget* parent) {
  IniFile options = OptionsFile();
  window.resize(StoredSize(options, section, designed, least));
  // A place needs both keys; a lone Left or Top counts as none.
  if (options.ValueExists(section, "Left") && options.ValueExists(section, "Top"))
    PlaceOnScreen(window, QRect(QPoint(options.ReadInteger(section, "Left", 0), options.ReadInteger(section, "Top", 0)),
                                window.size()));
  else
    CentreOnParent(window, parent);
}

void SaveWindowGeometry(const QWidget& window, const char* section) {
  // A maximized window would otherwise store the full-screen size as its own; the present geometry
  // stands in when Qt has no valid normal one.
  QRect inner = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
  OptionsFile().WriteValues({{section, "Left", std::to_string(inner.left())},
                             {section, "Top", std::to_string(inner.top())},
                             {section, "Height", std::to_string(inner.height())},
                             {section, "Width", std::to_string(inner.width())}});
}

}  // namespace tw
