#include "store/data_main.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <set>

#include "app/error_report.h"
#include "app/user_prompt.h"
#include "platform/file_system.h"
#include "store/folder_tree.h"
#include "store/message_stored_form.h"

namespace tw {
namespace {

// A report that names what failed first and then the engine's own words.
constexpr const char* kReportLineBreak = "\n";

std::string EngineKey(const std::string& key) { return key.substr(0, TQDB::kMaxKeyLength); }

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::mt19937& KeyGenerator() {
  static std::mt19937 generator(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return generator;
}

}  // namespace

TDataMain::TDataMain() = default;

TDataMain::~TDataMain() {
  current_ = nullptr;
  ReleaseAllMailboxes();
}

bool TDataMain::OpenMailbox(const std::string& path, const std::string& owner_tag, TQDB*& database) {
  std::string expanded = ExpandPath(path);
  if (cRefList::Entry* entry = open_.FindPath(expanded)) {
    ++entry->data.use_count;
    database = entry->data.database.get();
    return true;
  }
  auto opened = std::make_unique<TQDB>();
  opened->OnDemandPassword = [this](TQDB& sender, std::string& password) { AskMailboxPassword(sender, password); };
  try {
    opened->SetFileName(expanded);
  } catch (const std::exception& error) {
    ReportError(error.what());
    database = nullptr;
    return false;
  }
  database = open_.Add(expanded, owner_tag, std::move(opened)).data.database.get();
  return true;
}

bool TDataMain::ReleaseMailbox(TQDB*& database, bool force) {
  cRefList::Entry* entry = database ? open_.FindDatabase(database) : nullptr;
  if (!entry) return true;
  if (--entry->data.use_count > 0 && !force) return true;
  // The entry and the caller's pointer go first, so that a failing write-back
  // can never leave anyone holding a freed database.
  std::unique_ptr<TQDB> closing = open_.Remove(database);
  if (current_ == database) current_ = nullptr;
  database = nullptr;
  try {
    closing->SetFileName("");
    return true;
  } catch (const std::exception& error) {
    ReportError(std::string("Error finalizing QDB") + kReportLineBreak + error.what());
    return false;
  }
}

void TDataMain::ReleaseAllMailboxes() {
  while (!open_.Empty()) {
    TQDB* database = open_.Entries().front()->data.database.get();
    ReleaseMailbox(database, true);
  }
}

bool TDataMain::OpenCurrentMailbox(const std::string& path) {
  if (current_) CloseCurrentMailbox();
  TQDB* database = nullptr;
  if (!OpenMailbox(path, kCurrentMailboxOwner, database)) return false;
  current_ = database;
  return true;
}

void TDataMain::CloseCurrentMailbox() {
  if (!current_) return;
  TQDB* closing = current_;
  current_ = nullptr;
  ReleaseMailbox(closing, false);
}

std::string TDataMain::CurrentMailboxFile() const { return current_ ? MailboxPath(*current_) : std::string(); }

std::string TDataMain::MailboxPath(const TQDB& database) const {
  const cRefList::Entry* entry = open_.FindDatabase(&database);
  return entry ? entry->path : database.FileName();
}

bool TDataMain::IsCurrentMailbox(const TQDB& database) const {
  return current_ && MailboxPath(database) == CurrentMailboxFile();
}

bool TDataMain::FetchMessage(TQDB& database, const std::string& key, int index, bool full, cTW3Message& message) {
  try {
    if (index == -1) {
      if (!database.FindKey(EngineKey(key))) return false;
    } else {
      database.SetItemIndex(index);
    }
    database.Get(fetch_buffer_);
    tw3m_LoadFromStream(fetch_buffer_, full, message);
    return true;
  } catch (const std::exception&) {
    ReportError("Error fetching item");
    return false;
  }
}

std::string TDataMain::MakeUniqueKey(TQDB& database, const std::string& prefix, const std::string& preferred) {
  if (!preferred.empty() && !database.FindKey(EngineKey(preferred))) return EngineKey(preferred);
  // A case-insensitive index answers FindKey without regard to case already;
  // otherwise the keys are compared in lower case here.
  bool index_ignores_case = !database.CaseSensitive();
  std::set<std::string> lowered_keys;
  if (!index_ignores_case) {
    std::vector<std::string> keys;
    database.GetKeyList(keys);
    for (const std::string& key : keys) lowered_keys.insert(Lowered(key));
  }
  std::uniform_int_distribution<int> spread(0, 24999);
  for (long attempt = 0;; ++attempt) {
    std::string candidate = prefix + std::to_string(spread(KeyGenerator()) + database.Count() + attempt);
    bool taken = index_ignores_case ? database.FindKey(candidate) : lowered_keys.count(Lowered(candidate)) > 0;
    if (!taken) return candidate;
  }
}

bool TDataMain::AddMessage(TQDB& database, const cTW3Message& message, const std::string& preferred_key,
                           std::string& used_key) {
  try {
    std::string stored = tw3m_SaveToStream(message);
    used_key = MakeUniqueKey(database, kMessageKeyPrefix, preferred_key);
    database.Add(used_key, stored);
  } catch (const std::exception& error) {
    ReportError(std::string("Error adding message key!") + kReportLineBreak + error.what());
    return false;
  }
  if (!message.IsRead && tree_) {
    FolderNode* node = tree_->FindMailboxNode(MailboxPath(database));
    tree_->AdjustUnread(node, 1);
    tree_->ShowNode(node);
  }
  NotifyMessageAdded(database, used_key, message);
  return true;
}

bool TDataMain::ModifyMessage(TQDB& database, const std::string& key, bool refresh_view,
                              const cTW3Message& message) {
  try {
    if (!database.FindKey(EngineKey(key))) return false;
    database.Change(tw3m_SaveToStream(message));
    if (refresh_view) RequestRelist(database);
    return true;
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "modifying message!"));
    return false;
  }
}

bool TDataMain::DeleteMessage(TQDB& database, const std::string& key) {
  try {
    if (!database.FindKey(EngineKey(key))) return false;
    database.Delete();
    return true;
  } catch (const std::exception& error) {
    ReportError(QuoteForReport(error.what()) + " has occured when deleting an email.");
    return false;
  }
}

bool TDataMain::TransferMessage(TQDB& source, TQDB& target, bool refresh_view, bool move, const std::string& key) {
  try {
    cTW3Message message;
    if (!FetchMessage(source, key, -1, true, message)) return false;
    std::string used_key;
    bool result = AddMessage(target, message, key, used_key);
    if (move) {
      result = result && DeleteMessage(source, key);
      if (refresh_view) RequestRelist(source);
    }
    tw3m_Dispose(message);
    return result;
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "moving a message."));
    return false;
  }
}

bool TDataMain::MoveSingleMessage(const std::string& source_path, const std::string& target_path, bool move,
                                  const std::string& key) {
  try {
    TQDB* source = nullptr;
    if (!OpenMailbox(source_path, "MoveSingleMessage", source)) return true;
    TQDB* target = nullptr;
    if (OpenMailbox(target_path, "MoveSingleMessage", target)) {
      TransferMessage(*source, *target, true, move, key);
      ReleaseMailbox(target);
    }
    ReleaseMailbox(source);
    return true;
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "moving a single message."));
    return false;
  }
}

void TDataMain::EmptyMailbox(TQDB& database) {
  try {
    // Deleting from the end leaves the same empty mailbox without shifting
    // the whole index once per message.
    for (int remaining = database.Count(); remaining > 0; --remaining) {
      database.SetItemIndex(database.Count() - 1);
      database.Delete();
    }
    database.CompressAll();
    if (tree_) {
      FolderNode* node = tree_->FindMailboxNode(MailboxPath(database));
      if (node) tree_->AdjustUnread(node, -node->info.unread);
    }
    if (view_ && IsCurrentMailbox(database)) {
      view_->ListCleared();
      view_->CountsChanged();
    }
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "empty a mailbox."));
  }
}

bool TDataMain::FlushMailbox(TQDB& database) {
  try {
    database.Flush();
    return true;
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "writing the mailbox " + QuoteForReport(MailboxPath(database)) + "."));
    return false;
  }
}

void TDataMain::AskMailboxPassword(TQDB& sender, std::string& password) {
  std::string caption = DisplayNameOf(FileNameOf(MailboxPath(sender))) + " - password";
  std::string typed;
  if (CurrentPrompt().AskPassword(caption, kMailboxPasswordText, typed) && !typed.empty())
    password = typed.substr(0, 255);
  else
    password.clear();
}

int TDataMain::UseCount(const std::string& path) const {
  for (const auto& entry : open_.Entries())
    if (entry->path == ExpandPath(path)) return entry->data.use_count;
  return 0;
}

bool TDataMain::IsOpenAt(const std::string& path) const {
  std::string expanded = ExpandPath(path);
  bool is_folder = expanded.ends_with('/');
  return std::any_of(open_.Entries().begin(), open_.Entries().end(), [&](const auto& entry) {
    return entry->path == expanded || (is_folder && entry->path.starts_with(expanded));
  });
}

void TDataMain::NotifyMessageAdded(TQDB& database, const std::string& key, const cTW3Message& message) {
  if (!view_ || !IsCurrentMailbox(database)) return;
  view_->MessageAdded(key, message);
  view_->CountsChanged();
}

void TDataMain::RequestRelist(TQDB& database) {
  if (view_ && IsCurrentMailbox(database)) view_->RelistRequested();
}

}  // namespace tw
