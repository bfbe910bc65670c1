#include "mainwindow/ui/main_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeView>

#include "addressbook/contact_groups.h"
#include "addressbook/ui/address_book_window.h"
#include "app/options.h"
#include "app/options_listeners.h"
#include "compose/ui/new_message_window.h"
#include "mainwindow/message_display.h"
#include "mainwindow/window_texts.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/message_view.h"
#include "mainwindow/ui/window_images.h"
#include "tasks/ui/send_mail_windows.h"
#include "tasks/ui/get_mail_window.h"

namespace tw {

TfrmMain::TfrmMain(ProgramState& state, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      data_(state.Data()),
      tree_(state.Tree()),
      commands_(tree_, data_, [this](FolderNode& node) { SelectNode(&node); }) {
  setWindowTitle(QString::fromLatin1(kProductTitle));
  commands_.SetPathFollower(&rules_follow_tree_);
  data_.SetViewListener(this);
  tree_.SetListener(this);

  BuildPanes();
  BuildStatusBar();
  BuildHangUpBar();
  BuildCommands();
  BuildTray();
  options_listener_ = OptionsAppliedListenerList().Add([this](const OptionsApplied&) { ApplyOptions(); });

  // 1. The folder tree.
  state_.BuildFolderTree();
  folder_view_->expand(folder_model_->index(0, 0));
  // 2. No row yet: every message command disabled.
  MessageChangeAction();
  // 4. Column layout; 5. fonts; 6. panes; 7. geometry.
  LoadColumnLayout();
  ApplyFonts();
  ApplyVisibility();
  ApplyGeometry();
  // The groups, and the contacts of the remembered one.
  LoadContactGroups();
  // 8. The tray icon in its idle state.
  ApplyTray();
  SetTrayState(kTrayIdleImage, QString::fromLatin1(kApplicationTitle));
  // 9. Offline flag, shown but not written back.
  offline_listener_ = state_.OfflineChanged().Add([this](bool) { ShowOffline(); });
  state_.ReadOfflineFlag();
  ShowOffline();
  IniFile options = OptionsFile();
  // 10. Check marks, flags and timers; 11. toolbar images; 12. colours.
  Action("showHeadersWhenMaximized")->setChecked(options.ReadBool("Options", "ShowHeadersWhenMaximized", false));
  Action("preferPlainText")->setChecked(options.ReadBool("Options", kPreferPlainTextKey, false));
  ApplyTimers();
  LoadCustomGlyphs();
  ApplyColours();
  ShowCounts();
}

TfrmMain::~TfrmMain() {
  // A task that ended with errors waits for its window, which goes with this
  // one: it closes now (saving its identifiers) rather than outlive its view.
  if (GetMailTask* task = RunningGetMailTask(); task && task->Ended()) task->Close();
  // The send windows forward to this window's tray and status bar: they go
  // while it is still whole.
  delete send_windows_;
  OptionsAppliedListenerList().Remove(options_listener_);
  state_.OfflineChanged().Remove(offline_listener_);
  data_.SetViewListener(nullptr);
  tree_.SetListener(nullptr);
}

// --- Creation --------------------------------------------------------------

void TfrmMain::BuildPanes() {
  BuildFolderPane();
  BuildMessageListPane();
  BuildMessageViewPane();
  list_pane_ = message_list_;
  right_splitter_ = new QSplitter(Qt::Vertical);
  right_splitter_->addWidget(list_pane_);
  right_splitter_->addWidget(view_pane_);
  right_splitter_->setStretchFactor(1, 1);

  BuildContactPane();
  main_splitter_ = new QSplitter(Qt::Horizontal);
  main_splitter_->addWidget(left_splitter_);
  main_splitter_->addWidget(right_splitter_);
  main_splitter_->setStretchFactor(1, 1);
  setCentralWidget(main_splitter_);
}
void TfrmMain::BuildStatusBar() {
  for (int number = 1; number <= 4; ++number) {
    auto* panel = new QLabel;
    panel->setObjectName(QStringLiteral("statusPanel%1").arg(number));
    panel->setFrameShape(QFrame::NoFrame);
    panel->installEventFilter(this);
    status_panels_.push_back(panel);
  }
  status_panels_[0]->setMinimumWidth(180);
  status_panels_[1]->setMinimumWidth(180);
  statusBar()->addWidget(status_panels_[0], 2);
  statusBar()->addWidget(status_panels_[1], 2);
  statusBar()->addPermanentWidget(status_panels_[2]);
  statusBar()->addPermanentWidget(status_panels_[3]);
}

QLabel* TfrmMain::StatusPanel(int number) const {
  if (number < 1 || number > static_cast<int>(status_panels_.size())) return nullptr;
  return status_panels_[static_cast<size_t>(number - 1)];
}

// --- Offline mode --------------------------------------------------------------

void TfrmMain::ToggleOffline() { state_.SetOffline(!state_.Offline()); }

void TfrmMain::ShowOffline() {
  bool offline = state_.Offline();
  Action("workOffline")->setChecked(offline);
  int image = offline ? kOfflineImage : kOnlineImage;
  QLabel* panel = status_panels_[2];
  panel->setPixmap(WindowImage(image).pixmap(16, 16));
  panel->setProperty("image", image);
  panel->setToolTip(offline ? QStringLiteral("Working offline") : QStringLiteral("Online"));
}

// --- Closing ---------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  // Every composition window may still refuse (its question's Cancel).
  if (!CloseAllCompositionWindows()) {
    event->ignore();
    return;
  }
  ProgramState::ShutdownSteps steps;
  steps.before_mailboxes_close = [this] {
    mark_read_timer_->stop();
    if (TfrmAddressBook* address_book = TfrmAddressBook::Instance()) address_book->close();
    SaveColumnLayout();
  };
  steps.after_bolded_folders = [this] {
    if (tray_) tray_->hide();
    SavePositions();
  };
  // Asked from inside a running operation's wait, the state closes nothing
  // (that would free the mailboxes, and this window, the operation works
  // on): the window closes once the operation has returned.
  auto close_later = [window = QPointer<TfrmMain>(this)] {
    if (window) window->close();
  };
  if (state_.Shutdown(steps, close_later) == ProgramState::ShutdownResult::kDeferred) {
    event->ignore();
    return;
  }
  closed_ = true;
  event->accept();
  emit Closed();
}

// --- Event routing -----------------------------------------------------------

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == status_panels_[2]) {
    ToggleOffline();
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick && watched == status_panels_[0]) {
    if (TfrmGetMail* window = GetMailWindow()) window->ShowRequested();
    return true;
  }
  if (event->type() == QEvent::KeyPress && (watched == message_list_ || watched == view_)) {
    auto* key = static_cast<QKeyEvent*>(event);
    bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && key->modifiers() == Qt::NoModifier && FocusedRow() >= 0) {
      ToggleFullScreen();
      return true;
    }
    if (full_screen_ && watched == view_) {
      if (key->key() == Qt::Key_Escape) {
        ToggleFullScreen();
        return true;
      }
      if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        ShowAdjacentMessage(key->key() == Qt::Key_Up ? -1 : 1);
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace tw
