#include "tasks/get_mail_start.h"

#include <memory>

#include "app/user_prompt.h"
#include "platform/event_loop.h"
#include "tasks/get_mail_texts.h"
#include "transport/account_store.h"

namespace tw {
namespace {

std::unique_ptr<GetMailTask>& Running() {
  static std::unique_ptr<GetMailTask> running;
  return running;
}

// Called from inside the task's own Close: it is freed from the event loop,
// once its call has returned.
void LetGoLater(GetMailTask* task) {
  if (Running().get() != task) return;
  std::shared_ptr<GetMailTask> retired(Running().release());
  CurrentEventLoop().SingleShot(0, [retired] {});
}

}  // namespace

GetMailTask* RunningGetMailTask() {
  GetMailTask* task = Running().get();
  return task && !task->IsClosed() ? task : nullptr;
}

namespace {

// A task still at work is shown, not doubled.
bool ShowIfAtWork() {
  GetMailTask* running = RunningGetMailTask();
  if (!running || running->Ended()) return false;
  running->Observer().ShowRequested();
  return true;
}

}  // namespace

GetMailStartOutcome StartGetMail(GetMailHost& host, const GetMailStart& start) {
  if (ShowIfAtWork()) return GetMailStartOutcome::kAlreadyRunning;
  if (host.IsOffline()) {
    if (!start.ask_to_go_online ||
        CurrentPrompt().AskYesNo(kWorkingOfflineCaption, kWorkingOfflineText, false) != PromptAnswer::kYes)
      return GetMailStartOutcome::kOffline;
    host.GoOnline();
  }
  if (ListAccounts().empty()) {
    if (start.ask_for_account) host.CreateAccount();
    return GetMailStartOutcome::kNoAccounts;
  }
  // The questions above let window events run: a task may have started.
  if (ShowIfAtWork()) return GetMailStartOutcome::kAlreadyRunning;
  // A run that has ended (its errors on show, or about to close) gives way:
  // a new check always connects again.
  if (GetMailTask* ended = RunningGetMailTask()) ended->Close();
  if (Running()) LetGoLater(Running().get());  // closed, not yet let go
  GetMailObserver& view = host.CreateView(start.hidden);
  Running() = std::make_unique<GetMailTask>(host.Data(), view, host.FollowUp());
  GetMailTask* task = Running().get();
  task->OnClosed = [task] { LetGoLater(task); };
  CurrentEventLoop().ProcessPendingEvents();
  // The window's events above may have closed the task already.
  if (Running().get() == task) task->Start({start.account, start.message_numbers, start.message_uidls});
  return GetMailStartOutcome::kStarted;
}

}  // namespace tw
