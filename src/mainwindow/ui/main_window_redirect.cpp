// The main window's "Redirect to...": the focused message of the shown
// mailbox, redirected through the program's send tasks.
#include "compose/ui/redirect_dialog.h"
#include "mainwindow/ui/main_window.h"

namespace tw {

void TfrmMain::RedirectFocused() {
  std::string key = FocusedKey();
  std::string mailbox = data_.CurrentMailboxFile();
  if (key.empty() || mailbox.empty()) return;
  RedirectWithDialog(data_, send_tasks_, mailbox, key, this);
}

}  // namespace tw
