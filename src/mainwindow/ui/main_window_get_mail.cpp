// The main window's ways of starting the get-mail task (the command, "Check
// mail using...", the default account, the tray's per-account items, the
// periodic check, the start-up check and a later start's request), the
// account windows, and what the task shows on this window: the first status
// panel and the tray icon.
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "app/options.h"
#include "app/ui/stored_text.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/window_images.h"
#include "tasks/get_mail_start.h"
#include "tasks/ui/get_mail_window.h"
#include "transport/account_store.h"
#include "transport/ui/account_selection_dialog.h"
#include "transport/ui/accounts_window.h"
#include "transport/ui/create_account_window.h"

namespace tw {

// What StartGetMail needs of the running program, answered by this window.
class TfrmMain::MailHost : public GetMailHost {
 public:
  explicit MailHost(TfrmMain& window) : window_(window) {}
  TDataMain& Data() override { return window_.data_; }
  bool IsOffline() override { return window_.state_.Offline(); }
  void GoOnline() override { window_.state_.SetOffline(false); }
  GetMailObserver& CreateView(bool hidden) override {
    GetMailWindowLinks links;
    QPointer<TfrmMain> window(&window_);
    links.main_status = [window](const std::string& text) {
      if (window) window->SetMainStatus(StoredText(text));
    };
    links.tray_state = [window](int image, const std::string& tooltip) {
      if (window) window->SetTrayState(image, StoredText(tooltip));
    };
    auto* view = new TfrmGetMail(std::move(links), &window_);
    view->setAttribute(Qt::WA_DeleteOnClose, false);  // it goes once the task has closed
    window_.get_mail_window_ = view;
    if (!hidden) view->show();
    return *view;
  }
  void CreateAccount() override { tw::CreateAccount(&window_); }
  GetMailFollowUp FollowUp() override {
    GetMailFollowUp follow_up;
    QPointer<TfrmMain> window(&window_);
    follow_up.send_all_unsent = [window] { return window ? window->SendUnsentAfterFetch() : false; };
    follow_up.hang_up = [window] {
      if (window) window->HangUpAfterOperation();
    };
    return follow_up;
  }

 private:
  TfrmMain& window_;
};

GetMailStartOutcome TfrmMain::StartMail(const GetMailStart& start) {
  if (!mail_host_) mail_host_ = std::make_shared<MailHost>(*this);
  return StartGetMail(*mail_host_, start);
}

TfrmGetMail* TfrmMain::GetMailWindow() const { return get_mail_window_.data(); }

void TfrmMain::CheckForNewMail(bool shift_held) {
  if (shift_held) {
    CheckMailUsing();
    return;
  }
  StartMail({.ask_for_account = true, .ask_to_go_online = true});
}

void TfrmMain::CheckMailUsing() {
  std::optional<std::string> chosen = SelectAccount(this);
  if (chosen) CheckAccount(*chosen);
}

void TfrmMain::FetchFromDefaultAccount() {
  std::string account = GetDefaultAccount();
  if (!account.empty()) CheckAccount(account);
}

void TfrmMain::CheckAccount(const std::string& account) {
  StartMail({.account = account, .ask_for_account = true, .ask_to_go_online = true});
}

void TfrmMain::OnMailCheckTimer() { StartMail({.hidden = true}); }

void TfrmMain::StartupMailCheck(bool check_mail_flag, bool window_shown) {
  if (!check_mail_flag && !OptionsFile().ReadBool("Options", "CheckForMailOnStartup", false)) return;
  StartMail({.hidden = !window_shown});
}

void TfrmMain::CheckMailFromLaterStart() { CheckForNewMail(false); }

// The get-mail task's "send after fetch" step: sends what waits in Unsent and
// tells the task whether there was anything to send.
bool TfrmMain::SendUnsentAfterFetch() { return SendUnsentMessages(); }

void TfrmMain::ShowAccounts() { ShowAccountsWindow(this); }

void TfrmMain::CreateFirstAccount() { tw::CreateAccount(this); }

void TfrmMain::SetMainStatus(const QString& text) {
  QLabel* panel = status_panels_[0];
  panel->setText(text);
  panel->setToolTip(text);
}

void TfrmMain::ApplyMailCheckTimer(const IniFile& options) {
  int minutes = options.ReadInteger("Options", "VerifyMailInterval", 5);
  // A zero or negative interval would check without pause.
  mail_check_timer_->setInterval(std::max(minutes, 1) * 60000);
  if (options.ReadBool("Options", "VerifyMail", true))
    mail_check_timer_->start();
  else
    mail_check_timer_->stop();
}

// The tray's "&Receive new mail": rebuilt each time it opens, so it lists the
// accounts as they are now.
void TfrmMain::FillReceiveMenu(QMenu* menu) {
  menu->clear();
  menu->addAction("&Check on all accounts", this,
                  [this] { CheckForNewMail(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); });
  menu->addSeparator();
  std::vector<std::string> accounts = ListAccounts();
  if (accounts.empty()) menu->addAction("No accounts present")->setEnabled(false);
  for (const std::string& account : accounts) {
    // The caption escapes "&"; the account is named by the stored name, not
    // by the caption.
    QString caption = StoredText(account);
    caption.replace("&", "&&");
    menu->addAction(caption, this, [this, account] { CheckAccount(account); });
  }
}

}  // namespace tw
