/*
 * Saves a composition window's message and moves it towards sending, with cSaveInfo carrying its
 * place from step to step. SaveComposition checks the fields, builds the record and adds or
 * replaces it; MoveIntoUnsent needs that stored place and updates it when the message changes
 * mailbox. SendNow runs both before DoSendMessage, SendLater ends with the move, and ConfirmClose
 * only saves. Each mailbox opened here is released before its function returns.
 */
#include "compose/composition_record.h"

#include <set>

#include "app/error_report.h"
#include "app/user_prompt.h"
#include "platform/file_system.h"
#include "rules/mailbox_paths.h"
#include "tasks/send_mail_support.h"

namespace tw {
namespace {

bool SamePath(const std::string& a, const std::string& b) { return ExpandPath(a) == ExpandPath(b); }

// Replaces the stored message under its key; a message that has gone from
// its mailbox meanwhile (deleted from the list while the window was open) is
// stored again there under a new key rather than lost.
bool StoreIn(TDataMain& data, TQDB& mailbox, const cTW3Message& record, cSaveInfo& save_info) {
  cTW3Message stored;
  // The fetch only tests that the key still exists; what it reads into `stored` is not used.
  if (save_info.stored && data.FetchMessage(mailbox, save_info.key, -1, false, stored))
    return data.ModifyMessage(mailbox, save_info.key, true, record);
  std::string key;
  if (!data.AddMessage(mailbox, record, "", key)) return false;
  save_info.key = key;
  save_info.stored = true;
  return true;
}

}  // namespace

std::string UnsentMailboxPath() { return FullMailboxPath(kUnsentMailbox); }
std::string UnfinishedMailboxPath() { return FullMailboxPath(SpecialMailboxFileName(SpecialMailbox::kUnfinished)); }

std::string MissingAttachment(const std::vector<std::string>& attachments) {
  // A folder at the path counts as missing too, since it cannot be attached as a file.
  for (const std::string& path : attachments)
    if (!FileExists(path) || DirectoryExists(path)) return path;
  return "";
}

std::string MissingAttachmentText(const std::string& path) {
  return "The attached file " + path + " no longer exists; the message was not saved.";
}

bool SaveComposition(TDataMain& data, const ComposedFields& fields, SaveKind kind, cSaveInfo& save_info) {
  // Asked for both save kinds, so answering Yes to the close confirmation with an empty To brings
  // up this second question.
  if (fields.to.empty() &&
      CurrentPrompt().AskWarningYesNo(kNoDestinationCaption, kNoDestinationText) != PromptAnswer::kYes)
    return false;
  if (std::string missing = MissingAttachment(fields.attachments); !missing.empty()) {
    ReportError(MissingAttachmentText(missing));
    return false;
  }
  // The work is done on a copy, so a failed save leaves the caller's save state as it was.
  cSaveInfo target = save_info;
  // `kind` matters only for a first save. A draft already stored in Unfinished and now saved for
  // sending is replaced there, and MoveIntoUnsent has to carry it over afterwards.
  if (!target.stored) {
    target.mailbox_path = kind == SaveKind::kForSending ? UnsentMailboxPath() : UnfinishedMailboxPath();
    target.key.clear();
  }
  TQDB* mailbox = nullptr;
  if (!data.OpenMailbox(target.mailbox_path, kComposeOwnerTag, mailbox)) return false;
  // Written through at once: a saved message must survive a crash of the
  // program even while the main window keeps the mailbox open.
  bool saved = StoreIn(data, *mailbox, BuildComposedMessage(fields), target) && data.FlushMailbox(*mailbox);
  data.ReleaseMailbox(mailbox);
  if (saved) save_info = target;
  return saved;
}

bool MoveIntoUnsent(TDataMain& data, cSaveInfo& save_info) {
  const std::string unsent = UnsentMailboxPath();
  if (!save_info.stored) return false;
  // Both paths are expanded before comparing, so two spellings that expand to the same path count
  // as the same mailbox.
  if (SamePath(save_info.mailbox_path, unsent)) return true;
  TQDB* source = nullptr;
  TQDB* target = nullptr;
  if (!data.OpenMailbox(save_info.mailbox_path, kComposeOwnerTag, source)) return false;
  bool moved = false;
  if (data.OpenMailbox(unsent, kComposeOwnerTag, target)) {
    // The key is kept unless Unsent already uses it; then the store picks a
    // new one, found as the key Unsent did not hold before.
    std::vector<std::string> keys_before;
    target->GetKeyList(keys_before);
    std::string key;
    if (data.TransferMessage(*source, *target, true, true, save_info.key)) {
      std::vector<std::string> keys_after;
      target->GetKeyList(keys_after);
      std::set<std::string> before(keys_before.begin(), keys_before.end());
      // With keys A and B before and A, B and C after, C is the moved message. If the transfer
      // fails, `key` stays empty and the move counts as failed.
      for (const std::string& each : keys_after)
        if (!before.count(each)) key = each;
    }
    // Unsent is flushed first, so the message is written in its new place before the change to the
    // old mailbox is.
    moved = !key.empty() && data.FlushMailbox(*target) && data.FlushMailbox(*source);
    if (moved) save_info = cSaveInfo{true, unsent, key};
    data.ReleaseMailbox(target);
  }
  data.ReleaseMailbox(source);
  if (!moved)
    ReportError("The message could not be moved into Unsent; it stays saved in " + save_info.mailbox_path + ".");
  return moved;
}

SendNowOutcome SendNow(TDataMain& data, SendTaskRegistry& registry, const ComposedFields& fields,
                       cSaveInfo& save_info, const std::function<void()>& hide_window) {
  if (!SaveComposition(data, fields, SaveKind::kForSending, save_info)) return SendNowOutcome::kNotSaved;
  // Hidden only after the save succeeded, because a refused or failed save must leave the window
  // open for the user.
  if (hide_window) hide_window();
  if (!MoveIntoUnsent(data, save_info)) return SendNowOutcome::kNotMoved;
  // The move has updated `save_info`, so this path and key are the ones in Unsent, even when the
  // key had to change.
  return DoSendMessage(registry, save_info.mailbox_path, save_info.key) ? SendNowOutcome::kQueued
                                                                         : SendNowOutcome::kNotQueued;
}

bool SendLater(TDataMain& data, const ComposedFields& fields, cSaveInfo& save_info) {
  if (!SaveComposition(data, fields, SaveKind::kForSending, save_info)) return false;
  // The result is ignored on purpose: the message is already saved, and a failed transfer has been
  // reported.
  MoveIntoUnsent(data, save_info);
  return true;
}

bool ConfirmClose(TDataMain& data, const ComposedFields& fields, bool modified, cSaveInfo& save_info) {
  if (!modified) return true;
  switch (CurrentPrompt().AskYesNo(kCloseConfirmationCaption, kCloseConfirmationText, true)) {
    case PromptAnswer::kYes: return SaveComposition(data, fields, SaveKind::kForLater, save_info);
    case PromptAnswer::kNo: return true;
    case PromptAnswer::kCancel: return false;
  }
  return false;
}

}  // namespace tw
