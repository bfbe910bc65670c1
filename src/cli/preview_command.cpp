// tidewing-cli preview: the headers of the messages waiting on one account's
// POP3 server, as the "Preview Mail" window lists them, without fetching or
// changing anything (the session ends with QUIT and no DELE). Plain output is
// one tab-separated line per message: number, size, date, from, subject.
#include <ostream>

#include "app/locations.h"
#include "cli/cli_command.h"
#include "cli/printing_error_sink.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "tasks/preview_session.h"
#include "transport/account_store.h"

namespace tw::cli {
namespace {

// The session's rows; status texts and commands matter only to a window.
class RowCollector : public PreviewObserver {
 public:
  void StatusText(const std::string&) override {}
  void RowsCleared() override { rows.clear(); }
  void RowAdded(const PreviewRow& row) override { rows.push_back(row); }
  void RowRemoved(uint32_t) override {}
  void CommandsChanged(const PreviewCommands&) override {}
  std::vector<PreviewRow> rows;
};

// Tabs and line breaks inside a header would break the columns.
std::string OneField(const std::string& text) {
  std::string field = text;
  for (char& c : field)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return field;
}

int PreviewCommand(CliContext& context) {
  std::string account = TakeRequiredOption(context.args, "--account", "preview");
  if (!context.args.empty()) throw CliError{"usage: preview --account NAME", 2};
  if (!DirectoryExists(context.home)) throw CliError{"the home folder " + context.home + " does not exist", 1};
  SetAppLocations(LocationsForHome(context.home));
  if (!AccountExists(account)) throw CliError{"no account named '" + account + "'", 1};

  PlainEventLoop loop;
  InstallEventLoop(&loop);
  struct Restore {
    ~Restore() { InstallEventLoop(nullptr); }
  } restore;
  PrintingErrorSink reports(*context.err);
  RowCollector collector;
  bool complete = false;
  {
    PreviewSession session(collector);
    complete = session.FetchHeaders(account);
    session.Disconnect();
  }
  if (context.json) {
    nlohmann::json messages = nlohmann::json::array();
    for (const PreviewRow& row : collector.rows)
      messages.push_back({{"number", row.number},
                          {"subject", ToValidUtf8(row.subject)},
                          {"from", ToValidUtf8(row.from)},
                          {"to", ToValidUtf8(row.to)},
                          {"date", ToValidUtf8(row.date)},
                          {"size", row.size}});
    PrintJson(*context.out, {{"account", ToValidUtf8(account)}, {"complete", complete}, {"messages", messages}});
  } else {
    for (const PreviewRow& row : collector.rows)
      *context.out << row.number << "\t" << row.size << "\t" << OneField(row.date) << "\t" << OneField(row.from)
                   << "\t" << OneField(row.subject) << "\n";
  }
  return complete ? 0 : 1;
}

CliCommandRegistration preview_registration(
    "preview", "preview --account NAME",
    "list the headers of the messages waiting on an account's POP3 server, changing nothing", PreviewCommand);

}  // namespace
}  // namespace tw::cli
