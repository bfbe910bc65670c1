// The Tidewing program's entry.
#include "app/ui/startup_sequence.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/program_window.h"
#include "store/data_main.h"
#include "store/program_state.h"
#include "store/stale_working_files.h"

int main(int argc, char** argv) {
  // The mailbox service and the program's state (the folder tree, the
  // offline flag) outlive the main window that shows them; the state goes
  // before the service it was made over.
  static tw::TDataMain data_main;
  static tw::ProgramState program_state(data_main);
  tw::StartupHooks hooks;
  hooks.after_home_locked = [](const tw::Locations& locations) {
    // Working files that a crashed or failed write left in the mail folder
    // are cleared here: the lock says no other copy is using them.
    tw::RemoveStaleWorkingFiles(locations.mail_folder);
  };
  hooks.create_main_window = [] { return tw::CreateProgramMainWindow(program_state); };
  hooks.show_main_window = [](QMainWindow& window) {
    if (auto* main_window = dynamic_cast<tw::TfrmMain*>(&window))
      main_window->ShowFromTray();
    else
      window.show();
  };
  // The first run has set up the folders; the user's first account follows.
  hooks.after_first_run = [](QMainWindow& window) {
    if (auto* main_window = dynamic_cast<tw::TfrmMain*>(&window)) main_window->CreateFirstAccount();
  };
  // The start-up check ("-checkmail" or CheckForMailOnStartup). A new message
  // asked for on the command line joins here once composition exists.
  hooks.handle_request = [](QMainWindow& window, const tw::StartupRequest& request, bool window_shown) {
    if (auto* main_window = dynamic_cast<tw::TfrmMain*>(&window))
      main_window->StartupMailCheck(request.check_mail, window_shown);
  };
  // A later start's "-checkmail" (request 3022): as "Check for new mail".
  hooks.check_mail_from_later_start = [](QMainWindow& window) {
    if (auto* main_window = dynamic_cast<tw::TfrmMain*>(&window)) main_window->CheckMailFromLaterStart();
  };
  // Composition takes a later start's new message through
  // new_message_from_later_start once it exists; until then the running copy
  // shows itself.
  return tw::RunTidewing(argc, argv, hooks);
}
