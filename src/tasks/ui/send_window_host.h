// What the send windows reach beyond themselves: the main window's tray icon
// and second status panel, the sounds, and the dial-up hang-up that follows
// a send that went well. The main window fills these in when it takes the
// send windows on; each one left empty does nothing (sounds play through
// the options' [Sounds] keys unless replaced).
#pragma once

#include <functional>
#include <string>

namespace tw {

struct SendWindowHost {
  std::function<void(int image, const std::string& tooltip)> tray_state;
  std::function<void(const std::string& text)> main_status;
  // Plays the sound of a [Sounds] key.
  std::function<void(const std::string& key)> play_sound;
  // The hang-up step after a send window closed itself without errors.
  std::function<void()> hang_up;
};

}  // namespace tw
