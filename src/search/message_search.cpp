#include "search/message_search.h"

#include <exception>

#include "app/error_report.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "store/message_stored_form.h"
#include "store/readable_messages.h"
#include "store/special_mailboxes.h"

namespace tw {

namespace {

// The entry's extension (from its last '.'), or "" without one.
std::string ExtensionOf(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

MessageSearch::MessageSearch(TDataMain& data, const FolderTree& tree, const FindCriteria& criteria,
                             const std::string& start)
    : data_(data), tree_(tree), matcher_(criteria), mailbox_(data) {
  if (start.ends_with('/'))
    PushDirectory(start);
  else
    single_mailbox_ = start;
  if (!criteria.CanSearch()) done_ = true;
}

MessageSearch::~MessageSearch() { mailbox_.Close(); }

void MessageSearch::PushDirectory(const std::string& path) {
  if (!DirectoryExists(path)) {
    ReportError(ErrorWhile("The folder does not exist or cannot be read",
                           "scanning the folder " + QuoteForReport(path)));
    return;
  }
  directories_.push_back({path, ListDirectory(path), 0});
}

bool MessageSearch::OpenNextMailbox() {
  if (!single_mailbox_.empty()) {
    std::string path = std::move(single_mailbox_);
    single_mailbox_.clear();
    return StartMailbox(path) || OpenNextMailbox();
  }
  while (!directories_.empty() && !stopped_) {
    DirectoryCursor& cursor = directories_.back();
    if (cursor.next >= cursor.names.size()) {
      directories_.pop_back();
      continue;
    }
    const std::string name = cursor.names[cursor.next++];
    const std::string path = cursor.path + name;
    if (name == "." || name == "..") continue;
    if (DirectoryExists(path)) {
      // Exactly ".FLD": a directory named "x.fld" is no folder of the tree.
      if (ExtensionOf(name) == kFolderExtension) PushDirectory(path + "/");
    } else if (LowerCase(ExtensionOf(name)) == kMailboxExtension) {
      if (StartMailbox(path)) return true;
    }
  }
  return false;
}

bool MessageSearch::StartMailbox(const std::string& path) {
  // Only what the folder tree shows is searched; its node names the rows.
  const FolderNode* node = tree_.FindMailboxNode(path);
  if (!node || !FileExists(path)) return false;
  mailbox_path_ = path;
  mailbox_caption_ = node->caption;
  mailbox_image_ = node->image;
  keys_.clear();
  next_key_ = 0;
  unreadable_keys_.clear();
  first_unreadable_error_.clear();
  try {
    mailbox_.Open(path);
    // Keys, not positions: a window may add or delete messages between steps.
    if (!stopped_) mailbox_.Database().GetKeyList(keys_);
  } catch (const std::exception& error) {
    ReportMailboxError(error.what());
    mailbox_.Close();
    return false;
  }
  ++mailboxes_searched_;
  return true;
}

void MessageSearch::SearchNextMessage() {
  const std::string& key = keys_[next_key_++];
  TQDB& database = mailbox_.Database();
  try {
    if (!database.FindKey(key)) return;  // deleted since the keys were taken
    database.Get(stored_);
  } catch (const EQDBError& error) {
    // One damaged item must not hide the rest of the mailbox.
    if (first_unreadable_error_.empty()) first_unreadable_error_ = error.what();
    unreadable_keys_.push_back(key);
    return;
  }
  try {
    tw3m_LoadFromStream(stored_, matcher_.Criteria().body, message_);
  } catch (const StoredMessageError& error) {
    if (first_unreadable_error_.empty()) first_unreadable_error_ = error.what();
    unreadable_keys_.push_back(key);
    return;
  }
  ++messages_searched_;
  if (!matcher_.Matches(message_)) return;
  ++messages_found_;
  batch_.push_back({mailbox_path_, mailbox_caption_, mailbox_image_, key, message_.Subject, message_.FromName,
                    message_.DateTime});
}

void MessageSearch::FinishMailbox() {
  mailbox_.Close();
  if (!unreadable_keys_.empty()) {
    UnreadableMessages unreadable{unreadable_keys_, first_unreadable_error_};
    ReportError(UnreadableMessagesReport(mailbox_path_, unreadable));
  }
  keys_.clear();
  unreadable_keys_.clear();
}

void MessageSearch::ReportMailboxError(const std::string& error_text) {
  ReportError(ErrorWhile(error_text, "scanning the mailbox " + QuoteForReport(mailbox_path_)));
}

bool MessageSearch::Step(int message_budget) {
  if (done_ || in_step_) return !done_;
  in_step_ = true;
  try {
    for (int used = 0; used < message_budget && !stopped_;) {
      if (!mailbox_.IsOpen()) {
        if (!OpenNextMailbox()) {
          done_ = true;
          break;
        }
        ++used;
        continue;
      }
      if (next_key_ >= keys_.size()) {
        FinishMailbox();
        continue;
      }
      SearchNextMessage();
      ++used;
    }
  } catch (const std::exception& error) {
    // The engine failed outside one item (its file went away): this mailbox
    // ends here, the search goes on with the next one.
    ReportMailboxError(error.what());
    FinishMailbox();
  }
  in_step_ = false;
  if (stopped_) {
    mailbox_.Close();
    directories_.clear();
    done_ = true;
  }
  if (!batch_.empty()) {
    std::vector<FoundMessage> batch;
    batch.swap(batch_);
    if (on_batch_) on_batch_(batch);
  }
  return !done_;
}

void MessageSearch::RunToEnd() {
  while (Step(1000)) {
  }
}

void MessageSearch::Stop() {
  stopped_ = true;
  // A step on the stack (waiting inside the engine) finishes the stop itself.
  if (in_step_) return;
  mailbox_.Close();
  directories_.clear();
  done_ = true;
}

}  // namespace tw
