/*
 * Runs the main window's commands on stored messages through TDataMain. The loops take rows one at
 * a time and record a row only after its store call succeeds, so a failure skips that row and the
 * rest still go on. Marking and re-wrapping fetch a record, change one field and store it back
 * under the same key.
 */
#include "mainwindow/message_operations.h"

#include "app/error_report.h"
#include "mainwindow/message_row.h"
#include "mainwindow/message_summary.h"
#include "mainwindow/rewrap.h"

namespace tw {

bool IsTransferTarget(const FolderNode* node, const std::string& shown_mailbox) {
  // The null test must come first, as the later ones read the node. A path that differs from the
  // shown one only in case counts as the same mailbox.
  return node != nullptr && node->IsMailbox() && !EqualWithoutCase(node->info.path, shown_mailbox);
}

std::vector<MarkedRow> MarkMessages(TDataMain& data, TQDB& mailbox, const std::vector<SelectedRow>& rows, bool read) {
  std::vector<MarkedRow> marked;
  for (const SelectedRow& row : rows) {
    // An unread row (true) being marked read (true) goes on; an unread row being marked unread
    // (true against false) is skipped without a fetch.
    if (row.unread != read) continue;  // the row already shows the wanted state
    cTW3Message message;
    if (!data.FetchMessage(mailbox, row.key, -1, true, message)) continue;
    // The row may lag behind the store, so the fetched flag decides; a message already in the
    // wanted state is neither written nor returned.
    if (message.IsRead == read) continue;
    message.IsRead = read;
    if (!data.ModifyMessage(mailbox, row.key, false, message)) continue;
    marked.push_back(MarkedRow{row.key, RowImageFor(read, message.IsHTML)});
  }
  return marked;
}

TransferOutcome TransferRows(TDataMain& data, TQDB& source, TQDB& target, const std::vector<SelectedRow>& rows,
                             bool move) {
  TransferOutcome outcome;
  for (const SelectedRow& row : rows) {
    if (!data.TransferMessage(source, target, false, move, row.key)) continue;
    outcome.keys.push_back(row.key);
    if (row.unread) ++outcome.unread;
  }
  return outcome;
}

TransferOutcome TransferRowsTo(TDataMain& data, TQDB& source, const std::string& target_path,
                               const std::string& owner_tag, const std::vector<SelectedRow>& rows, bool move) {
  TQDB* target = nullptr;
  if (!data.OpenMailbox(target_path, owner_tag, target) || target == nullptr) return TransferOutcome{};
  TransferOutcome outcome = TransferRows(data, source, *target, rows, move);
  // Released only after the last transfer, because TransferRows works on the mailbox by reference.
  data.ReleaseMailbox(target);
  return outcome;
}

TransferOutcome EraseRows(TDataMain& data, TQDB& mailbox, const std::vector<SelectedRow>& rows) {
  TransferOutcome outcome;
  for (const SelectedRow& row : rows) {
    if (!data.DeleteMessage(mailbox, row.key)) continue;
    outcome.keys.push_back(row.key);
    if (row.unread) ++outcome.unread;
  }
  return outcome;
}

bool RewrapStoredMessage(TDataMain& data, TQDB& mailbox, const std::string& key, cTW3Message& message) {
  if (!data.FetchMessage(mailbox, key, -1, true, message)) return false;
  // Changed in place before storing, so when ModifyMessage fails the caller's copy holds the new
  // wrapping although false is returned.
  message.Body = RewrapBody(message.Body);
  return data.ModifyMessage(mailbox, key, false, message);
}

bool MessageSummary(TDataMain& data, TQDB& mailbox, const std::string& key, bool raw_headers,
                    std::vector<std::string>& lines) {
  cTW3Message message;
  if (!data.FetchMessage(mailbox, key, -1, true, message)) {
    ReportError(ErrorWhile("Message " + key + " could not be read", "producing a message summary."));
    return false;
  }
  lines = SummaryLines(message, raw_headers);
  return true;
}

}  // namespace tw
