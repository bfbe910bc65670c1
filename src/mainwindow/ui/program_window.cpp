#include "mainwindow/ui/program_window.h"

#include <QApplication>

#include "app/options.h"
#include "mainwindow/ui/main_window.h"

namespace tw {

std::unique_ptr<QMainWindow> CreateProgramMainWindow(ProgramState& state, SendTaskRegistry& send_tasks) {
  auto window = std::make_unique<TfrmMain>(state);
  window->AttachSendTasks(send_tasks);
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(window.get(), &TfrmMain::Closed, qApp, &QCoreApplication::quit);
  if (OptionsFile().ReadBool("Options", "SelectInbox", true)) window->SelectInbox();
  return window;
}

}  // namespace tw
