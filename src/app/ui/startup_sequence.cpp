#include "app/ui/startup_sequence.h"

#include <iostream>

#include "app/default_client.h"
#include "app/error_report.h"
#include "app/instance_request_queue.h"
#include "app/options.h"
#include "app/single_instance.h"
#include "app/startup_password.h"
#include "app/ui/debug_log.h"
#include "app/ui/error_window.h"
#include "app/ui/first_run_wizard.h"
#include "app/ui/qt_event_loop.h"
#include "app/ui/qt_user_prompt.h"
#include "app/ui/single_instance_socket.h"
#include "app/ui/startup_password_dialog.h"
#include "app/ui/system_tray.h"
#include "app/ui/tidewing_application.h"
#include "platform/file_system.h"
#include "platform/home_folder.h"
#include "platform/home_lock.h"
#include "platform/keyring/keyring_secret_store.h"
#include "platform/ui/network_manager_dial_up.h"

namespace tw {
namespace {

// The lock is held until the process ends, so that whatever is still written
// while the program winds down (mailboxes released by static objects) is
// written under it. The kernel drops it at the very end.
void KeepUntilExit(HomeLock lock) {
  static HomeLock* kept = new HomeLock(std::move(lock));
  (void)kept;
}

StartupRequest ParseArguments(int argc, char** argv) {
  StartupRequest request;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  ParseCommandLine(arguments, request);
  return request;
}

// Another copy holds the home: give it the request. The exit code of this start.
int HandOverToRunningCopy(const std::string& home, const StartupRequest& request) {
  std::string error;
  std::string socket_path = InstanceSocketPath(home, error);
  if (!socket_path.empty()) {
    LocalSocketChannel channel(socket_path);
    if (FindRunningInstance(request, LocationsForHome(home).temp_info_file, channel)) return 0;
    error = "it does not answer on " + socket_path;
  }
  ReportError("Tidewing is already running on " + home + ", and " + error + ".");
  return 1;
}

void ShowWindow(QMainWindow& window, const StartupHooks& hooks) {
  if (hooks.show_main_window) {
    hooks.show_main_window(window);
    return;
  }
  window.show();
  window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window.raise();
  window.activateWindow();
}

InstanceRequestHandlers HandlersFor(QMainWindow& window, const StartupHooks& hooks) {
  InstanceRequestHandlers handlers;
  handlers.new_message = [&window, &hooks](const StartupRequest& request) {
    if (hooks.new_message_from_later_start)
      hooks.new_message_from_later_start(window, request);
    else
      ShowWindow(window, hooks);
  };
  handlers.show_and_check_mail = [&window, &hooks] {
    ShowWindow(window, hooks);
    if (hooks.check_mail_from_later_start) hooks.check_mail_from_later_start(window);
  };
  handlers.send_unsent = [&window, &hooks] {
    ShowWindow(window, hooks);
    if (hooks.send_unsent_from_later_start) hooks.send_unsent_from_later_start(window);
  };
  handlers.show_main_window = [&window, &hooks] {
    ShowWindow(window, hooks);
    qCInfo(lcWindows) << "main window shown for a later start";
  };
  return handlers;
}

}  // namespace

int RunTidewing(int argc, char** argv, const StartupHooks& hooks) {
  TidewingApplication application(argc, argv);
  QtEventLoop event_loop;
  ErrorWindowSink error_sink;
  QtUserPrompt prompt;
  InstallEventLoop(&event_loop);
  InstallErrorSink(&error_sink);
  InstallPrompt(&prompt);
  // Passwords go to the desktop keyring when one answers, else to the
  // protected file as before.
  KeyringSecretStore keyring;
  InstallSecretStore(&keyring);

  // The lock comes before anything is written in the home (the wizard writes
  // the options file), and decides whether this start runs or hands over.
  const std::string home = DefaultHomeFolder();
  CreateDirectories(home);
  HomeLock lock;
  HomeLock::Outcome locked = lock.Take(home);
  if (locked == HomeLock::Outcome::kFailed) {
    ReportError("Tidewing cannot lock its home folder (" + lock.Error() + ").");
    return 1;
  }
  if (locked == HomeLock::Outcome::kHeldElsewhere) return HandOverToRunningCopy(home, ParseArguments(argc, argv));
  KeepUntilExit(std::move(lock));

  // Later starts on this home reach this copy from now on, before any
  // start-up dialog can hold it up; what they ask waits for the main window.
  InstanceRequestQueue later_requests(LocationsForHome(home).temp_info_file);
  std::string socket_error;
  std::string socket_path = InstanceSocketPath(home, socket_error);
  InstanceServer instance_server(socket_path, [&later_requests](int code) { later_requests.Receive(code); });
  // Without the socket the program still runs; a later start then says that
  // this copy does not answer.
  if (socket_path.empty() || !instance_server.Listen(socket_error))
    std::cerr << "tidewing: later starts cannot hand over: " << socket_error << "\n";

  bool first_run = false;
  bool located = ResolveLocations(home, [&first_run] {
    first_run = true;
    return RunFirstRunWizard();
  });
  if (!located) return 0;  // the wizard was cancelled
  if (hooks.after_home_locked) hooks.after_home_locked(AppLocations());

  StartupRequest request = ParseArguments(argc, argv);
  VerifyDefaultClient();

  IniFile options = OptionsFile();
  // Starting hidden in the tray needs a tray icon to come back through.
  bool show_window = !options.ReadBool("Options", "StartInTray", false) ||
                     options.ReadBool("Options", "DoNotShowSysTrayIcon", false) || !SystemTrayPresent();
  if (StartupPasswordRequired() && !AskStartupPassword()) return 0;

  // Without NetworkManager on the system bus the hang-up after a mail task
  // does nothing; that is no error.
  NetworkManagerDialUp dial_up;
  InstallDialUpService(&dial_up);

  std::unique_ptr<QMainWindow> window =
      hooks.create_main_window ? hooks.create_main_window() : std::make_unique<QMainWindow>();
  if (!hooks.create_main_window) window->setWindowTitle("Tidewing");

  if (show_window) window->show();
  if (first_run && hooks.after_first_run) hooks.after_first_run(*window);
  if (hooks.handle_request) hooks.handle_request(*window, request, show_window);
  later_requests.Deliver(HandlersFor(*window, hooks));

  int result = application.exec();
  window.reset();
  InstallDialUpService(nullptr);
  InstallSecretStore(nullptr);
  InstallPrompt(nullptr);
  InstallErrorSink(nullptr);
  InstallEventLoop(nullptr);
  return result;
}

}  // namespace tw
