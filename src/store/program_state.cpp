#include "store/program_state.h"

#include "app/error_report.h"
#include "app/options.h"
#include "store/folder_commands.h"
#include "store/readable_messages.h"

namespace tw {
namespace {

constexpr const char* kOfflineSection = "Offline";
constexpr const char* kOfflineKey = "WorkOfflineValue";

}  // namespace

ProgramState::ProgramState(TDataMain& data) : data_(data) { data_.SetFolderTree(&tree_); }

ProgramState::~ProgramState() {
  if (data_.Tree() == &tree_) data_.SetFolderTree(nullptr);
}

void ProgramState::BuildFolderTree() { tree_.BuildFolderTree(); }

void ProgramState::ReadOfflineFlag() {
  bool stored = OptionsFile().ReadBool(kOfflineSection, kOfflineKey, false);
  bool changed = stored != offline_;
  offline_ = stored;
  if (changed) offline_listeners_.Notify(offline_);
}

void ProgramState::SetOffline(bool offline) {
  bool changed = offline != offline_;
  offline_ = offline;
  IniFile options = OptionsFile();
  options.WriteBool(kOfflineSection, kOfflineKey, offline_);
  if (changed) offline_listeners_.Notify(offline_);
}

void ProgramState::SetUnreadCount(const std::string& path, int unread) {
  if (FolderNode* node = tree_.FindMailboxNode(path)) tree_.AdjustUnread(node, unread - node->info.unread);
}

int ProgramState::RecountUnread(TQDB& mailbox) {
  std::string path = data_.MailboxPath(mailbox);
  int unread = 0;
  try {
    ReadEveryMessage(mailbox, false, [&unread](const std::string&, const cTW3Message& message) {
      if (!message.IsRead) ++unread;
    });
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "counting the unread messages of the mailbox " + QuoteForReport(path) + "."));
    return -1;
  }
  SetUnreadCount(path, unread);
  return unread;
}

ProgramState::ShutdownResult ProgramState::Shutdown(const ShutdownSteps& steps, std::function<void()> retry) {
  if (shut_down_) return ShutdownResult::kAlreadyDone;
  if (data_.InOperation()) {
    // Asked from inside a running operation's wait: releasing now would free
    // the mailboxes it works on.
    if (!retry_queued_ && retry) {
      retry_queued_ = true;
      data_.RunWhenIdle([this, alive = std::weak_ptr<int>(alive_), retry = std::move(retry)] {
        if (alive.expired()) return;
        retry_queued_ = false;
        retry();
      });
    }
    return ShutdownResult::kDeferred;
  }
  if (steps.before_mailboxes_close) steps.before_mailboxes_close();
  data_.CloseCurrentMailbox();
  data_.ReleaseAllMailboxes();
  tree_.SaveBoldedFolders();
  if (steps.after_bolded_folders) steps.after_bolded_folders();
  if (OptionsFile().ReadBool("Options", "EmptyTrashOnQuit", false)) FolderCommands(tree_, data_).EmptyTrash(false);
  shut_down_ = true;
  return ShutdownResult::kDone;
}

}  // namespace tw
