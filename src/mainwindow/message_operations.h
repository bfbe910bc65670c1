// The message commands of the main window that change the store: marking read
// or unread, moving and copying to another mailbox, erasing for good, and
// re-wrapping a body. Each works on the rows the user selected, given by key
// and unread state, and says which rows it handled so that the window can
// update its list and the unread marks. Errors are reported by TDataMain or
// here, with the commands' own wordings; nothing throws.
#pragma once

#include <string>
#include <vector>

#include "store/data_main.h"
#include "store/folder_tree.h"

namespace tw {

// A selected row, in list order.
struct SelectedRow {
  std::string key;
  bool unread = false;
};

struct MarkedRow {
  std::string key;
  int image = 0;  // the row's new image
};

// Sets IsRead of every selected message whose row shows the other state and
// whose stored flag differs, and stores it back (no re-listing).
std::vector<MarkedRow> MarkMessages(TDataMain& data, TQDB& mailbox, const std::vector<SelectedRow>& rows, bool read);

struct TransferOutcome {
  std::vector<std::string> keys;  // the rows handled, in list order
  int unread = 0;                 // how many of them were unread
};

// Transfers every selected message from `source` to `target` (kept under its
// key when the target does not hold it); the unread mark of the target's node
// follows through AddMessage.
TransferOutcome TransferRows(TDataMain& data, TQDB& source, TQDB& target, const std::vector<SelectedRow>& rows,
                             bool move);

// Opens the mailbox at `target_path` under `owner_tag`, transfers the rows
// there and releases it. Nothing happens when it cannot be opened.
TransferOutcome TransferRowsTo(TDataMain& data, TQDB& source, const std::string& target_path,
                               const std::string& owner_tag, const std::vector<SelectedRow>& rows, bool move);

// Erases the selected messages for good (as Delete does in the Trash).
TransferOutcome EraseRows(TDataMain& data, TQDB& mailbox, const std::vector<SelectedRow>& rows);

// Re-wraps the body of the message at `key` and stores it back; `message`
// receives the stored record. False when it could not be read or stored.
bool RewrapStoredMessage(TDataMain& data, TQDB& mailbox, const std::string& key, cTW3Message& message);

// The summary lines of the message at `key` (see SummaryLines). False, after
// a report, when it cannot be read.
bool MessageSummary(TDataMain& data, TQDB& mailbox, const std::string& key, bool raw_headers,
                    std::vector<std::string>& lines);

// A mailbox that messages may be copied, moved or dragged to while
// `shown_mailbox` is listed: any mailbox but that one; never a folder.
bool IsTransferTarget(const FolderNode* node, const std::string& shown_mailbox);

// Owner tags of the mailboxes the commands open.
inline constexpr const char* kDeleteOwner = "MainWnd_DeleteButton";
inline constexpr const char* kCopyDialogOwner = "ShowCopyMsgDlg";
inline constexpr const char* kDragDropOwner = "lstFoldersDrag&DropEvent";

}  // namespace tw
