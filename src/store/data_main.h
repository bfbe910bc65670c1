// TDataMain: the one mailbox service of the program, shared by every window
// and task. It opens mailbox files and shares each open mailbox among all who
// ask for it (counting them, closing the file when the last one lets go),
// knows which mailbox the main window lists (the current mailbox), and adds,
// changes, fetches, deletes, copies and moves single messages. It tells the
// main window about changes to the current mailbox through a
// MailboxViewListener and keeps the unread marks of the folder tree in step.
//
// Every operation catches its own failures, reports them through ReportError
// with its own wording and returns false; none throws. Pairs of OpenMailbox
// and ReleaseMailbox carry an owner tag naming the opener. Single-threaded:
// the user-interface thread only, no locks.
#pragma once

#include <string>

#include "qdb/qdb.h"
#include "store/mailbox_view_listener.h"
#include "store/open_mailbox_list.h"
#include "store/tw3_message.h"

namespace tw {

class FolderTree;

inline constexpr const char* kMessageKeyPrefix = "TW35Msg_";
inline constexpr const char* kCurrentMailboxOwner = "DataModule";

class TDataMain {
 public:
  TDataMain();
  // Releases every open mailbox, writing each back.
  ~TDataMain();
  TDataMain(const TDataMain&) = delete;
  TDataMain& operator=(const TDataMain&) = delete;

  // Neither is owned; either may be nullptr.
  void SetViewListener(MailboxViewListener* listener) { view_ = listener; }
  void SetFolderTree(FolderTree* tree) { tree_ = tree; }
  FolderTree* Tree() const { return tree_; }

  // Opens the mailbox file at `path` (created empty when missing), or shares
  // the one already open there. False (reported) when it cannot be opened.
  bool OpenMailbox(const std::string& path, const std::string& owner_tag, TQDB*& database);
  // Lets go of one use; the last one (or `force`) writes the file back,
  // closes it and sets `database` to nullptr.
  bool ReleaseMailbox(TQDB*& database, bool force = false);
  void ReleaseAllMailboxes();

  bool OpenCurrentMailbox(const std::string& path);
  void CloseCurrentMailbox();
  TQDB* CurrentMailbox() const { return current_; }
  // The current mailbox's path, or "".
  std::string CurrentMailboxFile() const;
  // The path a database was opened under (its expanded path), else its FileName.
  std::string MailboxPath(const TQDB& database) const;
  bool IsCurrentMailbox(const TQDB& database) const;

  // With `index` -1 finds `key` (false, unreported, when it is not there);
  // otherwise reads the item at that position in key order.
  bool FetchMessage(TQDB& database, const std::string& key, int index, bool full, cTW3Message& message);
  // `preferred` when the mailbox does not hold it, else a free `prefix`+number.
  std::string MakeUniqueKey(TQDB& database, const std::string& prefix, const std::string& preferred);
  bool AddMessage(TQDB& database, const cTW3Message& message, const std::string& preferred_key,
                  std::string& used_key);
  bool ModifyMessage(TQDB& database, const std::string& key, bool refresh_view, const cTW3Message& message);
  // False, unreported, when the key is not there.
  bool DeleteMessage(TQDB& database, const std::string& key);
  bool TransferMessage(TQDB& source, TQDB& target, bool refresh_view, bool move, const std::string& key);
  // Opens both mailboxes for the one transfer. True unless an error was raised
  // inside: a mailbox that cannot be opened or a missing key is not one.
  bool MoveSingleMessage(const std::string& source_path, const std::string& target_path, bool move,
                         const std::string& key);
  // Deletes every message, compresses the file and clears the unread mark.
  void EmptyMailbox(TQDB& database);
  // Writes an open mailbox's file now, without closing it.
  bool FlushMailbox(TQDB& database);
  // The engine's password handler: asks through the prompt interface.
  void AskMailboxPassword(TQDB& sender, std::string& password);

  // For the command-line tool and tests.
  int UseCount(const std::string& path) const;
  size_t OpenMailboxCount() const { return open_.Size(); }
  // True when a mailbox at `path`, or below it when it is a folder ending in
  // '/', is open.
  bool IsOpenAt(const std::string& path) const;

 private:
  void NotifyMessageAdded(TQDB& database, const std::string& key, const cTW3Message& message);
  void RequestRelist(TQDB& database);

  cRefList open_;
  TQDB* current_ = nullptr;
  MailboxViewListener* view_ = nullptr;
  FolderTree* tree_ = nullptr;
  // Kept between fetches: listing a mailbox reads every item through it.
  std::string fetch_buffer_;
};

inline constexpr const char* kMailboxPasswordTitle = "Password-protected folder";
inline constexpr const char* kMailboxPasswordText =
    "This folder is protected by a password which you need to enter now to access it";

}  // namespace tw
