#include "tasks/ui/send_mail_windows.h"

#include <algorithm>

#include "app/options.h"
#include "app/ui/window_size.h"

namespace tw {

SendMailWindows::SendMailWindows(SendTaskRegistry& registry, ProgramState& state, QObject* parent)
    : QObject(parent), registry_(registry) {
  host_.play_sound = [](const std::string& key) { tw::PlaySound(key); };
  registry_.is_offline = [&state] { return state.Offline(); };
  registry_.go_online = [&state] { state.SetOffline(false); };
  registry_.observe_new_task = [this](TSendMailTask& task) { return CreateWindow(task); };
}

SendMailWindows::~SendMailWindows() {
  registry_.observe_new_task = nullptr;
  registry_.is_offline = nullptr;
  registry_.go_online = nullptr;
  for (QPointer<TfrmSendMail>& window : windows_) delete window.data();
}

std::vector<TfrmSendMail*> SendMailWindows::Windows() const {
  std::vector<TfrmSendMail*> open;
  for (const QPointer<TfrmSendMail>& window : windows_)
    if (window && !window->IsFinished()) open.push_back(window.data());
  return open;
}

SendTaskObserver* SendMailWindows::CreateWindow(TSendMailTask& task) {
  auto* window = new TfrmSendMail(registry_, task, host_);
  // A window of its own, placed over the window whose send it shows.
  CentreOnParent(*window, qobject_cast<QWidget*>(parent()));
  windows_.emplace_back(window);
  connect(window, &TfrmSendMail::Finished, this, &SendMailWindows::Dispose);
  return window;
}

void SendMailWindows::Dispose(TfrmSendMail* window) {
  std::erase_if(windows_, [](const QPointer<TfrmSendMail>& held) { return held.isNull(); });
  // The task may still be reporting from further up the stack (its sound
  // after closing itself): the window goes from the event loop. It stays in
  // the list until then, so that this object deletes it when it goes first.
  window->deleteLater();
}

}  // namespace tw
