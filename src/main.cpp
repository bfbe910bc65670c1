// The Tidewing program's entry.
#include "app/ui/startup_sequence.h"
#include "mainwindow/ui/program_window.h"
#include "store/data_main.h"

int main(int argc, char** argv) {
  // The mailbox service outlives the main window that lists its mailboxes.
  static tw::TDataMain data_main;
  tw::StartupHooks hooks;
  hooks.create_main_window = [] { return tw::CreateProgramMainWindow(data_main); };
  return tw::RunTidewing(argc, argv, hooks);
}
