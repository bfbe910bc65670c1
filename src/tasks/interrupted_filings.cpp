#include "tasks/interrupted_filings.h"

#include <exception>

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

// Files one journalled message if it is still where it was sent from,
// unchanged; true when it did.
bool CompleteEntry(TDataMain& data_main, FilingHolds& holds, const SentJournalEntry& entry,
                   bool destinations_written, const std::vector<std::string>& destinations) {
  TQDB* mailbox = holds.Hold(entry.mailbox_path);
  std::string stored;
  // Gone: its mailbox was written after it left. Changed: not the message
  // that went out, so it is left to be sent.
  if (!mailbox || !data_main.ReadStoredMessage(*mailbox, entry.key, stored)) return false;
  if (StoredMessageFingerprint(stored) != entry.fingerprint) return false;
  if (destinations_written) {
    data_main.DeleteMessage(*mailbox, entry.key);
    holds.Filed(entry.mailbox_path, {});
    return true;
  }
  cTW3Message message;
  tw3m_LoadFromStream(stored, true, message);
  holds.Hold(destinations.front());
  ProcessMessagesAfterSend(data_main, message, entry.mailbox_path, entry.key);
  holds.Filed(entry.mailbox_path, destinations);
  return true;
}

int CompleteJournal(TDataMain& data_main, const std::string& folder, const std::string& path) {
  // Its task holds the lock while it lives.
  FileHandle lock;
  if (!lock.Open(path, FileHandle::Mode::kRead) || !lock.TryLockExclusive()) return 0;
  SentJournalContents contents;
  if (!ReadSentJournal(path, folder, contents)) return 0;
  LoadOutgoingRules();
  const std::vector<std::string> destinations = AfterSendDestinations();
  int completed = 0;
  FilingHolds holds(data_main, kOwnerTag);
  for (const SentJournalEntry& entry : contents.entries) {
    try {
      if (CompleteEntry(data_main, holds, entry, contents.destinations_written, destinations)) ++completed;
    } catch (const std::exception& error) {
      ReportError(ErrorWhile(ExceptionText(error), "filing " + QuoteForReport(entry.key) + " of " +
                                                       QuoteForReport(entry.mailbox_path) +
                                                       ", sent before Tidewing stopped."));
    }
  }
  bool written = holds.WriteDestinations();
  written = holds.WriteSourcesAndRelease() && written;
  if (written) RemoveFile(path);
  return completed;
}

}  // namespace

int CompleteInterruptedFilings(TDataMain& data_main, const std::string& mail_folder) {
  if (mail_folder.empty() || !DirectoryExists(mail_folder)) return 0;
  const std::string folder = WithTrailingSlash(ExpandPath(mail_folder));
  int completed = 0;
  for (const std::string& name : ListDirectory(folder))
    if (IsSentJournalName(name)) completed += CompleteJournal(data_main, folder, folder + name);
  return completed;
}

}  // namespace tw
