// tidewing-cli qdb: inspect and repair database (mailbox) files through the
// engine's own interface: list keys, read, write and delete items, pack,
// compress, check every item (in a mailbox, each as a stored message too),
// and set or remove password protection.
#include <cstdio>
#include <iterator>
#include <istream>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/mailbox_home_lock.h"
#include "platform/file_system.h"
#include "qdb/index_list.h"
#include "qdb/qdb.h"
#include "store/message_stored_form.h"
#include "store/special_mailboxes.h"

namespace tw::cli {
namespace {

constexpr const char* kUsage =
    "qdb list|get|put|delete|pack|compress|check|set-password|remove-password FILE [KEY|NEW] "
    "[--password P] [--compress]";

struct QdbRequest {
  std::string action;
  std::string file;
  std::string argument;  // the key, or the new password
  std::string password;
  bool has_password = false;
  bool compress = false;
};

QdbRequest ParseRequest(CliContext& context) {
  QdbRequest request;
  std::vector<std::string> args = context.args;
  request.has_password = TakeOption(args, "--password", request.password);
  request.compress = TakeFlag(args, "--compress");
  if (args.size() < 2) throw CliError{"usage: tidewing-cli " + std::string(kUsage), 2};
  request.action = args[0];
  request.file = args[1];
  const bool needs_argument = request.action == "get" || request.action == "put" || request.action == "delete" ||
                              request.action == "set-password";
  if (needs_argument != (args.size() == 3) || args.size() > 3)
    throw CliError{"usage: tidewing-cli " + std::string(kUsage), 2};
  if (needs_argument) request.argument = args[2];
  return request;
}

// Opens the database; read-only requests never rewrite it, and no request
// but put creates a file that is not there.
void OpenDatabase(TQDB& db, const QdbRequest& request, bool read_only) {
  if (request.action != "put" && !FileExists(request.file)) throw CliError{"no such file: " + request.file, 1};
  db.SetReadOnly(read_only);
  if (request.has_password) db.SetPassword(request.password);
  db.SetFileName(request.file);
}

void MoveToKey(TQDB& db, const std::string& key) {
  if (!db.FindKey(key)) throw CliError{"no item with the key '" + key + "' in " + db.FileName(), 1};
}

int ListKeys(TQDB& db, CliContext& context) {
  std::vector<std::string> keys;
  db.GetKeyList(keys);
  if (context.json) {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& key : keys) list.push_back(ToValidUtf8(key));
    PrintJson(*context.out, nlohmann::json{{"file", ToValidUtf8(db.FileName())}, {"keys", list}});
  } else {
    for (const std::string& key : keys) *context.out << key << "\n";
  }
  return 0;
}

int PrintBody(TQDB& db, const QdbRequest& request, CliContext& context) {
  MoveToKey(db, request.argument);
  std::string body;
  db.Get(body);
  if (context.json)
    PrintJson(*context.out, nlohmann::json{{"key", ToValidUtf8(request.argument)}, {"body", ToValidUtf8(body)}});
  else
    context.out->write(body.data(), static_cast<std::streamsize>(body.size()));
  return 0;
}

int PutBody(TQDB& db, const QdbRequest& request, CliContext& context) {
  std::string body{std::istreambuf_iterator<char>(*context.in), std::istreambuf_iterator<char>()};
  db.SetCompression(request.compress);
  if (db.FindKey(request.argument))
    db.Change(body);
  else
    db.Add(request.argument, body);
  return 0;
}

struct ItemProblem {
  std::string key;
  std::string problem;
};

std::string HexFlags(uint32_t flags) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", flags);
  return text;
}

// A mailbox's items are stored messages; the engine reads a damaged one
// without complaint, and only the message reader finds it out.
bool IsMailboxFile(const std::string& path) { return path.ends_with(kMailboxExtension); }

// What is wrong with the item at `position`, or "" when nothing is: a body
// that cannot be read (in a mailbox: read as a message, as the listing reads
// it), flags with undefined bits, or a key that a lookup cannot
// find (an index out of order hides it from every search).
std::string ProblemOfItem(TQDB& db, int position, bool is_mailbox) {
  db.SetItemIndex(position);
  const std::string key = db.Key();
  const uint32_t flags = db.ItemFlags();
  std::string body;
  try {
    db.Get(body);
  } catch (const EQDBError& error) {
    return error.what();
  }
  if (is_mailbox) {
    try {
      cTW3Message message;
      tw3m_LoadFromStream(body, false, message);
    } catch (const StoredMessageError& error) {
      return std::string("it cannot be read as a message: ") + error.what();
    }
  }
  if ((flags & ~(TIndex::kDefinedFlags)) != 0)
    return "its flags " + HexFlags(flags) + " hold undefined bits; it is read as an ordinary item";
  if (!db.FindKey(key) || db.ItemIndex() != position)
    return "it cannot be found by its key: the index is out of order";
  return "";
}

// Reads every item and names each one that is damaged or hidden.
int CheckItems(TQDB& db, CliContext& context) {
  std::vector<ItemProblem> problems;
  const bool is_mailbox = IsMailboxFile(db.FileName());
  for (int position = 0; position < db.Count(); ++position) {
    db.SetItemIndex(position);
    std::string key = db.Key();
    std::string problem = ProblemOfItem(db, position, is_mailbox);
    if (!problem.empty()) problems.push_back({key, problem});
  }
  if (context.json) {
    nlohmann::json listed = nlohmann::json::array();
    for (const ItemProblem& item : problems)
      listed.push_back({{"key", ToValidUtf8(item.key)}, {"error", ToValidUtf8(item.problem)}});
    nlohmann::json result{{"file", ToValidUtf8(db.FileName())}, {"items", db.Count()}, {"damaged", nullptr},
                          {"problems", listed}};
    if (!problems.empty()) result["damaged"] = listed.front();
    PrintJson(*context.out, result);
  } else if (problems.empty()) {
    *context.out << db.FileName() << ": " << db.Count() << " items, all readable\n";
  } else {
    for (const ItemProblem& item : problems) *context.out << item.key << ": " << item.problem << "\n";
  }
  if (problems.size() == 1)
    throw CliError{"item '" + problems.front().key + "' is damaged: " + problems.front().problem, 1};
  if (!problems.empty()) {
    std::string keys;
    for (const ItemProblem& item : problems) keys += (keys.empty() ? "'" : ", '") + item.key + "'";
    throw CliError{std::to_string(problems.size()) + " items are damaged or hidden: " + keys, 1};
  }
  return 0;
}

int RunAction(TQDB& db, const QdbRequest& request, CliContext& context) {
  const std::string& action = request.action;
  if (action == "list") return ListKeys(db, context);
  if (action == "get") return PrintBody(db, request, context);
  if (action == "check") return CheckItems(db, context);
  if (action == "put") return PutBody(db, request, context);
  if (action == "delete") {
    MoveToKey(db, request.argument);
    db.Delete();
  } else if (action == "pack") {
    db.Pack();
  } else if (action == "compress") {
    db.CompressAll();
  } else if (action == "set-password") {
    db.SetPassword(request.argument);
  } else if (action == "remove-password") {
    db.SetPassword("");
  }
  return 0;
}

bool IsKnownAction(const std::string& action) {
  for (const char* known : {"list", "get", "put", "delete", "pack", "compress", "check", "set-password",
                            "remove-password"})
    if (action == known) return true;
  return false;
}

int RunQdb(CliContext& context) {
  QdbRequest request = ParseRequest(context);
  if (!IsKnownAction(request.action)) throw CliError{"unknown qdb action '" + request.action + "'", 2};
  const bool read_only = request.action == "list" || request.action == "get" || request.action == "check";
  HomeLock home_lock = read_only ? HomeLock() : LockHomeOfMailbox(context, request.file);
  try {
    TQDB db;
    OpenDatabase(db, request, read_only);
    int result = RunAction(db, request, context);
    db.SetFileName("");  // writes the file back now, so a failure is reported
    return result;
  } catch (const EQDBError& error) {
    throw CliError{error.what(), 1};
  }
}

const CliCommandRegistration registration("qdb", kUsage, "inspect and repair a database (mailbox) file", RunQdb);

}  // namespace
}  // namespace tw::cli
