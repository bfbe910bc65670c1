/*
 * Keeps the program's single listener list, created on first use.
 */
#include "app/options_listeners.h"

namespace tw {

OptionsAppliedListeners& OptionsAppliedListenerList() {
  static OptionsAppliedListeners listeners;
  return listeners;
}

}  // namespace tw
