#include "app/ui/startup_sequence.h"

#include "app/locations.h"
#include "app/options.h"
#include "app/startup_password.h"
#include "app/ui/error_window.h"
#include "app/ui/first_run_wizard.h"
#include "app/ui/qt_event_loop.h"
#include "app/ui/qt_user_prompt.h"
#include "app/ui/startup_password_dialog.h"
#include "app/ui/tidewing_application.h"
#include "platform/home_folder.h"

namespace tw {

int RunTidewing(int argc, char** argv, const StartupHooks& hooks) {
  TidewingApplication application(argc, argv);
  QtEventLoop event_loop;
  ErrorWindowSink error_sink;
  QtUserPrompt prompt;
  InstallEventLoop(&event_loop);
  InstallErrorSink(&error_sink);
  InstallPrompt(&prompt);

  bool first_run = false;
  bool located = ResolveLocations(DefaultHomeFolder(), [&first_run] {
    first_run = true;
    return RunFirstRunWizard();
  });
  if (!located) return 0;  // the wizard was cancelled

  StartupRequest request;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  ParseCommandLine(arguments, request);

  IniFile options = OptionsFile();
  bool show_window = !options.ReadBool("Options", "StartInTray", false);
  if (StartupPasswordRequired() && !AskStartupPassword()) return 0;

  std::unique_ptr<QMainWindow> window =
      hooks.create_main_window ? hooks.create_main_window() : std::make_unique<QMainWindow>();
  if (!hooks.create_main_window) window->setWindowTitle("Tidewing");
  if (show_window) window->show();
  if (first_run && hooks.after_first_run) hooks.after_first_run(*window);
  if (hooks.handle_request) hooks.handle_request(*window, request, show_window);

  int result = application.exec();
  window.reset();
  InstallPrompt(nullptr);
  InstallErrorSink(nullptr);
  InstallEventLoop(nullptr);
  return result;
}

}  // namespace tw
