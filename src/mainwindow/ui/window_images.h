// The main window's images, by the numbers the rest of the window uses to
// tell states apart (tree nodes 0-7, rows 14/15/34, status and tray 27-33).
// Drawn here once; the look is ours, only the numbers carry meaning.
#pragma once

#include <QIcon>

#include "tasks/get_mail_texts.h"  // the tray states 28-31

namespace tw {

inline constexpr int kStatusTextImage = 27;
inline constexpr int kOnlineImage = 32;
inline constexpr int kOfflineImage = 33;

QIcon WindowImage(int number);
// The toolbar's "Send unsent messages": an envelope with an arrow leaving it.
QIcon SendUnsentIcon();

}  // namespace tw
