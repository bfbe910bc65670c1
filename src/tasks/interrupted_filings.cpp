#include "tasks/interrupted_filings.h"

#include <exception>
#include <tuple>

#include "app/error_report.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "rules/after_send_filing.h"
#include "rules/outgoing_rules.h"
#include "store/message_stored_form.h"
#include "tasks/filing_holds.h"
#include "tasks/sent_journal.h"

namespace tw {
namespace {

constexpr const char* kOwnerTag = "InterruptedFilings";

enum class EntryOutcome {
  kFiled,       // filed now
  kSettled,     // nothing to do: gone from its mailbox, or changed since it went out
  kUnresolved,  // its mailbox could not be read: the journal stays for next time
};

// Two records of one message: the same texts, date, flags and lines. A
// filing stores the message afresh, so its stored bytes differ (a new
// section boundary) while all of this stays.
bool SameMessage(const cTW3Message& a, const cTW3Message& b) {
  auto fields = [](const cTW3Message& m) {
    return std::tie(m.Subject, m.From, m.FromName, m.FromAddress, m.ReplyTo, m.SendTo, m.CC, m.BCC, m.MessageID,
                    m.Account, m.ContentType, m.Sender, m.DateTime, m.IsHTML, m.IsRead, m.HasAttachments, m.Body,
                    m.Headers, m.Attachments, m.HtmlAlternative);
  };
  return fields(a) == fields(b);
}

bool IsStoredFormOf(const std::string& stored, const cTW3Message& message) {
  cTW3Message held;
  try {
    tw3m_LoadFromStream(stored, true, held);
  } catch (const StoredMessageError&) {
    return false;  // a damaged record is not the message that went out
  }
  return SameMessage(held, message);
}

bool HoldsUnder(TDataMain& data_main, TQDB& mailbox, const std::string& key, const cTW3Message& message) {
  std::string stored;
  return data_main.ReadStoredMessage(mailbox, key, stored) && IsStoredFormOf(stored, message);
}

// True when a filing of `message` (sent under `key`) reached one of its
// destinations already: the program stopped after that mailbox was written
// and before the journal said so. A filing keeps the key when it is free,
// so the whole mailbox is searched only when another message has it.
bool AlreadyFiled(TDataMain& data_main, FilingHolds& holds, const cTW3Message& message, const std::string& key) {
  for (const std::string& destination : AfterSendDestinations()) {
    if (!FileExists(destination)) continue;
    TQDB* mailbox = holds.Hold(destination);
    std::string stored;
    if (!mailbox || !data_main.ReadStoredMessage(*mailbox, key, stored)) continue;
    if (IsStoredFormOf(stored, message)) return true;
    std::vector<std::string> keys;
    mailbox->GetKeyList(keys);
    for (const std::string& other : keys)
      if (HoldsUnder(data_main, *mailbox, other, message)) return true;
  }
  return false;
}

// Files one journalled message if it is still where it was sent from,
// unchanged, and not yet where it goes.
EntryOutcome CompleteEntry(TDataMain& data_main, FilingHolds& holds, const SentJournalEntry& entry,
                           bool destinations_written) {
  // A mailbox deleted since holds nothing to file (and is not made again).
  if (!FileExists(entry.mailbox_path)) return EntryOutcome::kSettled;
  TQDB* mailbox = holds.Hold(entry.mailbox_path);
  if (!mailbox) return EntryOutcome::kUnresolved;
  std::string stored;
  // Gone: its mailbox was written after it left. Changed: not the message
  // that went out, so it is left to be sent.
  if (!data_main.ReadStoredMessage(*mailbox, entry.key, stored)) return EntryOutcome::kSettled;
  if (StoredMessageFingerprint(stored) != entry.fingerprint) return EntryOutcome::kSettled;
  if (destinations_written) {
    data_main.DeleteMessage(*mailbox, entry.key);
    holds.Filed(entry.mailbox_path, {});
    return EntryOutcome::kFiled;
  }
  cTW3Message message;
  tw3m_LoadFromStream(stored, true, message);
  if (AlreadyFiled(data_main, holds, message, entry.key)) {
    data_main.DeleteMessage(*mailbox, entry.key);
    holds.Filed(entry.mailbox_path, {});
    return EntryOutcome::kFiled;
  }
  return holds.FileAfterSend(message, entry.mailbox_path, entry.key) ? EntryOutcome::kFiled
                                                                     : EntryOutcome::kUnresolved;
}

int CompleteJournal(TDataMain& data_main, const std::string& folder, const std::string& path) {
  // Its task holds the lock while it lives.
  FileHandle lock;
  if (!lock.Open(path, FileHandle::Mode::kRead) || !lock.TryLockExclusive()) return 0;
  SentJournalContents contents;
  if (!ReadSentJournal(path, folder, contents)) return 0;
  LoadOutgoingRules();
  int completed = 0;
  bool unresolved = false;
  FilingHolds holds(data_main, kOwnerTag);
  for (const SentJournalEntry& entry : contents.entries) {
    EntryOutcome outcome = EntryOutcome::kUnresolved;
    try {
      outcome = CompleteEntry(data_main, holds, entry, contents.destinations_written);
    } catch (const std::exception& error) {
      ReportError(ErrorWhile(ExceptionText(error), "filing " + QuoteForReport(entry.key) + " of " +
                                                       QuoteForReport(entry.mailbox_path) +
                                                       ", sent before Tidewing stopped."));
    }
    if (outcome == EntryOutcome::kFiled) ++completed;
    unresolved = unresolved || outcome == EntryOutcome::kUnresolved;
  }
  bool written = holds.WriteDestinations();
  written = holds.WriteSourcesAndRelease() && written;
  if (written && !unresolved) RemoveFile(path);
  return completed;
}

}  // namespace

int CompleteInterruptedFilings(TDataMain& data_main, const std::string& mail_folder) {
  // Inside another operation's wait a mailbox may not be written at once:
  // the next sending completes them instead.
  if (data_main.InOperation()) return 0;
  if (mail_folder.empty() || !DirectoryExists(mail_folder)) return 0;
  const std::string folder = WithTrailingSlash(ExpandPath(mail_folder));
  int completed = 0;
  for (const std::string& name : ListDirectory(folder))
    if (IsSentJournalName(name)) completed += CompleteJournal(data_main, folder, folder + name);
  return completed;
}

}  // namespace tw
