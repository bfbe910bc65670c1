// The Tidewing program's entry.
#include <QTimer>

#include "app/ui/startup_sequence.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/program_window.h"
#include "store/data_main.h"
#include "store/program_state.h"
#include "store/stale_working_files.h"
#include "tasks/send_mail_support.h"

int main(int argc, char** argv) {
  // The mailbox service and the program's state (the folder tree, the
  // offline flag) outlive the main window that shows them; the state goes
  // before the service it was made over.
  static tw::TDataMain data_main;
  static tw::ProgramState program_state(data_main);
  // The send tasks, one per account being sent from. Their windows belong to
  // the main window and go with it; the tasks go before the state and the
  // mailbox service they work with.
  static tw::SendTaskRegistry send_tasks(data_main);
  tw::StartupHooks hooks;
  hooks.after_home_locked = [](const tw::Locations& locations) {
    // Working files that a crashed or failed write left in the mail folder
    // are cleared here: the lock says no other copy is using them.
    tw::RemoveStaleWorkingFiles(locations.mail_folder);
  };
  hooks.create_main_window = [] { return tw::CreateProgramMainWindow(program_state, send_tasks); };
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
  // A later start's "-checkmail": as "Check for new mail".
  hooks.check_mail_from_later_start = [](QMainWindow& window) {
    if (auto* main_window = dynamic_cast<tw::TfrmMain*>(&window)) main_window->CheckMailFromLaterStart();
  };
  hooks.send_unsent_from_later_start = [](QMainWindow& window) {
    auto* main_window = dynamic_cast<tw::TfrmMain*>(&window);
    // Sending waits on the network while window events run: it starts from
    // the event loop, not inside the socket's handler that carried the request.
    if (main_window) QTimer::singleShot(0, main_window, [main_window] { main_window->SendUnsentMessages(); });
  };
  // Composition takes a later start's new message through
  // new_message_from_later_start once it exists; until then the running copy
  // shows itself.
  return tw::RunTidewing(argc, argv, hooks);
}
