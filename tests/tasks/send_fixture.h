// A home folder with a mail root, accounts that send to 127.0.0.1, messages
// waiting in Unsent, a send-task registry on a plain event loop, and an
// observer that records what a send window would show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "rules/mailbox_paths.h"
#include "store/store_fixture.h"
#include "tasks/send_mail_support.h"
#include "tasks/sent_journal.h"

namespace tw::testing {

// Lets a test run real send tasks to their end and then inspect them. Messages stored in Unsent go
// to the registry, which is built on first use, and the event loop turns until no task is sending.
// Each new task is given its own recorder, filed at the same index as the task, so a test with two
// accounts can tell their windows apart. The recorder's lists keep the whole history, while its
// status and counter hold just the latest text.
class RecordingSendObserver : public SendTaskObserver {
 public:
  void ErrorRow(const std::string& text) override { errors.push_back(text); }
  void MessageSent(int row, const std::string&, const std::string& key) override {
    sent.push_back(key);
    rows_sent.push_back(row);
    // Runs last, so the callback finds the key already in sent. It runs inside the task's own
    // call, which lets a test stop the task or copy the mail folder at exactly this point.
    if (on_sent) on_sent(key);
  }
  void ShowErrorsPage() override { errors_page = true; }
  void WindowClosed() override { closed = true; }
  void PlaySound(const std::string& key) override { sounds.push_back(key); }
  void MainStatus(const std::string& text) override { status = text; }
  void CounterChanged(const std::string& text, int, int) override { counter = text; }
  void LogLine(const std::string& text, SendLogColour) override { log.push_back(text); }

  std::vector<std::string> errors;
  std::vector<std::string> log;
  std::vector<std::string> sent;
  std::vector<int> rows_sent;
  std::vector<std::string> sounds;
  std::string status;
  std::string counter;
  bool errors_page = false;
  bool closed = false;
  std::function<void(const std::string& key)> on_sent;
};

class SendFixture : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    InstallEventLoop(&loop_);
    unsent_ = mail_root_ + kUnsentMailbox;
    sent_items_ = mail_root_ + kSentItemsMailbox;
    settings_.next_message_delay_ms = 0;
    settings_.end_delay_ms = 0;
    settings_.close_delay_ms = 0;
    // Bounds how long a silent server can hold up a test: the hostile-server cases allow this plus
    // 1500 ms, so 3500 ms in all.
    settings_.reply_timeout_ms = 2000;
    settings_.connect_timeout_ms = 2000;
  }
  void TearDown() override {
    // The registry was built on data_ and has to go while the loop and the base fixture's
    // mailboxes are still there.
    registry_.reset();
    InstallEventLoop(nullptr);
    StoreFixture::TearDown();
  }

  void AddAccount(const std::string& name, int port, const std::string& server = "127.0.0.1") {
    IniFile accounts(AppLocations().accounts_file);
    accounts.WriteString(name, "Name", "Alice " + name);
    accounts.WriteString(name, "Email", "alice@" + name + ".example.org");
    accounts.WriteString(name, "SMTPServer", server);
    accounts.WriteString(name, "SMTPPort", std::to_string(port));
  }

  static cTW3Message Outgoing(const std::string& account, const std::string& to, const std::string& subject) {
    cTW3Message message;
    tw3m_Init(message);
    message.Account = account;
    message.From = "Alice <alice@example.org>";
    message.SendTo = to;
    message.Subject = subject;
    message.IsRead = true;
    message.Body = {"Hello,", "", "bye"};
    message.Headers = {"X-Mailer-Version: v3.57"};
    return message;
  }

  // Stores the messages in Unsent under the given keys.
  void Queue(const std::vector<std::pair<std::string, cTW3Message>>& messages) {
    TQDB* database = nullptr;
    ASSERT_TRUE(data_.OpenMailbox(unsent_, "test", database));
    for (const auto& [key, message] : messages) {
      std::string used;
      ASSERT_TRUE(data_.AddMessage(*database, message, key, used));
      // The tests look messages up by the key they asked for, so a message stored under another
      // key must fail here.
      ASSERT_EQ(used, key);
    }
    ASSERT_TRUE(data_.ReleaseMailbox(database));
  }

  SendTaskRegistry& Registry() {
    if (!registry_) {
      registry_ = std::make_unique<SendTaskRegistry>(data_, settings_);
      registry_->observe_new_task = [this](TSendMailTask& task) {
        // Holding a share keeps the task readable after the registry has dropped it.
        tasks_.push_back(task.shared_from_this());
        observers_.push_back(std::make_unique<RecordingSendObserver>());
        // The recorder is on the heap, so this pointer stays good when observers_ grows.
        return observers_.back().get();
      };
    }
    return *registry_;
  }

  // Sends all of Unsent and runs the loop until every task has ended.
  void SendAll() {
    SendAllUnsent(Registry());
    RunTasks();
  }
  void RunTasks() {
    loop_.RunUntil([this] { return !Registry().AnySending(); });
  }

  RecordingSendObserver& Observer(size_t index = 0) { return *observers_.at(index); }

  // The sent journal's fingerprint of a stored message.
  std::string FingerprintOf(const std::string& path, const std::string& key) {
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    TQDB* mailbox = nullptr;
    EXPECT_TRUE(data_.OpenMailbox(path, "test", mailbox));
    std::string stored;
    EXPECT_TRUE(data_.ReadStoredMessage(*mailbox, key, stored));
    data_.ReleaseMailbox(mailbox);
    return StoredMessageFingerprint(stored);
  }

  PlainEventLoop loop_;
  SendTaskSettings settings_;
  std::string unsent_, sent_items_;
  std::vector<std::shared_ptr<TSendMailTask>> tasks_;
  std::vector<std::unique_ptr<RecordingSendObserver>> observers_;
  // Declared last and so destroyed first, before the observers, tasks and loop above it.
  std::unique_ptr<SendTaskRegistry> registry_;
};

}  // namespace tw::testing
