// The listeners that hear the Options window's "&OK": every window or task
// that re-applies settings at once (fonts, colours, timers, the tray) adds
// itself here and removes itself before it goes. The one list of the
// program; the Options window notifies it after writing every key.
#pragma once

#include "app/listener_list.h"
#include "app/options_form.h"

namespace tw {

using OptionsAppliedListeners = ListenerList<const OptionsApplied&>;

OptionsAppliedListeners& OptionsAppliedListenerList();

}  // namespace tw
