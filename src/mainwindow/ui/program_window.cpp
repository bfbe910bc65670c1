#include "mainwindow/ui/program_window.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "app/options.h"
#include "compose/contact_composer.h"
#include "mainwindow/ui/incoming_rule_editor.h"
#include "mainwindow/ui/main_window.h"

namespace tw {
namespace {

// Runs `action` on the window when it is the program's main window.
template <typename Action>
void OnMainWindow(QMainWindow& window, Action action) {
  if (auto* main_window = dynamic_cast<TfrmMain*>(&window)) action(*main_window);
}

}  // namespace

std::unique_ptr<QMainWindow> CreateProgramMainWindow(ProgramState& state, SendTaskRegistry& send_tasks) {
  auto window = std::make_unique<TfrmMain>(state);
  window->AttachSendTasks(send_tasks);
  // The address book's "Send Mail" (and whoever else asks the composer)
  // opens its windows through the main window, which knows the send tasks.
  static std::unique_ptr<ContactComposer> composer;
  composer = std::make_unique<ContactComposer>(state.Data(), [target = QPointer<TfrmMain>(window.get())](
                                                                 const CompositionStart& start) {
    if (target) target->OpenComposition(start);
  });
  InstallMailComposer(composer.get());
  // The contact pane's "Create an incoming rule..." opens the rule editor
  // through the main window, whose folder tree the editor chooses from.
  InstallIncomingRuleEditor([target = QPointer<TfrmMain>(window.get())](QWidget* owner,
                                                                        const CriteriaExamples& examples) {
    if (target) target->CreateIncomingRuleFromContact(owner, examples);
  });
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(window.get(), &TfrmMain::Closed, qApp, &QCoreApplication::quit);
  if (OptionsFile().ReadBool("Options", "SelectInbox", true)) window->SelectInbox();
  return window;
}

StartupHooks ProgramWindowHooks(ProgramState& state, SendTaskRegistry& send_tasks) {
  StartupHooks hooks;
  hooks.create_main_window = [&state, &send_tasks] { return CreateProgramMainWindow(state, send_tasks); };
  hooks.show_main_window = [](QMainWindow& window) {
    if (auto* main_window = dynamic_cast<TfrmMain*>(&window))
      main_window->ShowFromTray();
    else
      window.show();
  };
  // The first run has set up the folders; the user's first account follows.
  hooks.after_first_run = [](QMainWindow& window) {
    OnMainWindow(window, [](TfrmMain& main_window) { main_window.CreateFirstAccount(); });
  };
  // The new message asked for on the command line, then the start-up check
  // ("-checkmail" or CheckForMailOnStartup).
  hooks.handle_request = [](QMainWindow& window, const StartupRequest& request, bool window_shown) {
    OnMainWindow(window, [&](TfrmMain& main_window) {
      if (request.new_message) main_window.NewMessageFromRequest(request);
      main_window.StartupMailCheck(request.check_mail, window_shown);
    });
  };
  // A later start's "-newmail" or file to attach (request 3017).
  hooks.new_message_from_later_start = [](QMainWindow& window, const StartupRequest& request) {
    OnMainWindow(window, [&](TfrmMain& main_window) { main_window.NewMessageFromRequest(request); });
  };
  // A later start's "-checkmail": as "Check for new mail".
  hooks.check_mail_from_later_start = [](QMainWindow& window) {
    OnMainWindow(window, [](TfrmMain& main_window) { main_window.CheckMailFromLaterStart(); });
  };
  // Sending waits on the network while window events run: it starts from the
  // event loop, not inside the socket's handler that carried the request.
  hooks.send_unsent_from_later_start = [](QMainWindow& window) {
    OnMainWindow(window, [](TfrmMain& main_window) {
      TfrmMain* target = &main_window;
      QTimer::singleShot(0, target, [target] { target->SendUnsentMessages(); });
    });
  };
  return hooks;
}

}  // namespace tw
