// tidewing-cli import and export: mail in from mbox files and Maildir
// folders, and out to them, through the same core the program's File menu
// uses. A progress line goes to standard error (redrawn in place on a
// terminal), one warning line per message that was not transferred, and a
// summary to standard output. Both commands write (import into mailboxes,
// export reads mailboxes the program would write back over), so both hold
// the home folder's lock.
#include <chrono>
#include <ostream>

#include "app/error_report.h"
#include "app/locations.h"
#include "cli/cli_command.h"
#include "cli/home_lock_check.h"
#include "cli/mailbox_names.h"
#include "mailfiles/mail_export.h"
#include "mailfiles/mail_import.h"
#include "mailfiles/maildir_reader.h"
#include "platform/file_system.h"
#include "platform/terminal.h"
#include "store/data_main.h"

namespace tw::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Store reports (an attachment that could not be saved, a mailbox that could
// not be written) become warnings of the run.
class WarningSink : public ErrorSink {
 public:
  // Installs itself on construction; the destructor installs null rather than an earlier sink, so
  // two sinks must not overlap in time.
  WarningSink() { InstallErrorSink(this); }
  ~WarningSink() override { InstallErrorSink(nullptr); }
  void ShowError(const std::string& text) override {
    std::string line = text;
    // Each warning has to stay on one line. Every line break character becomes a space of its own,
    // so "a\r\nb" turns into "a", two spaces and "b".
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    reports.push_back(line);
  }
  std::vector<std::string> reports;
};

// Draws the progress of one run. Show is called back by the importer or exporter, and Finish has
// to come before anything else is printed.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, const char* verb) : err_(err), verb_(verb), terminal_(StandardErrorIsTerminal()) {}
  // Always returns true, also when it prints nothing.
  bool Show(const TransferProgress& progress) {
    auto now = Clock::now();
    // A call that comes too soon after the last drawn one is dropped, not kept for later, so the
    // last line shown may well stop short of 100%.
    if (now - last_ < std::chrono::milliseconds(terminal_ ? 200 : 2000)) return true;
    last_ = now;
    // Multiplying first keeps the whole-number division useful: 1 of 3 gives 100 / 3 = 33, where 1
    // / 3 * 100 would give 0. A total of zero counts as finished instead of dividing by zero.
    int percent = progress.total ? static_cast<int>(progress.done * 100 / progress.total) : 100;
    // On a terminal the cursor goes back to the first column and the old text is erased, so a
    // shorter line leaves no remains of a longer one. Elsewhere each report ends with a line break
    // instead.
    err_ << (terminal_ ? "\r\x1b[K" : "") << FileNameOf(WithoutTrailingSlash(progress.mailbox)) << ": " << percent
         << "%, " << progress.counts->transferred << " " << verb_ << ", " << progress.counts->skipped << " skipped, "
         << progress.counts->failed << " failed" << (terminal_ ? "" : "\n") << std::flush;
    drawn_ = true;
    return true;
  }
  void Finish() {
    // Clears the last progress text so that warnings and the summary start on an empty line. A log
    // file keeps its lines.
    if (drawn_ && terminal_) err_ << "\r\x1b[K" << std::flush;
  }

 private:
  std::ostream& err_;
  const char* verb_;
  bool terminal_;
  bool drawn_ = false;
  Clock::time_point last_{};
};

// Also sets the program-wide locations, so it must run before anything reads AppLocations(). The
// returned path ends in "/", which the path helpers of mailbox_names.h rely on.
std::string MailRootOf(const CliContext& context) {
  if (!DirectoryExists(context.home)) throw CliError{"the home folder " + context.home + " does not exist", 1};
  SetAppLocations(LocationsForHome(context.home));
  const Locations& locations = AppLocations();
  if (locations.mail_folder.empty() || !DirectoryExists(locations.mail_folder))
    throw CliError{"no mail folder: [Locations] Mail is not set in " + locations.options_file + " or does not exist", 1};
  return WithTrailingSlash(locations.mail_folder);
}

// A name that ends in "/" (or is "/") is a folder; so is one with no
// mailbox file but a folder directory of that name.
bool NamesFolder(const std::string& root, const std::string& name) {
  if (name.empty() || name.ends_with("/")) return true;
  if (name.ends_with(kMailboxExtension)) return false;
  // The mailbox wins when both exist. The "/" is added because FolderPathInTree takes in only
  // parts that a slash ends: plain "Work" would give the mail root itself, which exists, and every
  // unknown name would pass for a folder.
  return !FileExists(MailboxPathInTree(root, name)) && DirectoryExists(FolderPathInTree(root, name + "/"));
}

// Joins the run's own warnings with the store's reports. Only failed messages make the exit status
// 1; warnings alone leave it at 0.
int Finish(CliContext& context, const TransferCounts& counts, const WarningSink& sink, const char* verb) {
  std::vector<std::string> warnings = counts.warnings;
  warnings.insert(warnings.end(), sink.reports.begin(), sink.reports.end());
  if (context.json) {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& warning : warnings) list.push_back(ToValidUtf8(warning));
    nlohmann::json summary = {{verb, counts.transferred}, {"failed", counts.failed}, {"warnings", list}};
    // Only an import reports skipped messages, in JSON as in the plain summary.
    if (std::string(verb) == "imported") summary["skipped"] = counts.skipped;
    PrintJson(*context.out, summary);
  } else {
    for (const std::string& warning : warnings) *context.err << "tidewing-cli: warning: " << warning << "\n";
    *context.out << counts.transferred << " " << verb;
    if (std::string(verb) == "imported") *context.out << ", " << counts.skipped << " skipped (already there)";
    *context.out << ", " << counts.failed << " failed\n";
  }
  return counts.failed > 0 ? 1 : 0;
}

int ImportCommand(CliContext& context) {
  if (context.args.size() != 3 || (context.args[0] != "mbox" && context.args[0] != "maildir"))
    throw CliError{"usage: import mbox|maildir SOURCE MAILBOX_OR_FOLDER", 2};
  const std::string& format = context.args[0];
  std::string source = ExpandPath(context.args[1]);
  const std::string& target = context.args[2];
  if (!FileExists(source) && !DirectoryExists(source)) throw CliError{"no such file or folder: " + source, 1};
  // Taken before the locations are read and declared ahead of the sink and the store, so it
  // outlives both.
  HomeLock lock = LockHomeForWriting(context);
  std::string root = MailRootOf(context);
  // Relies on MailRootOf having just set the locations.
  std::string attachments = WithTrailingSlash(AppLocations().attachments_folder);
  if (!CreateDirectories(attachments)) throw CliError{"cannot create the attachments folder " + attachments, 1};

  // Outlives the block below, so reports made while the store closes its mailboxes still reach the
  // summary.
  WarningSink sink;
  ProgressLine line(*context.err, "imported");
  TransferCounts counts;
  {
    TDataMain data;
    MailImporter importer(data, attachments, [&line](const TransferProgress& p) { return line.Show(p); });
    bool into_folder = NamesFolder(root, target);
    if (format == "mbox") {
      bool tree = DirectoryExists(source);
      // Source and target must be of the same kind: a folder of mbox files into "Lists/" passes,
      // into a mailbox "Inbox" it is refused before anything is imported.
      if (tree != into_folder)
        throw CliError{tree ? "a folder of mbox files goes into a folder (end its name with /)"
                            : "an mbox file goes into a mailbox, not a folder",
                       2};
      if (tree)
        importer.ImportMboxTree(source, FolderPathInTree(root, target));
      else
        importer.ImportMbox(source, MailboxPathInTree(root, target));
    } else {
      // A Maildir is a directory whether it holds one mailbox or a tree, so here the target's form
      // alone decides which import runs.
      if (!IsMaildir(source)) throw CliError{source + " is not a Maildir: it has no cur/ or new/ folder", 1};
      if (into_folder)
        importer.ImportMaildirTree(source, FolderPathInTree(root, target));
      else
        importer.ImportMaildir(source, MailboxPathInTree(root, target));
    }
    counts = importer.Counts();
    // Done while the sink is still installed and before the summary is printed, so that what the
    // store reports here is among the warnings.
    data.ReleaseAllMailboxes();
  }
  line.Finish();
  return Finish(context, counts, sink, "imported");
}

int ExportCommand(CliContext& context) {
  if (context.args.size() != 3 || (context.args[0] != "mbox" && context.args[0] != "maildir"))
    throw CliError{"usage: export mbox|maildir MAILBOX_OR_FOLDER TARGET", 2};
  const std::string& format = context.args[0];
  const std::string& name = context.args[1];
  std::string target = ExpandPath(context.args[2]);
  HomeLock lock = LockHomeForWriting(context);
  std::string root = MailRootOf(context);
  bool folder = NamesFolder(root, name);
  std::string source = folder ? FolderPathInTree(root, name) : MailboxPathInTree(root, name);
  // Unlike an import target, the source of an export must already exist.
  if (folder ? !DirectoryExists(source) : !FileExists(source))
    throw CliError{"no " + std::string(folder ? "folder " : "mailbox ") + name + " (" + source + ")", 1};
  // An mbox export of one mailbox needs an unused name. An mbox export of a folder may go into an
  // existing directory but not onto a file. A Maildir target is not checked here.
  if (format == "mbox" && (FileExists(target) || (!folder && DirectoryExists(target))))
    throw CliError{target + " already exists: choose a new name", 1};

  // Same order as in ImportCommand: the sink outlives the store, and the counts are copied out
  // before the exporter is gone.
  WarningSink sink;
  ProgressLine line(*context.err, "exported");
  TransferCounts counts;
  {
    TDataMain data;
    MailExporter exporter(data, [&line](const TransferProgress& p) { return line.Show(p); });
    if (format == "mbox")
      folder ? exporter.ExportTreeToMbox(source, target) : exporter.ExportToMbox(source, target);
    else
      folder ? exporter.ExportTreeToMaildir(source, target) : exporter.ExportToMaildir(source, target);
    counts = exporter.Counts();
    data.ReleaseAllMailboxes();
  }
  line.Finish();
  return Finish(context, counts, sink, "exported");
}

// main picks the handler by the first text, the command's name; the help prints the other two.
CliCommandRegistration import_registration(
    "import", "import mbox|maildir SOURCE MAILBOX_OR_FOLDER",
    "import an mbox file or a Maildir into a mailbox (created when missing), or a folder of mbox files or a "
    "Maildir++ tree into a folder (a name ending in /); messages already there are skipped",
    ImportCommand);
CliCommandRegistration export_registration(
    "export", "export mbox|maildir MAILBOX_OR_FOLDER TARGET",
    "export a mailbox to an mbox file (mboxrd) or a Maildir, or a folder (a name ending in /) to a folder of "
    "mbox files or a Maildir++ tree",
    ExportCommand);

}  // namespace
}  // namespace tw::cli
