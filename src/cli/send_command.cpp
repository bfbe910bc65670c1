// tidewing-cli compose, send and redirect: a new message stored in Unsent
// exactly as the composition window's "Send Later" stores it, the sending of
// everything in Unsent (or one account's messages) through the same send
// tasks the program runs, one per account, on a plain event loop, and a
// stored message redirected as "Redirect to..." does it. `compose` refuses
// while Tidewing runs on the home folder; `send` then hands the request to
// the running program instead.
#include <algorithm>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/options.h"
#include "app/single_instance.h"
#include "cli/cli_command.h"
#include "cli/collecting_error_sink.h"
#include "cli/home_lock_check.h"
#include "cli/mailbox_names.h"
#include "compose/composition_record.h"
#include "compose/redirect_message.h"
#include "mime/text_helpers.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/local_socket_client.h"
#include "rules/mailbox_paths.h"
#include "store/data_main.h"
#include "tasks/send_mail_support.h"
#include "transport/account_store.h"

namespace tw::cli {
namespace {

constexpr int kHandOverTimeoutMs = 5000;

// Sets the process-wide locations, so the three commands call it before ExistingAccount and before
// they ask for any mailbox path. A missing setting and a missing folder get separate messages,
// since the user mends them in different places.
void UseMailFolderOf(const CliContext& context) {
  SetAppLocations(LocationsForHome(context.home));
  if (AppLocations().mail_folder.empty())
    throw CliError{"no mail folder: [Locations] Mail is not set in " + AppLocations().options_file, 1};
  if (!DirectoryExists(AppLocations().mail_folder))
    throw CliError{"the mail folder " + AppLocations().mail_folder + " does not exist", 1};
}

// A header value goes into one line of the stored record and of the header.
std::string SingleLineValue(const std::string& option, const std::string& value) {
  // A subject such as "Hi", a line break and "Bcc: someone" would otherwise turn into two header
  // lines. Either CR or LF alone is enough to refuse the value, with exit code 2.
  if (value.find_first_of("\r\n") != std::string::npos) throw CliError{option + " must be one line", 2};
  return value;
}

// Callers go on with the name that SelectAccountByName returns, not with the one typed. The
// existence test comes first, so an unknown name ends the command before any account is selected.
std::string ExistingAccount(const std::string& name) {
  if (!AccountExists(name)) throw CliError{"no account named '" + name + "'", 1};
  return SelectAccountByName(name);
}

// Arguments, attachments, body file and account are all checked before the lock is taken and the
// store opened, so a mistake in any of them leaves Unsent untouched.
int ComposeCommand(CliContext& context) {
  std::vector<std::string>& args = context.args;
  ComposedFields fields;
  std::string account = SingleLineValue("--account", TakeRequiredOption(args, "--account", "compose"));
  fields.to = SingleLineValue("--to", TakeRequiredOption(args, "--to", "compose"));
  fields.subject = SingleLineValue("--subject", TakeRequiredOption(args, "--subject", "compose"));
  std::string body_file = TakeRequiredOption(args, "--body", "compose");
  // TakeOption writes straight into the field, so SingleLineValue is called here only for its
  // exception and its return value is dropped.
  if (TakeOption(args, "--cc", fields.cc)) SingleLineValue("--cc", fields.cc);
  if (TakeOption(args, "--bcc", fields.bcc)) SingleLineValue("--bcc", fields.bcc);
  // Each pass takes one --attach out of the arguments, and the loop ends when none is left, so the
  // option may be repeated.
  for (std::string file; TakeOption(args, "--attach", file);) {
    std::string path = ExpandPath(file);
    // A folder is refused as well, since only a file can be attached. The message shows the name
    // as typed, while the expanded path is what gets stored.
    if (!FileExists(path) || DirectoryExists(path)) throw CliError{"no file to attach at " + file, 1};
    fields.attachments.push_back(path);
  }
  // This has to follow the last TakeOption: what remains then belongs to no known option, for
  // example a misspelt "--atach".
  if (!args.empty()) throw CliError{"compose: unexpected argument '" + args.front() + "'", 2};

  std::string body;
  if (!ReadWholeFile(body_file, body)) throw CliError{"cannot read the body file " + body_file, 1};
  fields.body = SplitIntoLines(body);

  UseMailFolderOf(context);
  fields.account = ExistingAccount(account);
  // The lock is held by a named local declared before the store objects, so it is given up after
  // they are destroyed, also when an exception leaves the function.
  HomeLock home_lock = LockHomeForWriting(context);

  // The sink is created before the store objects, so that it is in place for whatever they report.
  CollectingErrorSink errors;
  TDataMain data;
  cSaveInfo saved;
  bool stored = SaveComposition(data, fields, SaveKind::kForSending, saved);
  const std::string unsent = UnsentMailboxPath();
  const std::string& key = saved.key;
  // The mailboxes are released before the result is judged, so an error reported while closing
  // also makes the command fail.
  data.ReleaseAllMailboxes();
  // Success takes both a true return and an empty sink. The first reported error is preferred to
  // the general message because it tells the cause.
  if (!stored || !errors.errors.empty())
    throw CliError{errors.errors.empty() ? "cannot store the message in " + unsent : errors.errors.front(), 1};
  if (context.json)
    PrintJson(*context.out, {{"key", key}, {"mailbox", ToValidUtf8(unsent)}});
  else
    *context.out << key << "\n";
  return 0;
}

// One progress line per message on standard error, as each is done with.
class ProgressLines : public SendTaskObserver {
 public:
  ProgressLines(TSendMailTask& task, std::ostream& err) : task_(task), err_(err) {}
  void RowChanged(int row, SendRowState state) override {
    // Other state changes pass silently, which keeps the output at one line for each finished
    // message.
    if (state != SendRowState::kDone && state != SendRowState::kFailed) return;
    const cQueuedItem& item = task_.Queue().Item(row);
    err_ << (state == SendRowState::kDone ? "sent " : "failed ") << item.Key << " (" << task_.AccountName()
         << "): " << item.Message.Subject << "\n";
  }
  void ErrorRow(const std::string& text) override { err_ << task_.AccountName() << ": " << text << "\n"; }

 private:
  // Both references are borrowed. RunSendTasks keeps the task alive in its own list and detaches
  // the observer before either goes away.
  TSendMailTask& task_;
  std::ostream& err_;
};

// The program holds the home: it sends, when it can be reached.
int HandOverSend(const CliContext& context, const CliError& refusal, const std::string& account) {
  // The request carries no account: sending everything would be more than asked.
  if (!account.empty()) throw refusal;
  std::string error;
  // The text in `error` is not shown: whatever prevents the hand-over, the user gets the original
  // refusal that the home is in use.
  std::string socket_path = InstanceSocketPath(context.home, error);
  if (socket_path.empty() ||
      !SendLocalSocketLine(socket_path, InstanceRequestLine(kSendUnsentRequest), kHandOverTimeoutMs))
    throw refusal;
  // Only the passing on of the request is reported. There are no counts, and exit code 0 does not
  // say that any message was sent.
  if (context.json)
    PrintJson(*context.out, {{"handed_over", true}});
  else
    *context.out << "handed over to the running Tidewing\n";
  return 0;
}

struct SendSummary {
  int sent = 0;
  int failed = 0;
  std::vector<std::string> errors;

  void Add(const TSendMailTask& task) {
    const cOutgoingQueue& queue = task.Queue();
    sent += queue.CountInState(SendRowState::kDone);
    // Whatever is not done counts as failed, including rows that were never tried: 5 rows with 3
    // done give 2 failed.
    failed += queue.Count() - queue.CountInState(SendRowState::kDone);
    for (const std::string& error : task.Errors()) AddError(error);
  }
  void AddError(const std::string& text) {
    // The text is brought to one line before the comparison, so an error that arrives both from a
    // task and from the sink is listed once. The order of first appearance is kept.
    std::string line = CollectingErrorSink::OneLine(text);
    if (std::find(errors.begin(), errors.end(), line) == errors.end()) errors.push_back(line);
  }
};

// Runs `start` on the program's send tasks, on a plain event loop, until
// every task has ended; what they did and every reported error.
SendSummary RunSendTasks(CliContext& context, const std::function<void(SendTaskRegistry&)>& start) {
  CollectingErrorSink reports;
  PlainEventLoop loop;
  // The installed loop is a local object. It is taken out again only after the inner block has
  // destroyed the registry, the tasks and the store, so they have a loop for their whole life.
  InstallEventLoop(&loop);
  SendSummary summary;
  {
    TDataMain data;
    SendTaskSettings settings;
    settings.next_message_delay_ms = 0;
    settings.end_delay_ms = 0;
    settings.close_delay_ms = 0;
    SendTaskRegistry registry(data, settings);
    std::vector<std::shared_ptr<TSendMailTask>> tasks;
    std::vector<std::unique_ptr<ProgressLines>> observers;
    // The hook must be set before `start` runs, since that is when tasks are created. Keeping a
    // shared pointer to each task makes its queue and errors readable after sending has ended.
    registry.observe_new_task = [&](TSendMailTask& task) {
      tasks.push_back(task.shared_from_this());
      // The registry gets a raw pointer while the vector owns the observer. Growth of the vector
      // moves the unique_ptrs but not the objects, so pointers handed out earlier stay valid.
      observers.push_back(std::make_unique<ProgressLines>(task, *context.err));
      return observers.back().get();
    };
    start(registry);
    loop.RunUntil([&] { return !registry.AnySending(); });
    // Results are added before the task is closed. The observer is detached first because the
    // observers are declared after the registry and so are destroyed before it. The loop walks its
    // own list, which Close cannot alter.
    for (const auto& task : tasks) {
      summary.Add(*task);
      task->SetObserver(nullptr);
      registry.Close(*task);
    }
    data.ReleaseAllMailboxes();
  }
  InstallEventLoop(nullptr);
  // The sink is read after the inner block, so that errors reported during the release of the
  // mailboxes are included.
  for (const std::string& report : reports.errors) summary.AddError(report);
  return summary;
}

nlohmann::json SummaryJson(const SendSummary& summary) {
  nlohmann::json errors = nlohmann::json::array();
  for (const std::string& error : summary.errors) errors.push_back(ToValidUtf8(error));
  return {{"sent", summary.sent}, {"failed", summary.failed}, {"errors", errors}};
}

void PrintSummaryText(std::ostream& out, const SendSummary& summary) {
  out << "sent " << summary.sent << ", failed " << summary.failed << "\n";
  for (const std::string& error : summary.errors) out << "error: " << error << "\n";
}

// An error without a failed message still gives 1. An empty Unsent with no errors gives 0, as
// nothing went wrong.
int SummaryExitCode(const SendSummary& summary) { return summary.failed == 0 && summary.errors.empty() ? 0 : 1; }

void RefuseWhileOffline() {
  if (OptionsFile().ReadBool("Offline", "WorkOfflineValue", false))
    throw CliError{"Tidewing works offline ([Offline] WorkOfflineValue): nothing sent", 1};
}

int SendCommand(CliContext& context) {
  std::vector<std::string>& args = context.args;
  std::string account;
  // The return value is not needed: an account left empty stands for all accounts from here on.
  TakeOption(args, "--account", account);
  if (!args.empty()) throw CliError{"send: unexpected argument '" + args.front() + "'", 2};
  UseMailFolderOf(context);
  if (!account.empty()) account = ExistingAccount(account);
  // Declared outside the try block so that the lock taken inside it lasts until sending is over.
  HomeLock home_lock;
  try {
    home_lock = LockHomeForWriting(context);
  } catch (const CliError& refusal) {
    // Only the refusal for a home in use leads to the hand-over; every other error is thrown on
    // unchanged.
    if (refusal.exit_code != kHomeInUseExitCode) throw;
    return HandOverSend(context, refusal, account);
  }
  // The check stands after the hand-over path, so it applies only when this process does the
  // sending itself.
  RefuseWhileOffline();

  SendSummary summary = RunSendTasks(context, [&](SendTaskRegistry& registry) { SendAllUnsent(registry, account); });
  if (context.json)
    PrintJson(*context.out, SummaryJson(summary));
  else
    PrintSummaryText(*context.out, summary);
  return SummaryExitCode(summary);
}

// Redirect, as "Redirect to..." does it: the copy goes to Unsent and, with
// --send-now, out through its account's send task at once.
int RedirectCommand(CliContext& context) {
  std::vector<std::string>& args = context.args;
  RedirectRequest request;
  std::string mailbox = TakeRequiredOption(args, "--mailbox", "redirect");
  request.key = TakeRequiredOption(args, "--key", "redirect");
  request.addresses = SingleLineValue("--to", TakeRequiredOption(args, "--to", "redirect"));
  // SingleLineValue lets a blank value through, so "--to" with nothing but spaces is caught here.
  if (Trim(request.addresses).empty()) throw CliError{"--to must name at least one address", 2};
  // The flag keeps "no --account" apart from an empty name. Without the option request.account
  // keeps its default, whereas a given name is looked up even if it is empty.
  bool account_given = TakeOption(args, "--account", request.account);
  bool send_now = TakeFlag(args, "--send-now");
  if (!args.empty()) throw CliError{"redirect: unexpected argument '" + args.front() + "'", 2};
  UseMailFolderOf(context);
  if (account_given) request.account = ExistingAccount(request.account);
  request.mailbox_path = MailboxPathInTree(FullMailboxPath(""), mailbox);
  if (!FileExists(request.mailbox_path)) throw CliError{"no mailbox " + mailbox + " (" + request.mailbox_path + ")", 1};
  HomeLock home_lock = LockHomeForWriting(context);
  // Checked before anything is copied; otherwise a refusal would leave the redirected copy behind
  // in Unsent.
  if (send_now) RefuseWhileOffline();

  RedirectResult result;
  SendSummary summary;
  if (send_now) {
    // The redirect uses the store that RunSendTasks has opened, through registry.Data(), and does
    // not open a second one. `result` lives outside the lambda so that it can be read after the
    // loop has ended.
    summary = RunSendTasks(context, [&](SendTaskRegistry& registry) {
      result = RedirectMessage(registry.Data(), &registry, request, RedirectAction::kSendNow);
    });
  } else {
    CollectingErrorSink reports;
    TDataMain data;
    result = RedirectMessage(data, nullptr, request, RedirectAction::kPutInUnsent);
    // Released before the reports are read, so that errors from closing the mailboxes are among
    // them.
    data.ReleaseAllMailboxes();
    for (const std::string& report : reports.errors) summary.AddError(report);
  }
  // With nothing stored and nothing reported, the remaining explanation is that the key is not in
  // the mailbox.
  if (!result.stored)
    throw CliError{summary.errors.empty() ? "no message " + request.key + " in " + request.mailbox_path
                                          : summary.errors.front(),
                   1};
  if (context.json) {
    nlohmann::json report = {{"key", result.key}, {"mailbox", ToValidUtf8(UnsentMailboxPath())}};
    // The send results are merged into the same object, so a script finds key, mailbox, sent,
    // failed and errors at one level.
    if (send_now) report.update(SummaryJson(summary));
    PrintJson(*context.out, report);
  } else {
    *context.out << result.key << "\n";
    if (send_now) PrintSummaryText(*context.out, summary);
  }
  return send_now ? SummaryExitCode(summary) : 0;
}

CliCommandRegistration compose_registration(
    "compose",
    "compose --account NAME --to ADDRS --subject TEXT --body FILE [--cc ADDRS] [--bcc ADDRS] [--attach FILE]...",
    "store a new message in Unsent, as \"Send Later\" does, and print its key", ComposeCommand);

CliCommandRegistration send_registration(
    "send", "send [--account NAME]",
    "send the messages in Unsent (or one account's); hands the request to a running Tidewing", SendCommand);

CliCommandRegistration redirect_registration(
    "redirect", "redirect --mailbox MAILBOX --key KEY --to ADDRS [--account NAME] [--send-now]",
    "redirect a stored message to other addresses, keeping its fields: the copy waits in Unsent, or is sent at once",
    RedirectCommand);

}  // namespace
}  // namespace tw::cli
