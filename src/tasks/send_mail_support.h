// The ways into sending: the process-wide list of send tasks, one per
// account being sent from (names compared without letter case), and the
// entry points that queue stored messages on them. `DoSendMessage` is the
// composition window's "Send Now"; `DoSendMessageExt` the main window's "Send
// now" on selected Unsent messages and redirect; `SendAllUnsent` "Send unsent
// messages" and sending after a mail check.
//
// The registry owns its tasks. A window (or the command-line tool) hears of
// each new task through `observe_new_task` and shows it; the task stays in
// the registry until it closes itself or its window is closed (Close). A task
// that has finished its work, or is winding it up, takes no more messages: a
// new send for its account gets a new task, while the old one stays until
// its errors have been seen. The offline flag is asked through `is_offline`
// and cleared through `go_online`, so the tasks need no main window.
// User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qdb/qdb.h"
#include "store/data_main.h"
#include "tasks/send_mail_task.h"

namespace tw {

class SendTaskRegistry {
 public:
  explicit SendTaskRegistry(TDataMain& data_main, SendTaskSettings settings = {});
  ~SendTaskRegistry();
  SendTaskRegistry(const SendTaskRegistry&) = delete;
  SendTaskRegistry& operator=(const SendTaskRegistry&) = delete;

  // Unset: always online.
  std::function<bool()> is_offline;
  std::function<void()> go_online;
  // Gives the observer of a new task (not owned), or nullptr.
  std::function<SendTaskObserver*(TSendMailTask&)> observe_new_task;

  TDataMain& Data() { return data_; }

  // The account's task that still takes messages, or a new one.
  TSendMailTask& FindOrCreateSendWindow(const std::string& account);
  // Starts every task that has not started.
  void StartAllSendWindows();
  // Closing a window: forgets the task. Refused (false, and the task asked
  // to stop) while it sends.
  bool Close(TSendMailTask& task);
  // Every task the registry holds, in creation order.
  std::vector<std::shared_ptr<TSendMailTask>> Tasks() const;
  // True while any task is created-and-started but not yet ended.
  bool AnySending() const;

 private:
  struct Entry {
    std::shared_ptr<TSendMailTask> task;
    bool findable = true;  // reached by its account name
  };
  void Forget(TSendMailTask& task);

  TDataMain& data_;
  SendTaskSettings settings_;
  std::vector<Entry> entries_;
};

// Queues one stored message (its mailbox opened here) and starts sending.
bool DoSendMessage(SendTaskRegistry& registry, const std::string& mailbox_path, const std::string& key);
// Queues one message of an open mailbox on its account's task; starts every
// task when `start_now`. While offline only a call with `start_now` asks to
// go online; otherwise the message stays where it is. False when nothing
// was queued.
bool DoSendMessageExt(SendTaskRegistry& registry, const std::string& mailbox_path, const std::string& key,
                      TQDB& mailbox, bool start_now);
// "Send now" on selected messages: opens the mailbox once, queues each key
// in the order given and starts the tasks at the last one. While offline
// only the last is asked about and queued. True when anything was queued.
bool SendStoredMessages(SendTaskRegistry& registry, const std::string& mailbox_path,
                        const std::vector<std::string>& keys);
// Queues every message of Unsent in key order (only those of `only_account`
// when it is not empty) and starts the tasks at the last one. True when
// there was anything to send.
bool SendAllUnsent(SendTaskRegistry& registry, const std::string& only_account = "");

}  // namespace tw
