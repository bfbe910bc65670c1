// The Tidewing program's entry.
#include "app/error_report.h"
#include "app/locations.h"
#include "app/ui/startup_sequence.h"
#include "mainwindow/ui/program_window.h"
#include "store/crash_leftovers.h"
#include "store/data_main.h"
#include "store/program_state.h"
#include "tasks/fetch_journal.h"
#include "tasks/interrupted_filings.h"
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
  tw::StartupHooks hooks = tw::ProgramWindowHooks(program_state, send_tasks);
  hooks.after_home_locked = [](const tw::Locations& locations) {
    // Working files and attachment files that a killed or failed run left
    // are cleared here: the lock says no other copy is using them.
    tw::ClearCrashLeftovers(locations);
  };
  // Messages sent just before a crash are filed after the start-up password
  // and before the main window shows them waiting in Unsent; messages
  // fetched just before a crash are settled before anyone can move them.
  hooks.create_main_window = [create = hooks.create_main_window] {
    tw::CompleteInterruptedFilings(data_main, tw::AppLocations().mail_folder);
    std::string error;
    if (!tw::SettleInterruptedFetches(data_main, tw::AppLocations().uidl_file, error)) tw::ReportError(error);
    return create();
  };
  return tw::RunTidewing(argc, argv, hooks);
}
