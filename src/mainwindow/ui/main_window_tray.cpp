// The main window's tray icon: its menu (from the command table), its
// states, and hiding the window into the tray and bringing it back.
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/ui/qt_user_prompt.h"
#include "app/error_report.h"
#include "app/options.h"
#include "app/ui/system_tray.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/window_images.h"

namespace tw {

// The menu has to exist before the two submenus, which take it as parent, and before its action
// list is read to place them.
void TfrmMain::BuildTray() {
  tray_ = new QSystemTrayIcon(WindowImage(kTrayIdleImage), this);
  tray_menu_ = BuildContextMenu(CommandSurface::kTray);
  receive_menu_ = new QMenu("&Receive new mail", tray_menu_);
  receive_menu_->setObjectName("receiveNewMail");
  // Refilling on every opening keeps the entries current; the direct call that follows gives the
  // submenu content before it is first opened.
  connect(receive_menu_, &QMenu::aboutToShow, this, [this] { FillReceiveMenu(receive_menu_); });
  FillReceiveMenu(receive_menu_);
  contacts_menu_ = new QMenu("Contacts", tray_menu_);
  contacts_menu_->setObjectName("trayContacts");
  connect(contacts_menu_, &QMenu::aboutToShow, this, [this] { FillContactsMenu(contacts_menu_); });
  FillContactsMenu(contacts_menu_);
  // After "&Show", before the program's own items.
  QList<QAction*> items = tray_menu_->actions();
  // Both submenus go before the same action, so Show, X becomes Show, Contacts, Receive, X. With
  // fewer than two items the null makes insertMenu append.
  QAction* before = items.size() > 1 ? items[1] : nullptr;
  tray_menu_->insertMenu(before, contacts_menu_);
  tray_menu_->insertMenu(before, receive_menu_);
  tray_->setContextMenu(tray_menu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) ShowFromTray();
  });
}

void TfrmMain::ApplyTray() {
  // The option is stored as a negative, so a missing entry means the icon is shown.
  tray_shown_ = !OptionsFile().ReadBool("Options", "DoNotShowSysTrayIcon", false);
  tray_->setVisible(tray_shown_);
}

void TfrmMain::SetTrayState(int image, const QString& tooltip) {
  if (tray_ == nullptr) return;
  tray_->setIcon(WindowImage(image));
  tray_->setToolTip(tooltip);
  // A QIcon cannot tell which image number it came from, so the number is kept as a property.
  tray_->setProperty("image", image);
}

bool TfrmMain::TrayHoldsWindow() const { return tray_shown_ && SystemTrayPresent(); }

void TfrmMain::MinimizeToTray() {
  // Without a tray on the desktop a hidden window could not be brought back.
  if (!tray_shown_) {
    ReportError("The tray icon is disabled, enable it first!");
    return;
  }
  if (!SystemTrayPresent()) {
    ReportError(kNoSystemTrayText);
    return;
  }
  hide();
}

void TfrmMain::ShowFromTray() {
  show();
  // Clearing just the minimized bit lets a maximized window come back maximized.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  raise();
  activateWindow();
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  if (TrayHoldsWindow() && OptionsFile().ReadBool("Options", "MinToTray", false)) {
    // Hiding waits for the event loop, so the state change is finished first; with this as
    // context, the call lapses if the window is destroyed.
    QTimer::singleShot(0, this, [this] { hide(); });
  }
}

}  // namespace tw
