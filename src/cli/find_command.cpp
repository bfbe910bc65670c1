// tidewing-cli find: the find window's search without the window. TEXT is
// looked for in the subjects (the default), authors or bodies of the stored
// messages, from the mail root or from a mailbox or folder named as the other
// commands name them ("Inbox", "Work/Lists", "Work/", "/"). Only reads: the
// mailbox files are opened read-only and never written back.
#include <cstdio>
#include <ostream>

#include "app/error_report.h"
#include "app/locations.h"
#include "cli/cli_command.h"
#include "cli/date_text.h"
#include "cli/mailbox_names.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "search/message_search.h"
#include "store/data_main.h"
#include "store/folder_tree.h"

namespace tw::cli {
namespace {

constexpr const char* kUsage =
    "find TEXT [--in MAILBOX_OR_FOLDER] [--subject] [--author] [--body] [--case-sensitive]";

// Keeps what the search reports; the first report ends the command after the
// results have been printed, so a script sees both.
class SearchErrorSink : public ErrorSink {
 public:
  SearchErrorSink() { InstallErrorSink(this); }
  ~SearchErrorSink() override { InstallErrorSink(nullptr); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  std::vector<std::string> errors;
};

FindCriteria CriteriaFrom(CliContext& context) {
  FindCriteria criteria;
  criteria.subject = TakeFlag(context.args, "--subject");
  criteria.author = TakeFlag(context.args, "--author");
  criteria.body = TakeFlag(context.args, "--body");
  criteria.case_sensitive = TakeFlag(context.args, "--case-sensitive");
  // As the window opens: the subject alone.
  if (!criteria.subject && !criteria.author && !criteria.body) criteria.subject = true;
  for (const std::string& arg : context.args)
    if (arg.starts_with("--")) throw CliError{"unknown option " + arg + "; usage: " + kUsage, 2};
  if (context.args.size() != 1 || context.args[0].empty()) throw CliError{std::string("usage: ") + kUsage, 2};
  criteria.text = context.args[0];
  return criteria;
}

// The search's start: a folder directory ending in '/', or a mailbox file
// that the folder tree shows.
std::string StartPath(const FolderTree& tree, const std::string& name) {
  if (name.empty() || name == "/") return tree.MailRoot();
  if (name.ends_with('/')) {
    std::string folder = FolderPathInTree(tree.MailRoot(), name);
    if (!DirectoryExists(folder)) throw CliError{"no folder " + name + " (" + folder + ")", 1};
    return folder;
  }
  std::string mailbox = MailboxPathInTree(tree.MailRoot(), name);
  if (!tree.FindMailboxNode(mailbox)) throw CliError{"no mailbox " + name + " in the folder tree (" + mailbox + ")", 1};
  return mailbox;
}

int Find(CliContext& context) {
  std::string in;
  TakeOption(context.args, "--in", in);
  FindCriteria criteria = CriteriaFrom(context);
  SetAppLocations(LocationsForHome(context.home));
  const std::string& mail_root = AppLocations().mail_folder;
  if (mail_root.empty())
    throw CliError{"no mail folder: [Locations] Mail is not set in " + AppLocations().options_file, 1};
  if (!DirectoryExists(mail_root)) throw CliError{"the mail folder " + mail_root + " does not exist", 1};

  SearchErrorSink errors;
  TDataMain data;
  FolderTree tree;
  tree.BuildFolderTree();
  data.SetFolderTree(&tree);
  MessageSearch search(data, tree, criteria, StartPath(tree, in));
  nlohmann::json rows = nlohmann::json::array();
  search.SetBatchHandler([&](const std::vector<FoundMessage>& batch) {
    for (const FoundMessage& found : batch) {
      if (context.json) {
        rows.push_back({{"mailbox", ToValidUtf8(found.mailbox_caption)},
                        {"path", ToValidUtf8(found.mailbox_path)},
                        {"key", ToValidUtf8(found.key)},
                        {"subject", ToValidUtf8(found.subject)},
                        {"author", ToValidUtf8(found.from_name)},
                        {"date", DateText(found.date)},
                        {"ole_date", found.date}});
      } else {
        *context.out << found.mailbox_caption << "\t" << found.key << "\t" << DateText(found.date) << "\t"
                     << found.from_name << "\t" << found.subject << "\n";
      }
    }
  });
  search.RunToEnd();
  if (context.json) PrintJson(*context.out, rows);
  if (!errors.errors.empty()) {
    std::string line = errors.errors.front();
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    throw CliError{line, 1};
  }
  return 0;
}

const CliCommandRegistration kFind("find", kUsage,
                                   "messages whose subject (default), author or body holds TEXT, from the mail root "
                                   "or a mailbox or folder",
                                   Find);

}  // namespace
}  // namespace tw::cli
