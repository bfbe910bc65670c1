// A home folder with a mail root and an attachments folder, accounts written
// into it, and a get-mail task run to its end on the plain event loop, with
// everything it showed recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/locations.h"
#include "app/options.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "rules/incoming_rules.h"
#include "rules/mailbox_paths.h"
#include "store/data_main.h"
#include "store/readable_messages.h"
#include "support/app_fixture.h"
#include "tasks/get_mail_task.h"
#include "tasks/get_mail_texts.h"
#include "tasks/popuidl_file.h"
#include "transport/account_store.h"

namespace tw::testing {

// Keeps what a task reports: events whose order matters go into lists, while for the tray, the
// main status and the new mail counts the last value replaces the one before. Assigning a fresh
// object clears it all, `on_log` included.
class RecordingObserver : public GetMailObserver {
 public:
  struct Line {
    std::string text;
    LogColour colour;
  };
  void RowAdded(size_t, const std::string& text) override { rows.push_back(text); }
  void RowChanged(size_t row, TaskRowState state) override {
    // States can arrive for a later row first: a change of row 2 on an empty list gives three
    // entries, the first two waiting. Rows after the highest changed one have no entry, so this
    // list can be shorter than `rows`.
    if (states.size() <= row) states.resize(row + 1, TaskRowState::kWaiting);
    states[row] = state;
  }
  void LogLine(const std::string& text, LogColour colour) override {
    log.push_back({text, colour});
    // Called after the line is recorded and from within the task's own call, so a callback can act
    // on the task, for example stop it, at exactly this point.
    if (on_log) on_log(text);
  }
  void ErrorRow(const std::string& text) override { errors.push_back(text); }
  void StatusText(const std::string& text) override { statuses.push_back(text); }
  void MainStatusText(const std::string& text) override { main_status = text; }
  void Progress(int percent) override { progress.push_back(percent); }
  void TrayState(int image, const std::string& tooltip) override {
    tray_image = image;
    tray_tooltip = tooltip;
  }
  void NewMailCounts(int total, bool pending) override {
    new_mail_total = total;
    new_mail_pending = pending;
  }
  void Sound(const std::string& key) override { sounds.push_back(key); }
  // Shares the list with Sound, so an entry may be a key or a path, in the order they were played.
  void SoundFile(const std::string& path) override { sounds.push_back(path); }
  void Ended(bool with_errors) override {
    ended = true;
    ended_with_errors = with_errors;
  }
  void Closed() override { closed = true; }

  // Log lines of one colour, in order.
  std::vector<std::string> LinesIn(LogColour colour) const {
    std::vector<std::string> lines;
    for (const Line& line : log)
      if (line.colour == colour) lines.push_back(line.text);
    return lines;
  }
  bool Logged(const std::string& text) const {
    for (const Line& line : log)
      if (line.text == text) return true;
    return false;
  }

  std::vector<std::string> rows;
  std::vector<TaskRowState> states;
  std::vector<Line> log;
  std::vector<std::string> errors;
  std::vector<std::string> statuses;
  std::string main_status;
  std::vector<int> progress;
  int tray_image = 0;
  std::string tray_tooltip;
  // -1 tells "never reported" apart from a reported total of 0.
  int new_mail_total = -1;
  bool new_mail_pending = false;
  std::vector<std::string> sounds;
  bool ended = false;
  bool ended_with_errors = false;
  bool closed = false;
  std::function<void(const std::string&)> on_log;
};

// Values for AddAccount. Tests fill it with designated initialisers, which must follow the order
// of these fields, so moving one breaks them. The port is text and has no default: a test has to
// name its server's port.
struct TestAccount {
  std::string name;
  std::string server = "127.0.0.1";
  std::string port;
  std::string user = "user";
  std::string password = "secret";
  bool leave_on_server = false;
  bool do_not_check = false;
};

// Each test adds accounts and options on disk, then calls RunTask, then compares the recorded
// events with what Stored, Subjects and KnownUidls read back from the files.
class GetMailFixture : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The closing slash matters: MailboxPath and the tests append file names directly to these
    // paths.
    mail_root_ = home_.Path() + "/Mail/";
    attachments_ = home_.Path() + "/Attachments/";
    CreateDirectories(mail_root_);
    CreateDirectories(attachments_);
    IniFile options(home_.Path() + "/TW35_Options.ini");
    options.WriteString("Locations", "Mail", mail_root_);
    options.WriteString("Locations", "Attachments", attachments_);
    // The locations have to be read again after both entries are written, otherwise the task would
    // go on using the paths from before.
    ReloadLocations();
    InstallEventLoop(&loop_);
  }
  void TearDown() override {
    // `loop_` is a member of the fixture, so it is uninstalled here, before it is destroyed.
    InstallEventLoop(nullptr);
    AppFixture::TearDown();
  }

  // Adding an account under a name that exists replaces its settings, which a test can use to move
  // it to another port. A failed ASSERT leaves just this helper, not the calling test.
  void AddAccount(const TestAccount& account) {
    AccountRecord record;
    record.AccountName = account.name;
    record.POP3Server = account.server;
    record.POP3Port = account.port;
    record.UserID = account.user;
    record.Password = account.password;
    record.LeaveMailOnServer = account.leave_on_server;
    record.DoNotCheckMail = account.do_not_check;
    ASSERT_TRUE(WriteAccountProperties(record));
  }

  void SetOption(const std::string& section, const std::string& key, const std::string& value) {
    OptionsFile().WriteString(section, key, value);
  }

  // Runs a task to its end and closes it; the observer keeps what it showed.
  void RunTask(const GetMailRequest& request = {}, const std::function<void(GetMailTask&)>& setup = {}) {
    // Drops the records of an earlier run, so a test that runs twice sees the second run alone. A
    // log callback must therefore be set through `setup`, not before the call.
    observer_ = RecordingObserver();
    // Declared before the task, which works on it, so that it is destroyed after the task.
    TDataMain data;
    GetMailTask task(data, observer_);
    // Short delays keep the tests quick, and the limit of 3 seconds on a reply ends a run whose
    // server stays silent.
    task.step_delay_ms = 10;
    task.close_delay_ms = 0;
    task.reply_timeout_ms = 3000;
    // Runs after the delays are set and before Start, so it can change them or hook into the very
    // first event.
    if (setup) setup(task);
    task.Start(request);
    loop_.RunUntil([&] { return task.Ended(); });
    // The loop may come back without the condition being met; the results below make sense only
    // for a task that has ended.
    ASSERT_TRUE(task.Ended());
    new_mail_count_ = task.NewMailCount();
    // FetchedOn takes the index of an account, so it must not be called when the task found none.
    // Only the first account's count is kept.
    fetched_ = task.Accounts().empty() ? 0 : task.FetchedOn(0);
    // A task may already have closed by itself during the loop above.
    if (!task.IsClosed()) EXPECT_TRUE(task.Close());
    // The condition is never true: this lets the loop work off what closing left behind while
    // `task` and `data` still exist.
    loop_.RunUntil([] { return false; });
  }

  std::string MailboxPath(const std::string& name) const { return mail_root_ + name + ".twm"; }

  // Every message of a mailbox (none when the file is missing).
  std::vector<cTW3Message> Stored(const std::string& name) {
    // Reads the mailbox file through a store of its own, so the result is what reached the disk. A
    // mailbox that cannot be opened gives an empty list too, just like a missing one.
    std::vector<cTW3Message> messages;
    if (!FileExists(MailboxPath(name))) return messages;
    TDataMain data;
    TQDB* database = nullptr;
    if (!data.OpenMailbox(MailboxPath(name), "test", database)) return messages;
    ReadEveryMessage(*database, true, [&](const std::string&, const cTW3Message& message) {
      messages.push_back(message);
    });
    data.ReleaseMailbox(database);
    return messages;
  }

  std::vector<std::string> Subjects(const std::string& mailbox) {
    std::vector<std::string> subjects;
    for (const cTW3Message& message : Stored(mailbox)) subjects.push_back(message.Subject);
    // Sorted by name, so expected lists are written in alphabetical order and say nothing about
    // the order of storing.
    std::sort(subjects.begin(), subjects.end());
    return subjects;
  }

  // Every identifier popUIDL.dat holds, whichever account or kind.
  std::vector<std::string> KnownUidls() {
    UidlFileContents contents;
    LoadUidlFile(AppLocations().uidl_file, contents);
    // Joins the identifiers without an account and both lists of every account. Duplicates are
    // kept, so one recorded twice shows up in the count.
    std::vector<std::string> uidls = contents.unowned.Items();
    for (const AccountUidls& account : contents.accounts) {
      uidls.insert(uidls.end(), account.fetched.Items().begin(), account.fetched.Items().end());
      uidls.insert(uidls.end(), account.left_on_server.Items().begin(), account.left_on_server.Items().end());
    }
    std::sort(uidls.begin(), uidls.end());
    return uidls;
  }

  void AddRule(const cIncomingRule& rule) {
    LoadIncomingRules();
    ASSERT_TRUE(AddIncomingRule(rule));
  }

  PlainEventLoop loop_;
  std::string mail_root_;
  std::string attachments_;
  RecordingObserver observer_;
  // Filled by RunTask after the task has ended; they hold the values of the latest run.
  int new_mail_count_ = 0;
  uint32_t fetched_ = 0;
};

// A plain message of about `body_bytes` bytes with CR LF line ends.
inline std::string PlainMessage(const std::string& subject, size_t body_bytes = 40) {
  // The subject is also used in the Message-ID, so messages with different subjects have different
  // IDs.
  std::string text = "From: Alice <alice@example.org>\r\nTo: bob@example.org\r\nSubject: " + subject +
                     "\r\nMessage-ID: <" + subject + "@example.org>\r\nDate: Tue, 15 Dec 2026 10:00:00 +0000\r\n\r\n";
  std::string line(70, 'x');
  // One full line is 70 characters plus CR LF, 72 bytes. The rest gets its own CR LF on top: 100
  // gives one full line and 28 'y', 102 bytes in all, and the default of 40 gives 42. A multiple
  // of 72 comes out exact, and 0 gives no body.
  while (body_bytes >= 72) {
    text += line + "\r\n";
    body_bytes -= 72;
  }
  text += std::string(body_bytes, 'y') + (body_bytes ? "\r\n" : "");
  return text;
}

}  // namespace tw::testing
