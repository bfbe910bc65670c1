/*
 * Keeps a list of open mailboxes, found by expanded path or by database pointer, and moves each
 * through opening, open, close pending and closing. OpenMailbox raises the use count and
 * ReleaseMailbox lowers it; the last release goes straight to CloseEntry or, while an operation
 * runs, waits for an event-loop timer that calls FinishPendingCloses. Both flushing and closing
 * first write the mailboxes that WriteBefore recorded. The message methods work on a database the
 * caller has already opened, and tell the folder tree and the view only when these are set.
 */
#include "store/data_main.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <set>

#include "app/error_report.h"
#include "app/user_prompt.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "store/folder_tree.h"
#include "store/message_stored_form.h"

namespace tw {
namespace {

// A report that names what failed first and then the engine's own words.
constexpr const char* kReportLineBreak = "\n";

// Lookups cut the key just as MakeUniqueKey cuts a preferred one, so a message stored under a
// shortened key is still found by its long form.
std::string EngineKey(const std::string& key) { return key.substr(0, TQDB::kMaxKeyLength); }

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative char values.
std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// How soon a deferred close looks again while an operation still runs.
constexpr int kIdleRetryMilliseconds = 10;

// Seeded once, on first use. Uniqueness does not rest on the seed: MakeUniqueKey checks each
// candidate against the mailbox.
std::mt19937& KeyGenerator() {
  static std::mt19937 generator(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return generator;
}

}  // namespace

std::string MailboxBusyText(const std::string& path) {
  return QuoteForReport(path) + " is busy with a running operation; try again when it has finished";
}

TDataMain::TDataMain() = default;

TDataMain::~TDataMain() {
  current_ = nullptr;
  ReleaseAllMailboxes();
}

bool TDataMain::OpenMailbox(const std::string& path, const std::string& owner_tag, TQDB*& database) {
  // The list is searched by expanded path, so two spellings that expand alike share one database.
  std::string expanded = ExpandPath(path);
  database = nullptr;
  if (cRefList::Entry* entry = open_.FindPath(expanded)) {
    switch (entry->data.state) {
      case MailboxState::kOpen:
        ++entry->data.use_count;
        break;
      case MailboxState::kClosePending:  // taken back before it closed
        entry->data.state = MailboxState::kOpen;
        // The count was zeroed when the close was marked, so this opener is the only user. The
        // timer still fires, but FinishPendingCloses skips an entry that is no longer pending.
        entry->data.use_count = 1;
        break;
      case MailboxState::kOpening:
      case MailboxState::kClosing:
        // A second copy would read the file before the first one writes it.
        ReportError(MailboxBusyText(expanded));
        return false;
    }
    database = entry->data.database.get();
    return true;
  }
  auto created = std::make_unique<TQDB>();
  created->OnDemandPassword = [this](TQDB& sender, std::string& password) { AskMailboxPassword(sender, password); };
  TQDB* opening = created.get();
  // Listed while it opens, so that a click during the open finds it busy.
  open_.Add(expanded, owner_tag, std::move(created), MailboxState::kOpening);
  try {
    opening->SetFileName(expanded);
  } catch (const std::exception& error) {
    ReportError(error.what());
    open_.Remove(opening);
    return false;
  }
  // Looked up afresh, since window events during the open may have changed the list. From here on
  // others can share the mailbox.
  open_.FindDatabase(opening)->data.state = MailboxState::kOpen;
  database = opening;
  return true;
}

bool TDataMain::ReleaseMailbox(TQDB*& database, bool force) {
  cRefList::Entry* entry = database ? open_.FindDatabase(database) : nullptr;
  // A null pointer, or a database no longer listed, has nothing left to close and counts as
  // success.
  if (!entry) return true;
  if (entry->data.state != MailboxState::kOpen) {  // on its way out already
    if (current_ == database) ForgetCurrent();
    database = nullptr;
    return true;
  }
  // With two users, a plain release leaves a count of 1, keeps the file open and leaves the
  // caller's pointer set. With `force` the close goes ahead in spite of the other user, who can
  // find out through IsStillOpen.
  if (--entry->data.use_count > 0 && !force) return true;
  entry->data.use_count = 0;
  // The caller's pointer goes first, so that a failing write-back can never
  // leave anyone holding a freed database.
  if (current_ == database) ForgetCurrent();
  database = nullptr;
  if (InOperation()) {
    // A pass further up the stack may be working on this database (or hold
    // it between two steps): it closes once that has returned.
    entry->data.state = MailboxState::kClosePending;
    ScheduleFinishPendingCloses();
    return true;
  }
  return CloseEntry(*entry);
}

bool TDataMain::CloseEntry(cRefList::Entry& entry) {
  // Closing writes the file back: what was filed out of it goes first.
  WriteMailboxesFirst(entry.path);
  ForgetWriteOrder(entry.path);
  entry.data.state = MailboxState::kClosing;
  TQDB* closing = entry.data.database.get();
  bool closed = true;
  try {
    closing->SetFileName("");
  } catch (const std::exception& error) {
    ReportError(std::string("Error finalizing QDB") + kReportLineBreak + error.what());
    closed = false;
  }
  // Removed even when the write-back failed, so the false result is the caller's only sign besides
  // the report. `entry` must not be used after this.
  open_.Remove(closing);
  return closed;
}

void TDataMain::ForgetCurrent() {
  current_ = nullptr;
  ++current_serial_;
}

void TDataMain::ReleaseAllMailboxes() {
  // Each close runs window events, which may open or release mailboxes:
  // work from a snapshot and look every entry up again.
  std::vector<TQDB*> open;
  for (const auto& entry : open_.Entries())
    if (entry->data.state == MailboxState::kOpen) open.push_back(entry->data.database.get());
  for (TQDB* database : open) {
    // The database may have been closed since the snapshot, so its pointer serves only as a lookup
    // key until the entry is found.
    cRefList::Entry* entry = open_.FindDatabase(database);
    if (entry && entry->data.state == MailboxState::kOpen) ReleaseMailbox(database, true);
  }
  // Mailboxes that were already waiting to close are not in the snapshot; they are closed here
  // unless an operation runs.
  FinishPendingCloses();
}

void TDataMain::FinishPendingCloses() {
  std::vector<TQDB*> pending;
  for (const auto& entry : open_.Entries())
    if (entry->data.state == MailboxState::kClosePending) pending.push_back(entry->data.database.get());
  for (TQDB* database : pending) {
    // Tested before each close, because window events during the previous one may have left a
    // BusyHold in place.
    if (InOperation()) return;
    cRefList::Entry* entry = open_.FindDatabase(database);
    if (entry && entry->data.state == MailboxState::kClosePending) CloseEntry(*entry);
  }
}

void TDataMain::ScheduleFinishPendingCloses() {
  // One timer serves all waiting mailboxes, since the list is scanned when it fires.
  if (finish_scheduled_) return;
  finish_scheduled_ = true;
  RunWhenIdle([this] {
    // Cleared before the closes, so that a mailbox marked while they run can schedule a timer of
    // its own.
    finish_scheduled_ = false;
    FinishPendingCloses();
  });
}

bool TDataMain::InOperation() const { return TQDB::PassesRunning() > 0 || holds_ > 0; }

void TDataMain::RunWhenIdle(std::function<void()> action) { RunWhenIdleAfter(0, std::move(action)); }

// Waits through a chain of one-shot timers: the first after the given delay, then one every 10 ms
// until no operation runs. The action is moved from timer to timer, not copied.
void TDataMain::RunWhenIdleAfter(int milliseconds, std::function<void()> action) {
  std::weak_ptr<int> alive = alive_;
  CurrentEventLoop().SingleShot(milliseconds, [this, alive, action = std::move(action)]() mutable {
    if (alive.expired()) return;
    if (InOperation()) {
      RunWhenIdleAfter(kIdleRetryMilliseconds, std::move(action));
      return;
    }
    action();
  });
}

bool TDataMain::OpenCurrentMailbox(const std::string& path, bool* overtaken) {
  if (overtaken) *overtaken = false;
  CloseCurrentMailbox();
  // Read after the close, which raises the serial itself: a close at 4 makes it 5, and 5 must
  // still stand when the open returns. Any listing that opens or closes the current mailbox
  // meanwhile changes it.
  const uint64_t serial = current_serial_;
  TQDB* database = nullptr;
  if (!OpenMailbox(path, kCurrentMailboxOwner, database)) return false;
  if (serial != current_serial_) {
    // Another listing opened or closed the current mailbox during the open.
    ReleaseMailbox(database);
    if (overtaken) *overtaken = true;
    return false;
  }
  current_ = database;
  ++current_serial_;
  return true;
}

void TDataMain::CloseCurrentMailbox() {
  // Counted even without a current mailbox: a listing that is opening one
  // must learn that the user moved on.
  TQDB* closing = current_;
  // Forgotten before the release, so that window events during the close no longer find this
  // mailbox as the current one.
  ForgetCurrent();
  if (closing) ReleaseMailbox(closing, false);
}

std::string TDataMain::CurrentMailboxFile() const { return current_ ? MailboxPath(*current_) : std::string(); }

std::string TDataMain::MailboxPath(const TQDB& database) const {
  const cRefList::Entry* entry = open_.FindDatabase(&database);
  return entry ? entry->path : database.FileName();
}

bool TDataMain::IsCurrentMailbox(const TQDB& database) const {
  // Compares paths, not pointers, so a database that is not in the list also matches when its file
  // name equals the current path.
  return current_ && MailboxPath(database) == CurrentMailboxFile();
}

bool TDataMain::FetchMessage(TQDB& database, const std::string& key, int index, bool full, cTW3Message& message) {
  try {
    if (index == -1) {
      if (!database.FindKey(EngineKey(key))) return false;
    } else {
      database.SetItemIndex(index);
    }
    // The buffer is overwritten by the next fetch, so nothing may rely on its content afterwards.
    // ReadStoredMessage fills the caller's string instead.
    database.Get(fetch_buffer_);
    tw3m_LoadFromStream(fetch_buffer_, full, message);
    return true;
  } catch (const std::exception&) {
    ReportError("Error fetching item");
    return false;
  }
}

bool TDataMain::ReadStoredMessage(TQDB& database, const std::string& key, std::string& stored) {
  try {
    if (!database.FindKey(EngineKey(key))) return false;
    database.Get(stored);
    return true;
  } catch (const std::exception&) {
    ReportError("Error fetching item");
    return false;
  }
}

std::string TDataMain::MakeUniqueKey(TQDB& database, const std::string& prefix, const std::string& preferred) {
  // The key returned can be shorter than the one asked for, or a different one when that is taken,
  // so callers must go on with the returned key.
  if (!preferred.empty() && !database.FindKey(EngineKey(preferred))) return EngineKey(preferred);
  // A case-insensitive index answers FindKey without regard to case already;
  // otherwise the keys are compared in lower case here.
  bool index_ignores_case = !database.CaseSensitive();
  // Filled once before the loop, so that each attempt costs one set lookup and not a pass over all
  // keys.
  std::set<std::string> lowered_keys;
  if (!index_ignores_case) {
    std::vector<std::string> keys;
    database.GetKeyList(keys);
    for (const std::string& key : keys) lowered_keys.insert(Lowered(key));
  }
  std::uniform_int_distribution<int> spread(0, 24999);
  for (long attempt = 0;; ++attempt) {
    // In a mailbox of 100 messages a draw of 7 gives number 107 on the first attempt and 108 on
    // the second. The growing attempt lifts the whole range, so the loop cannot stay stuck among
    // taken numbers.
    std::string candidate = prefix + std::to_string(spread(KeyGenerator()) + database.Count() + attempt);
    bool taken = index_ignores_case ? database.FindKey(candidate) : lowered_keys.count(Lowered(candidate)) > 0;
    if (!taken) return candidate;
  }
}

bool TDataMain::AddMessage(TQDB& database, const cTW3Message& message, const std::string& preferred_key,
                           std::string& used_key, std::string* fingerprint) {
  try {
    std::string stored = tw3m_SaveToStream(message);
    // Computed from the very bytes that are added below, not from the message's fields.
    if (fingerprint) *fingerprint = StoredMessageFingerprint(stored);
    used_key = MakeUniqueKey(database, kMessageKeyPrefix, preferred_key);
    database.Add(used_key, stored);
  } catch (const std::exception& error) {
    ReportError(std::string("Error adding message key!") + kReportLineBreak + error.what());
    return false;
  }
  // The message is in the mailbox by now, so the tree and the view never hear of an addition that
  // failed.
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
    // FindKey also selects the item that Change then replaces, so nothing may move the position
    // between the two calls. Get and Delete depend on it in the same way.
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
    // The message keeps its key unless the target already holds it. Moving within one mailbox
    // therefore always gives the copy a new key, and the old one is deleted below.
    bool result = AddMessage(target, message, key, used_key);
    if (move) {
      // Deleted only after the add succeeded: a failed add leaves the message in the source, a
      // failed delete leaves it in both.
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
      // The target goes first: when these are the last uses and no operation runs, the new copy is
      // on disk before the source is rewritten without the message.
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
  if (database.Busy()) {
    ReportError(ErrorWhile(MailboxBusyText(MailboxPath(database)), "empty a mailbox."));
    return;
  }
  try {
    // Deleting from the end leaves the same empty mailbox without shifting
    // the whole index once per message.
    for (int remaining = database.Count(); remaining > 0; --remaining) {
      // The position comes from the live count, while `remaining` only limits the rounds: three
      // messages are deleted at positions 2, 1 and 0.
      database.SetItemIndex(database.Count() - 1);
      database.Delete();
    }
    database.CompressAll();
    if (tree_) {
      FolderNode* node = tree_->FindMailboxNode(MailboxPath(database));
      // Adjusting by the negated count brings the mark to zero: 5 unread are changed by -5.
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
  const std::string path = MailboxPath(database);
  if (!WriteMailboxesFirst(path)) return false;
  try {
    database.Flush();
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "writing the mailbox " + QuoteForReport(path) + "."));
    return false;
  }
  // Reached only after a successful write. After a failed one, the mailboxes that must wait for
  // this file keep their orders.
  ForgetWriteOrder(path);
  return true;
}

void TDataMain::WriteBefore(const std::string& first, const std::string& then) {
  // Stored under the mailbox that has to wait: a message filed from A into B gives A the list {B},
  // which is looked up when A is written. Recording the same pair again adds nothing.
  std::vector<std::string>& firsts = written_first_[ExpandPath(then)];
  std::string expanded = ExpandPath(first);
  if (std::find(firsts.begin(), firsts.end(), expanded) == firsts.end()) firsts.push_back(expanded);
}

bool TDataMain::WriteMailboxesFirst(const std::string& path) {
  auto found = written_first_.find(path);
  if (found == written_first_.end()) return true;
  // Taken out of the map while they are written, so a circle of orders
  // (a rule filing back into the mailbox it came from) cannot recurse.
  std::vector<std::string> firsts = std::move(found->second);
  // If A waits for B and B waits for A, flushing A turns to B, which turns back to A. A's list is
  // gone by then, so the files are written in the order A, B, A.
  written_first_.erase(found);
  for (const std::string& first : firsts) {
    // A mailbox that is listed as its own predecessor is skipped.
    cRefList::Entry* entry = first == path ? nullptr : open_.FindPath(first);
    if (!entry || !entry->data.database) continue;  // closed, so written back already
    if (!FlushMailbox(*entry->data.database)) {
      // The whole list goes back, including mailboxes already written in this round. Writing one
      // again only costs time, while a dropped order could lose a message in a crash.
      written_first_[path] = std::move(firsts);
      return false;
    }
  }
  return true;
}

// Clears both sides: what this mailbox waited for, and its name in the lists of others. A list
// left empty may stay in the map, as WriteMailboxesFirst then simply finds nothing to write.
void TDataMain::ForgetWriteOrder(const std::string& written_path) {
  written_first_.erase(written_path);
  for (auto& [then, firsts] : written_first_) std::erase(firsts, written_path);
}

void TDataMain::AskMailboxPassword(TQDB& sender, std::string& password) {
  std::string caption = DisplayNameOf(FileNameOf(MailboxPath(sender))) + " - password";
  std::string typed;
  // A cancelled prompt and an empty entry both clear the password. A longer entry is cut: of 300
  // bytes the first 255 are kept.
  if (CurrentPrompt().AskPassword(caption, kMailboxPasswordText, typed) && !typed.empty())
    password = typed.substr(0, 255);
  else
    password.clear();
}

bool TDataMain::IsBusy(const std::string& path) const {
  std::string expanded = ExpandPath(path);
  // Only a trailing slash makes the path a folder that covers all entries below it; without one,
  // the path must match exactly.
  bool is_folder = expanded.ends_with('/');
  return std::any_of(open_.Entries().begin(), open_.Entries().end(), [&](const auto& entry) {
    bool at_path = entry->path == expanded || (is_folder && entry->path.starts_with(expanded));
    return at_path && (entry->data.state != MailboxState::kOpen || entry->data.database->Busy());
  });
}

bool TDataMain::IsClosePending(const std::string& path) const {
  const cRefList::Entry* entry = open_.FindPath(ExpandPath(path));
  return entry && entry->data.state == MailboxState::kClosePending;
}

bool TDataMain::IsStillOpen(const TQDB* database, const std::string& path) const {
  const cRefList::Entry* entry = open_.FindDatabase(database);
  // The path is compared as well, because a freed database's address may be reused for another
  // mailbox opened later.
  return entry && entry->data.state == MailboxState::kOpen && entry->path == ExpandPath(path);
}

int TDataMain::UseCount(const std::string& path) const {
  for (const auto& entry : open_.Entries())
    if (entry->path == ExpandPath(path)) return entry->data.use_count;
  return 0;
}

bool TDataMain::IsOpenAt(const std::string& path) const {
  std::string expanded = ExpandPath(path);
  bool is_folder = expanded.ends_with('/');
  // Entries count in whatever state they are, even while opening or closing. SearchMailbox::Open
  // thus goes through OpenMailbox, which takes back a pending close or refuses, and does not read
  // a file that is being written.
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
  // Asks for a fresh listing, for changed or moved messages; an added one is passed to the view
  // directly by NotifyMessageAdded.
  if (view_ && IsCurrentMailbox(database)) view_->RelistRequested();
}

}  // namespace tw
