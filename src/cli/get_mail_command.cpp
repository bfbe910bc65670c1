// tidewing-cli get-mail: the get-mail task of the program, run on the plain
// event loop for cron and scripts. It prints one progress line per account
// on standard error (redrawn in place on a terminal) and a summary on
// standard output. Questions that need a person get the safe answer: a
// message above the size limit is skipped (it stays on the server), an
// account without a stored password fails. While Tidewing runs on the same
// home folder, the request goes to it, as "-checkmail" does.
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/options.h"
#include "app/single_instance.h"
#include "cli/cli_command.h"
#include "cli/init_hint.h"
#include "cli/home_lock_check.h"
#include "cli/printing_error_sink.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/local_socket_client.h"
#include "platform/terminal.h"
#include "store/crash_leftovers.h"
#include "tasks/get_mail_start.h"
#include "transport/account_store.h"

namespace tw::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Five seconds, the limit handed to each send of a request to the running program.
constexpr int kHandOverPatienceMs = 5000;

// The running program's side of the home: requests through its socket.
class SocketLineChannel : public InstanceChannel {
 public:
  explicit SocketLineChannel(std::string socket_path) : socket_path_(std::move(socket_path)) {}
  // Each Send connects anew, waiting while the program is still starting.
  bool Connect() override { return true; }
  bool Send(int request) override {
    return SendLocalSocketLine(socket_path_, InstanceRequestLine(request), kHandOverPatienceMs);
  }

 private:
  std::string socket_path_;
};

// These words are the "state" values of the JSON output, so scripts may depend on them. The last
// return only serves a value outside the enum.
std::string StateName(TaskRowState state) {
  switch (state) {
    case TaskRowState::kWaiting:
      return "waiting";
    case TaskRowState::kWorking:
      return "working";
    case TaskRowState::kDone:
      return "done";
    case TaskRowState::kFailed:
      return "failed";
  }
  return "";
}

// The progress lines: "<account>: 12/40 messages, 1.3 MB, 25.0 msg/s".
class ProgressLines : public GetMailObserver {
 public:
  // With `terminal` false no line is redrawn: each account's line is written once, by FinishLine,
  // which keeps cron logs short.
  ProgressLines(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

  // A report for another account closes the previous line and restarts the clock, so the rate is
  // counted per account. On the first report there is no line to close and FinishLine does
  // nothing.
  void AccountProgressed(const AccountProgress& progress) override {
    if (progress.account != progress_.account) {
      FinishLine();
      started_ = Clock::now();
    }
    progress_ = progress;
    if (terminal_) Draw("\r\x1b[K");
  }
  void RowChanged(size_t, TaskRowState state) override {
    if (state == TaskRowState::kDone || state == TaskRowState::kFailed) FinishLine();
  }
  // On a terminal the open progress line is wiped, the error takes its place and the progress is
  // drawn again below it. Without this the error would be appended to the half-written line.
  void ErrorRow(const std::string& text) override {
    if (terminal_ && !progress_.account.empty()) err_ << "\r\x1b[K";
    err_ << "tidewing-cli: " << text << "\n";
    if (terminal_ && !progress_.account.empty()) Draw("");
  }
  void Sound(const std::string&) override {}
  void SoundFile(const std::string&) override {}

  // An empty account name means that no line is open. Clearing progress_ at the end makes a second
  // call harmless, which matters because RowChanged, AccountProgressed and RunTask may each call
  // it for the same line.
  void FinishLine() {
    if (progress_.account.empty()) return;
    Draw(terminal_ ? "\r\x1b[K" : "");
    err_ << "\n";
    progress_ = {};
  }

 private:
  // The count shown is of examined messages, but the rate is of fetched ones: 50 fetched in 2
  // seconds give 25.0 msg/s, and 1,300,000 bytes give 1.3 MB. The line is built in its own stream
  // so that the number format does not stick to err_.
  void Draw(const char* prefix) {
    double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    double rate = seconds > 0 ? progress_.fetched / seconds : 0;
    std::ostringstream line;
    line << prefix << progress_.account << ": " << progress_.examined << "/" << progress_.total << " messages, "
         << std::fixed << std::setprecision(1) << progress_.bytes / 1e6 << " MB, " << rate << " msg/s";
    err_ << line.str() << std::flush;
  }

  std::ostream& err_;
  bool terminal_;
  // The latest report, kept so that the line can be redrawn after an error or when it is finished.
  AccountProgress progress_;
  Clock::time_point started_ = Clock::now();
};

// Answers the task where the program would use its windows. Going online and creating an account
// do nothing here, so RunTask reports those two cases as errors instead. The data and the view are
// only referenced and must outlive the task.
class ToolHost : public GetMailHost {
 public:
  ToolHost(TDataMain& data, GetMailObserver& view) : data_(data), view_(view) {}
  TDataMain& Data() override { return data_; }
  bool IsOffline() override { return OptionsFile().ReadBool("Offline", "WorkOfflineValue", false); }
  void GoOnline() override {}
  GetMailObserver& CreateView(bool) override { return view_; }
  void CreateAccount() override {}

 private:
  TDataMain& data_;
  GetMailObserver& view_;
};

// Needs the app locations to be set already, as it reads temp_info_file from them. The request
// says only "check mail", so an --account name is not passed on. An unusable socket ends with exit
// code 1, a request not taken with kHomeInUseExitCode, which tells a script to try again.
int HandOverToRunningProgram(CliContext& context) {
  std::string error;
  std::string socket = InstanceSocketPath(context.home, error);
  if (socket.empty()) throw CliError{"Tidewing runs on " + context.home + ", but its socket is unusable: " + error, 1};
  SocketLineChannel channel(socket);
  StartupRequest request;
  request.check_mail = true;
  if (!FindRunningInstance(request, AppLocations().temp_info_file, channel))
    throw CliError{"Tidewing runs on " + context.home + " but did not take the request: try again", kHomeInUseExitCode};
  if (context.json)
    PrintJson(*context.out, {{"handed_over", true}});
  else
    *context.out << "Tidewing is running on this home folder: it was asked to check mail (on all its accounts)\n";
  return 0;
}

// Holds copies of what the task knew, as the task is gone by the time the command prints them.
struct RunResult {
  int new_messages = 0;
  nlohmann::json accounts = nlohmann::json::array();
  std::vector<std::string> errors;
};

// The order of the declarations matters, since they are destroyed in reverse: the event loop is
// uninstalled before it is destroyed, also when a start outcome throws. An empty `account` stands
// for every account that checks mail.
RunResult RunTask(CliContext& context, const std::string& account) {
  PlainEventLoop loop;
  InstallEventLoop(&loop);
  struct Restore {
    ~Restore() { InstallEventLoop(nullptr); }
  } restore;
  PrintingErrorSink reports(*context.err);
  ProgressLines lines(*context.err, StandardErrorIsTerminal());
  RunResult result;
  {
    TDataMain data;
    ToolHost host(data, lines);
    switch (StartGetMail(host, {account, {}, false, false, false})) {
      case GetMailStartOutcome::kStarted:
        break;
      case GetMailStartOutcome::kOffline:
        throw CliError{"Tidewing works offline ([Offline] WorkOfflineValue): no mail was checked", 1};
      case GetMailStartOutcome::kNoAccounts:
        throw CliError{"there is no mail account in " + AppLocations().accounts_file, 1};
      case GetMailStartOutcome::kAlreadyRunning:
        throw CliError{"a get-mail task is already running", 1};
    }
    GetMailTask* task = RunningGetMailTask();
    // The task does its work inside this loop; Ended() is tested by the loop, so nothing is read
    // from the task before it is through.
    loop.RunUntil([task] { return task->Ended(); });
    lines.FinishLine();
    result.new_messages = task->NewMailCount();
    for (size_t row = 0; row < task->Accounts().size(); ++row) {
      result.accounts.push_back({{"name", ToValidUtf8(task->Accounts()[row])},
                                 {"state", StateName(task->RowState(row))},
                                 {"fetched", task->FetchedOn(row)}});
    }
    result.errors = task->ErrorRows();
    // The results are copied out before this, because the task goes away after Close. The loop
    // then runs until no task is registered, while the data, host and progress lines it refers to
    // still exist.
    task->Close();
    loop.RunUntil([] { return RunningGetMailTask() == nullptr; });
  }
  // Done after the inner block, so that errors reported while TDataMain is being destroyed are
  // included too.
  result.errors.insert(result.errors.end(), reports.reports.begin(), reports.reports.end());
  return result;
}

// The lock decides who does the work: if it is free, this process fetches the mail and holds it
// until the function returns; if it is held elsewhere, the request is handed over instead of
// failing as other writing commands do. The locations are set before that, as both ways read them.
int GetMailCommand(CliContext& context) {
  std::string account;
  TakeOption(context.args, "--account", account);
  if (!context.args.empty()) throw CliError{"usage: get-mail [--account NAME]", 2};
  if (!DirectoryExists(context.home)) throw CliError{"the home folder " + context.home + " does not exist", 1};
  SetAppLocations(LocationsForHome(context.home));
  HomeLock lock;
  switch (lock.Take(context.home)) {
    case HomeLock::Outcome::kTaken:
      break;
    case HomeLock::Outcome::kHeldElsewhere:
      return HandOverToRunningProgram(context);
    case HomeLock::Outcome::kFailed:
      throw CliError{"cannot lock the home folder: " + lock.Error(), 1};
  }
  const Locations& locations = AppLocations();
  if (locations.mail_folder.empty() || !DirectoryExists(locations.mail_folder))
    throw CliError{"no mail folder: [Locations] Mail is not set in " + locations.options_file +
                       " or does not exist; " + InitHint(context),
                   1};
  // Left by a run that was killed: nobody can use them any more.
  ClearCrashLeftovers(locations);
  // Checked only when --account was given, and before the task starts, so a mistyped name gets a
  // clear message.
  if (!account.empty() && !AccountExists(account)) throw CliError{"no account named '" + account + "'", 1};

  RunResult result = RunTask(context, account);
  if (context.json) {
    nlohmann::json errors = nlohmann::json::array();
    for (const std::string& error : result.errors) errors.push_back(ToValidUtf8(error));
    PrintJson(*context.out, {{"new", result.new_messages}, {"accounts", result.accounts}, {"errors", errors}});
  } else {
    *context.out << result.new_messages << " new messages\n";
  }
  // One error is enough for exit code 1, even when messages were fetched; the summary has been
  // printed by then.
  return result.errors.empty() ? 0 : 1;
}

CliCommandRegistration get_mail_registration(
    "get-mail", "get-mail [--account NAME]",
    "fetch new mail from every account that checks mail (or from one), as the program does; "
    "hands the request to Tidewing when it runs on the home folder",
    GetMailCommand);

}  // namespace
}  // namespace tw::cli
