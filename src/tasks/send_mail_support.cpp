#include "tasks/send_mail_support.h"

#include <algorithm>
#include <exception>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/user_prompt.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "rules/mailbox_paths.h"
#include "tasks/interrupted_filings.h"

namespace tw {
namespace {

std::string MailboxKeyText(const std::string& mailbox_path, const std::string& key) {
  return ". mailbox " + FileNameOf(mailbox_path) + " (key: " + key + ")";
}

bool SameAccount(const std::string& a, const std::string& b) { return LowerCase(a) == LowerCase(b); }

// A batch queues every message first and starts the tasks once, at its last.
// When the last one cannot be read (gone meanwhile, or damaged) the tasks
// still start: what was queued before it would otherwise wait unseen.
bool QueueBatch(SendTaskRegistry& registry, const std::string& mailbox_path, TQDB& mailbox,
                const std::vector<std::string>& keys) {
  bool queued = false;
  bool last_queued = false;
  for (size_t i = 0; i < keys.size(); ++i) {
    last_queued = DoSendMessageExt(registry, mailbox_path, keys[i], mailbox, i + 1 == keys.size());
    queued = queued || last_queued;
  }
  if (queued && !last_queued) registry.StartAllSendWindows();
  return queued;
}

}  // namespace

SendTaskRegistry::SendTaskRegistry(TDataMain& data_main, SendTaskSettings settings)
    : data_(data_main), settings_(settings) {}

SendTaskRegistry::~SendTaskRegistry() {
  for (Entry& entry : entries_) entry.task->on_closed = nullptr;
}

TSendMailTask& SendTaskRegistry::FindOrCreateSendWindow(const std::string& account) {
  for (Entry& entry : entries_) {
    if (!entry.findable || !SameAccount(entry.task->AccountName(), account)) continue;
    if (entry.task->AcceptsMessages()) return *entry.task;
    // Winding up or done: what is queued now would never be sent by it.
    entry.findable = false;
  }
  auto task = std::make_shared<TSendMailTask>(data_, account, settings_);
  task->on_closed = [this](TSendMailTask& closed) { Forget(closed); };
  if (observe_new_task) task->SetObserver(observe_new_task(*task));
  entries_.push_back({task, true});
  task->Created();
  return *task;
}

void SendTaskRegistry::StartAllSendWindows() {
  // A task may close itself while another starts; work on a copy.
  for (const std::shared_ptr<TSendMailTask>& task : Tasks())
    if (!task->Started()) task->StartSendingMail();
}

bool SendTaskRegistry::Close(TSendMailTask& task) {
  if (!task.CanClose()) {
    task.Stop();
    return false;
  }
  Forget(task);
  return true;
}

void SendTaskRegistry::Forget(TSendMailTask& task) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.task.get() == &task; });
  if (found == entries_.end()) return;
  found->task->on_closed = nullptr;
  entries_.erase(found);
}

std::vector<std::shared_ptr<TSendMailTask>> SendTaskRegistry::Tasks() const {
  std::vector<std::shared_ptr<TSendMailTask>> tasks;
  for (const Entry& entry : entries_) tasks.push_back(entry.task);
  return tasks;
}

bool SendTaskRegistry::AnySending() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) {
    SendTaskState state = entry.task->State();
    return state == SendTaskState::kSending || state == SendTaskState::kEnding;
  });
}

bool DoSendMessage(SendTaskRegistry& registry, const std::string& mailbox_path, const std::string& key) {
  TDataMain& data = registry.Data();
  TQDB* mailbox = nullptr;
  try {
    if (!data.OpenMailbox(mailbox_path, kSendOwnerTag, mailbox)) return false;
    bool queued = DoSendMessageExt(registry, mailbox_path, key, *mailbox, true);
    data.ReleaseMailbox(mailbox);
    return queued;
  } catch (const std::exception& error) {
    if (mailbox) data.ReleaseMailbox(mailbox);
    ReportError(QuoteForReport(ExceptionText(error)) + " has occured unitSendMailSupport -> DoSendMessage" +
                MailboxKeyText(mailbox_path, key));
    return false;
  }
}

bool DoSendMessageExt(SendTaskRegistry& registry, const std::string& mailbox_path, const std::string& key,
                      TQDB& mailbox, bool start_now) {
  TDataMain& data = registry.Data();
  try {
    if (registry.is_offline && registry.is_offline()) {
      if (!start_now) return false;
      if (CurrentPrompt().AskYesNo(kWorkingOfflineCaption, kWorkingOfflineText, false) != PromptAnswer::kYes)
        return false;
      if (registry.go_online) registry.go_online();
    }
    cTW3Message message;
    if (!data.FetchMessage(mailbox, key, -1, false, message)) return false;
    // The expanded path names the mailbox however the caller spelled it, so
    // one message queued twice is recognised.
    registry.FindOrCreateSendWindow(message.Account).QueueMessage(data.MailboxPath(mailbox), key, message);
    if (start_now) registry.StartAllSendWindows();
    return true;
  } catch (const std::exception& error) {
    ReportError(QuoteForReport(ExceptionText(error)) + " has occured unitSendMailSupport -> DoSendMessageExt" +
                MailboxKeyText(mailbox_path, key));
    return false;
  }
}

bool SendAllUnsent(SendTaskRegistry& registry, const std::string& only_account) {
  TDataMain& data = registry.Data();
  // What a task sent before the program stopped is filed, not sent again.
  CompleteInterruptedFilings(data, AppLocations().mail_folder);
  const std::string unsent = FullMailboxPath(kUnsentMailbox);
  TQDB* mailbox = nullptr;
  if (!data.OpenMailbox(unsent, "SendUnsentToolbarBtn", mailbox)) return false;
  std::vector<std::string> keys;
  try {
    mailbox->GetKeyList(keys);
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(ExceptionText(error), "listing " + QuoteForReport(unsent) + "."));
  }
  if (!only_account.empty()) {
    std::erase_if(keys, [&](const std::string& key) {
      cTW3Message summary;
      return !data.FetchMessage(*mailbox, key, -1, false, summary) || !SameAccount(summary.Account, only_account);
    });
  }
  QueueBatch(registry, unsent, *mailbox, keys);
  data.ReleaseMailbox(mailbox);
  return !keys.empty();
}

bool SendStoredMessages(SendTaskRegistry& registry, const std::string& mailbox_path,
                        const std::vector<std::string>& keys) {
  if (keys.empty()) return false;
  TDataMain& data = registry.Data();
  CompleteInterruptedFilings(data, AppLocations().mail_folder);
  TQDB* mailbox = nullptr;
  // Held for the whole batch: the offline question and the connection wait
  // let the user list another mailbox, which releases the shown one.
  if (!data.OpenMailbox(mailbox_path, kSendOwnerTag, mailbox)) return false;
  bool queued = QueueBatch(registry, mailbox_path, *mailbox, keys);
  data.ReleaseMailbox(mailbox);
  return queued;
}

}  // namespace tw
