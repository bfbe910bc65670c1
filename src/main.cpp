// The Tidewing program's entry.
#include <QApplication>

#include "app/options.h"
#include "app/ui/startup_sequence.h"
#include "mainwindow/ui/main_window.h"
#include "store/data_main.h"

int main(int argc, char** argv) {
  // The mailbox service outlives the main window that lists its mailboxes.
  static tw::TDataMain data_main;
  tw::StartupHooks hooks;
  hooks.create_main_window = [] {
    auto window = std::make_unique<tw::TfrmMain>(data_main);
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(window.get(), &tw::TfrmMain::Closed, qApp, &QCoreApplication::quit);
    if (tw::OptionsFile().ReadBool("Options", "SelectInbox", true)) window->SelectInbox();
    return std::unique_ptr<QMainWindow>(std::move(window));
  };
  return tw::RunTidewing(argc, argv, hooks);
}
