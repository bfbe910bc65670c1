// tidewing-cli folders, list, show, move, copy and empty: the mail of a home
// folder as the main window sees it, without the window. A MAILBOX is either
// the path of a ".twm" file or a name in the tree ("Inbox", "Work/Lists" for
// the mailbox Lists in the folder Work). Errors the store reports become the
// tool's one-line error.
#include <cstdio>
#include <ostream>
#include <set>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/options.h"
#include "cli/cli_command.h"
#include "cli/collecting_error_sink.h"
#include "cli/date_text.h"
#include "cli/home_lock_check.h"
#include "cli/mailbox_names.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "store/data_main.h"
#include "store/folder_tree.h"
#include "store/program_state.h"
#include "store/readable_messages.h"

namespace tw::cli {
namespace {

// Everything a store command works with, for the home folder of --home.
struct StoreSession {
  explicit StoreSession(const std::string& home) {
    // The locations are process-wide and must be set before the mail folder is read from them. The
    // tree is built last, once the folder is known to exist, so a constructed session has a usable
    // tree.
    SetAppLocations(LocationsForHome(home));
    if (AppLocations().mail_folder.empty())
      throw CliError{"no mail folder: [Locations] Mail is not set in " + AppLocations().options_file, 1};
    if (!DirectoryExists(AppLocations().mail_folder))
      throw CliError{"the mail folder " + AppLocations().mail_folder + " does not exist", 1};
    state.BuildFolderTree();
  }
  // The body runs while every member is still alive, so the sink can still take reports from the
  // release. Commands that need such errors check the sink earlier, after their own mailboxes have
  // closed.
  ~StoreSession() { data.ReleaseAllMailboxes(); }

  // The members are built from top to bottom and destroyed in reverse. The sink must be there
  // before the store can report, `state` is given `data`, and `tree` refers into `state`, so the
  // order cannot be changed freely.
  CollectingErrorSink errors;
  TDataMain data;
  ProgramState state{data};
  FolderTree& tree = state.Tree();
};

std::string MailboxPathFor(const StoreSession& session, const std::string& name) {
  return MailboxPathInTree(session.tree.MailRoot(), name);
}

// Whether something is at `path`: a mailbox file, or a folder in its place,
// which opening then names as a folder.
bool SomethingAt(const std::string& path) { return FileExists(path) || DirectoryExists(path); }

// The path of an existing mailbox; a special mailbox exists before its file.
std::string ExistingMailbox(const StoreSession& session, const std::string& name) {
  std::string path = MailboxPathFor(session, name);
  // A special mailbox passes even without a file, so the returned path need not exist on disk.
  // List and Show therefore test SomethingAt again before they open it for reading.
  if (!SomethingAt(path) && !IsSpecialMailboxPath(session.tree.MailRoot(), path))
    throw CliError{"no mailbox " + name + " (" + path + ")", 1};
  return path;
}

// An open mailbox for the length of one command.
class OpenedMailbox {
 public:
  OpenedMailbox(StoreSession& session, const std::string& path, bool read_only) : session_(session) {
    if (!session.data.OpenMailbox(path, "tidewing-cli", database_)) {
      // The store's own report comes first, and the general message serves when there is none.
      // Since the constructor throws, the destructor does not run and nothing is released that was
      // not opened.
      session.errors.ThrowIfAny();
      throw CliError{"cannot open " + path, 1};
    }
    // Looking must not rewrite the file.
    if (read_only) database_->SetReadOnly(true);
  }
  // Uses the session, so an OpenedMailbox has to be declared after it and be gone before it. The
  // commands ensure this by scope.
  ~OpenedMailbox() { session_.data.ReleaseMailbox(database_); }
  TQDB& operator*() const { return *database_; }
  TQDB* operator->() const { return database_; }

 private:
  StoreSession& session_;
  // Filled by OpenMailbox and given back through ReleaseMailbox; it is not deleted here.
  TQDB* database_ = nullptr;
};

// Three fixed columns: unread, HTML, attachments. An unread HTML message without attachments gives
// "NH-", and a read plain one with an attachment gives "--A".
std::string FlagsText(const cTW3Message& message) {
  std::string flags = message.IsRead ? "-" : "N";
  flags += message.IsHTML ? "H" : "-";
  flags += message.HasAttachments ? "A" : "-";
  return flags;
}

nlohmann::json LinesJson(const std::vector<std::string>& lines) {
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& line : lines) list.push_back(ToValidUtf8(line));
  return list;
}

nlohmann::json NodeJson(const FolderNode& node) {
  // Indexed by the numeric value of the node's kind, so the names must stay in the order of that
  // enumeration.
  static const char* const kKinds[] = {"root", "folder", "mailbox"};
  nlohmann::json children = nlohmann::json::array();
  for (const auto& child : node.Children()) children.push_back(NodeJson(*child));
  nlohmann::json json = {{"caption", ToValidUtf8(node.caption)},
                         {"kind", kKinds[static_cast<int>(node.info.kind)]},
                         {"image", static_cast<int>(node.image)},
                         {"path", ToValidUtf8(node.info.path)},
                         {"unread", node.IsBold()}};
  // A mailbox has no "children" key at all, while an empty folder has an empty array, so a script
  // can tell the two apart.
  if (!node.IsMailbox()) json["children"] = children;
  return json;
}

void PrintNode(std::ostream& out, const FolderNode& node, int depth) {
  // Each level indents by two spaces, so a node at depth 2 starts after four. The star marks a
  // bold caption, and a tab separates the caption from the path.
  out << std::string(depth * 2, ' ') << node.caption << (node.IsBold() ? " *" : "") << "\t" << node.info.path << "\n";
  for (const auto& child : node.Children()) PrintNode(out, *child, depth + 1);
}

// The count must match exactly; a surplus argument is refused like a missing one, with exit code
// 2.
void RequireArguments(const CliContext& context, size_t count, const char* usage) {
  if (context.args.size() != count) throw CliError{std::string("usage: ") + usage, 2};
}

int Folders(CliContext& context) {
  RequireArguments(context, 0, "folders");
  StoreSession session(context.home);
  if (context.json)
    PrintJson(*context.out, NodeJson(*session.tree.Root()));
  else
    PrintNode(*context.out, *session.tree.Root(), 0);
  return 0;
}

int List(CliContext& context) {
  RequireArguments(context, 1, "list MAILBOX");
  StoreSession session(context.home);
  std::string path = ExistingMailbox(session, context.args[0]);
  // Created as an array so that a mailbox without messages prints [] and not null.
  nlohmann::json rows = nlohmann::json::array();
  UnreadableMessages unreadable;
  // A special mailbox whose file does not exist yet is listed as empty. It is not opened, so
  // looking at it cannot create the file.
  if (SomethingAt(path)) {
    OpenedMailbox mailbox(session, path, true);
    unreadable = ReadEveryMessage(*mailbox, false, [&](const std::string& key, const cTW3Message& message) {
      // Text rows are written as the messages are read, while JSON rows are collected, because the
      // array has to be printed as one value after the last message.
      if (context.json) {
        rows.push_back({{"key", ToValidUtf8(key)},
                        {"date", DateText(message.DateTime)},
                        {"ole_date", message.DateTime},
                        {"from", ToValidUtf8(message.From)},
                        {"subject", ToValidUtf8(message.Subject)},
                        {"read", message.IsRead},
                        {"html", message.IsHTML},
                        {"attachments", message.HasAttachments}});
      } else {
        *context.out << key << "\t" << DateText(message.DateTime) << "\t" << FlagsText(message) << "\t"
                     << message.From << "\t" << message.Subject << "\n";
      }
    });
  }
  if (context.json) PrintJson(*context.out, rows);
  // The readable messages are listed; the damaged ones end the command as
  // its error, so that a script notices them.
  if (!unreadable.keys.empty()) throw CliError{UnreadableMessagesReport(path, unreadable), 1};
  return 0;
}

void PrintMessage(CliContext& context, const std::string& key, const cTW3Message& m) {
  // These tables hold pointers into the message, not copies, and serve both output forms. A field
  // added here appears in JSON as a key and in text as a label.
  std::pair<const char*, const std::string*> texts[] = {
      {"subject", &m.Subject},         {"from", &m.From},       {"from_name", &m.FromName},
      {"from_address", &m.FromAddress}, {"reply_to", &m.ReplyTo}, {"to", &m.SendTo},
      {"cc", &m.CC},                   {"bcc", &m.BCC},         {"message_id", &m.MessageID},
      {"account", &m.Account},         {"content_type", &m.ContentType}, {"sender", &m.Sender}};
  std::pair<const char*, const std::vector<std::string>*> lists[] = {
      {"attachments", &m.Attachments}, {"headers", &m.Headers}, {"body", &m.Body},
      {"html_alternative", &m.HtmlAlternative}};
  if (context.json) {
    nlohmann::json json = {{"key", ToValidUtf8(key)}};
    for (auto [name, value] : texts) json[name] = ToValidUtf8(*value);
    json["date"] = DateText(m.DateTime);
    json["ole_date"] = m.DateTime;
    json["html"] = m.IsHTML;
    json["read"] = m.IsRead;
    json["has_attachments"] = m.HasAttachments;
    for (auto [name, value] : lists) json[name] = LinesJson(*value);
    PrintJson(*context.out, json);
    return;
  }
  std::ostream& out = *context.out;
  out << "key: " << key << "\n";
  for (auto [name, value] : texts) out << name << ": " << *value << "\n";
  out << "date: " << DateText(m.DateTime) << "\nflags: " << FlagsText(m) << "\n";
  // The optional list is recognised by its address, not its name. Only the text form leaves it out
  // when empty; the JSON form has it in every case.
  for (auto [name, value] : lists) {
    if (value == &m.HtmlAlternative && value->empty()) continue;  // most messages have none
    out << name << ":\n";
    for (const std::string& line : *value) out << "  " << line << "\n";
  }
}

int Show(CliContext& context) {
  RequireArguments(context, 2, "show MAILBOX KEY");
  StoreSession session(context.home);
  std::string path = ExistingMailbox(session, context.args[0]);
  const std::string& key = context.args[1];
  // A special mailbox without a file holds no messages, so the answer is given without opening it.
  if (!SomethingAt(path)) throw CliError{"no message " + key + " in " + context.args[0], 1};
  OpenedMailbox mailbox(session, path, true);
  cTW3Message message;
  // A failed fetch can mean a store error or just an unknown key. Reported errors are thrown
  // first, so "no message" is said only when the sink is empty.
  if (!session.data.FetchMessage(*mailbox, key, -1, true, message)) {
    session.errors.ThrowIfAny();
    throw CliError{"no message " + key + " in " + context.args[0], 1};
  }
  // The key shown is the one the database gives after the fetch, not the text that was typed.
  PrintMessage(context, mailbox->Key(), message);
  return 0;
}

std::set<std::string> KeySet(TQDB& database) {
  std::vector<std::string> keys;
  database.GetKeyList(keys);
  return {keys.begin(), keys.end()};
}

int Transfer(CliContext& context, bool move) {
  // Taken before the session opens the store and, being declared first, released after the session
  // has closed it. A home in use is therefore reported even when the arguments are wrong too.
  HomeLock home_lock = LockHomeForWriting(context);
  RequireArguments(context, 3, move ? "move SOURCE TARGET KEY" : "copy SOURCE TARGET KEY");
  StoreSession session(context.home);
  std::string source_path = ExistingMailbox(session, context.args[0]);
  std::string target_path = ExistingMailbox(session, context.args[1]);
  const std::string& key = context.args[2];
  // The resolved paths are compared, not the typed names, so a mailbox given once by its tree name
  // and once by its path is still recognised.
  if (source_path == target_path) throw CliError{"source and target are the same mailbox", 2};
  std::string new_key;
  {
    // The block closes both mailboxes at its end, before the final error check and before the
    // unread marks are saved.
    OpenedMailbox source(session, source_path, false);
    cTW3Message message;
    // The message is read before the transfer because its read state is needed afterwards, when a
    // move has already taken it out of the source.
    if (!session.data.FetchMessage(*source, key, -1, false, message))
      throw CliError{"no message " + key + " in " + context.args[0], 1};
    OpenedMailbox target(session, target_path, false);
    // TransferMessage returns no key, so the new one is found by comparing the target's keys
    // before and after. With A and B before and A, B and C after, the new key is C; if no key was
    // added, new_key stays empty.
    std::set<std::string> before = KeySet(*target);
    bool moved = session.data.TransferMessage(*source, *target, false, move, key);
    // An error reported by the store ends the command even if the transfer returned true, and this
    // happens before the unread count of the source is changed.
    session.errors.ThrowIfAny();
    if (!moved) throw CliError{"the message could not be transferred", 1};
    for (const std::string& now : KeySet(*target))
      if (!before.count(now)) new_key = now;
    // The source's unread mark is the mover's business.
    if (move && !message.IsRead) session.tree.AdjustUnread(session.tree.FindMailboxNode(source_path), -1);
  }
  // This second check catches what was reported while the block above closed the mailboxes.
  session.errors.ThrowIfAny();
  // Saves the unread marks, including the change made above for a moved unread message. An earlier
  // error skips this step.
  session.tree.SaveBoldedFolders();
  if (context.json)
    PrintJson(*context.out, {{"key", ToValidUtf8(new_key)}, {"target", ToValidUtf8(target_path)}, {"moved", move}});
  else
    *context.out << (move ? "moved to " : "copied to ") << target_path << " as " << new_key << "\n";
  return 0;
}

int Move(CliContext& context) { return Transfer(context, true); }
int Copy(CliContext& context) { return Transfer(context, false); }

int Empty(CliContext& context) {
  HomeLock home_lock = LockHomeForWriting(context);
  RequireArguments(context, 1, "empty MAILBOX");
  StoreSession session(context.home);
  std::string path = ExistingMailbox(session, context.args[0]);
  int removed = 0;
  {
    OpenedMailbox mailbox(session, path, false);
    // The count has to be taken before the mailbox is emptied, since afterwards the number of
    // removed messages could not be read from it.
    removed = mailbox->Count();
    session.data.EmptyMailbox(*mailbox);
  }
  // Stands after the block so that errors from closing the mailbox count too; the number removed
  // is printed only when nothing was reported.
  session.errors.ThrowIfAny();
  session.tree.SaveBoldedFolders();
  if (context.json)
    PrintJson(*context.out, {{"mailbox", ToValidUtf8(path)}, {"removed", removed}});
  else
    *context.out << "removed " << removed << " messages from " << path << "\n";
  return 0;
}

// These objects matter for their constructors, which tie each command name and its help text to a
// function above. A new command needs such an object as well as the function.
const CliCommandRegistration kFolders("folders", "folders", "the folder tree with paths and unread marks", Folders);
const CliCommandRegistration kList("list", "list MAILBOX", "the messages of a mailbox: key, date, flags, from, subject",
                                   List);
const CliCommandRegistration kShow("show", "show MAILBOX KEY", "one stored message, every field", Show);
const CliCommandRegistration kMove("move", "move SOURCE TARGET KEY", "move a message to another mailbox", Move);
const CliCommandRegistration kCopy("copy", "copy SOURCE TARGET KEY", "copy a message to another mailbox", Copy);
const CliCommandRegistration kEmpty("empty", "empty MAILBOX", "delete every message of a mailbox and compress it",
                                    Empty);

}  // namespace
}  // namespace tw::cli
