// One running copy per home folder. A later start of the program on the same
// home hands its request to the running copy and ends; the running copy then
// acts on it. The two requests keep their numbers and order:
//   3022  show the main window and check for mail,
//   3017  open a new message from the exchange file TW35_TempInfo.ini
//         (section "Info", keys "MailTo", "Subject", "AttachedFile", and
//         "CC", "BCC", "Body" from a mail-to link),
//   3030  send the unsent messages (from `tidewing-cli send`),
//   3031  show the main window (a start that asks for nothing, such as the
//         desktop's launcher while the program runs).
// Who runs is decided by the home folder's lock; the requests travel over a
// local socket named after the home folder, one decimal number per line. The
// socket itself lives in the ui layer; this file holds what both ends decide.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/startup_request.h"

namespace tw {

inline constexpr int kNewMessageRequest = 3017;
inline constexpr int kShowAndCheckMailRequest = 3022;
inline constexpr int kSendUnsentRequest = 3030;
inline constexpr int kShowMainWindowRequest = 3031;

// The socket of the copy running on `home_folder`, in the user's runtime
// folder, named by a hash of the home's canonical path (so two spellings of
// one home meet, and two homes never do). "" with `error` filled when the
// runtime folder cannot be used.
std::string InstanceSocketPath(const std::string& home_folder, std::string& error);

// The way to a running copy.
class InstanceChannel {
 public:
  virtual ~InstanceChannel() = default;
  // Reaches the running copy, waiting a little while it is still starting;
  // false when it does not answer.
  virtual bool Connect() = 0;
  // Delivers one request; false when it could not be sent.
  virtual bool Send(int request) = 0;
};

// Hands the start-up request to the running copy: 3022 first when a mail
// check was asked for; then, when there is anything for a new message, the
// exchange file and 3017. A request with nothing in it asks the running copy
// to show its main window (3031), so that starting the program again always
// brings it up. Returns
// false when the running copy could not be reached or the hand-over failed
// (the exchange file is then removed again).
bool FindRunningInstance(const StartupRequest& request, const std::string& exchange_file, InstanceChannel& channel);

// What the running copy does with each request.
struct InstanceRequestHandlers {
  // 3017: a new message with the exchange file's recipient, subject and file.
  std::function<void(const StartupRequest&)> new_message;
  // 3022: show the main window and check for mail.
  std::function<void()> show_and_check_mail;
  // 3030: send the unsent messages.
  std::function<void()> send_unsent;
  // 3031: show the main window.
  std::function<void()> show_main_window;
};

// Acts on one request; 3017 reads the exchange file (missing keys and a
// missing file read as empty), acts, and deletes the file. Unknown numbers
// are ignored.
void HandleInstanceRequest(int request, const std::string& exchange_file, const InstanceRequestHandlers& handlers);

// The wire form of a request: its number and a line end.
std::string InstanceRequestLine(int request);

// Collects the requests from the bytes of one connection, which may arrive in
// any pieces. Lines that are not a known request are dropped.
class InstanceRequestReader {
 public:
  std::vector<int> Feed(const std::string& bytes);

 private:
  std::string pending_;
};

}  // namespace tw
