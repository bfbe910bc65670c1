#include "app/ui/about_window.h"

#include <QMessageBox>

namespace tw {

void ShowAboutWindow(QWidget* parent) {
  QMessageBox::about(parent, "About Tidewing",
                     "<b>Tidewing 3.5</b><br>A mail client for Linux: POP3 in, SMTP out, "
                     "every mailbox kept in a file of its own.");
}

}  // namespace tw
