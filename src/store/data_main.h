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
//
// Mailboxes in use during waits: long engine passes run window events, so a
// click may release a mailbox that a pass (or a caller further up the stack)
// still uses. While any operation runs (InOperation), the last release of a
// mailbox only marks it to close; it closes from the event loop once no
// operation runs, and an OpenMailbox of its path meanwhile takes it back.
// Nothing is freed under a running operation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <string>

#include "qdb/qdb.h"
#include "store/mailbox_view_listener.h"
#include "store/open_mailbox_list.h"
#include "store/tw3_message.h"

namespace tw {

class FolderTree;

inline constexpr const char* kMessageKeyPrefix = "TW35Msg_";
inline constexpr const char* kCurrentMailboxOwner = "DataModule";

// The report for a command refused because its mailbox is busy.
std::string MailboxBusyText(const std::string& path);

class TDataMain {
 public:
  // Counts as a running operation for its lifetime: for work that holds
  // mailboxes while it waits elsewhere (a task waiting for its server).
  class BusyHold {
   public:
    explicit BusyHold(TDataMain& data) : data_(data) { ++data_.holds_; }
    ~BusyHold() { --data_.holds_; }
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

   private:
    TDataMain& data_;
  };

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
  // closes it and sets `database` to nullptr. While an operation runs the
  // close waits for it (see above).
  bool ReleaseMailbox(TQDB*& database, bool force = false);
  // Every mailbox, forced; those a running operation uses close after it.
  void ReleaseAllMailboxes();

  // False when the mailbox cannot be opened, or when another listing took
  // over while it was being opened (`overtaken`, nothing reported).
  bool OpenCurrentMailbox(const std::string& path, bool* overtaken = nullptr);
  void CloseCurrentMailbox();
  // Changes whenever the current mailbox is opened, closed or replaced, so a
  // caller can tell after a wait that somebody else took over the list.
  uint64_t CurrentMailboxSerial() const { return current_serial_; }
  TQDB* CurrentMailbox() const { return current_; }
  // The current mailbox's path, or "".
  std::string CurrentMailboxFile() const;
  // The path a database was opened under (its expanded path), else its FileName.
  std::string MailboxPath(const TQDB& database) const;
  bool IsCurrentMailbox(const TQDB& database) const;

  // With `index` -1 finds `key` (false, unreported, when it is not there);
  // otherwise reads the item at that position in key order.
  bool FetchMessage(TQDB& database, const std::string& key, int index, bool full, cTW3Message& message);
  // The message's record as stored, for a fingerprint of exactly what was
  // read; false when the key is not there (unreported) or the record cannot
  // be read (reported).
  bool ReadStoredMessage(TQDB& database, const std::string& key, std::string& stored);
  // `preferred` when the mailbox does not hold it, else a free `prefix`+number.
  std::string MakeUniqueKey(TQDB& database, const std::string& prefix, const std::string& preferred);
  bool AddMessage(TQDB& database, const cTW3Message& message, const std::string& preferred_key,
                  std::string& used_key, std::string* fingerprint = nullptr);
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
  // Writes an open mailbox's file now, without closing it. Mailboxes that
  // must reach the disk first (WriteBefore) are written before it; when one
  // of them cannot be, this one is not written either.
  bool FlushMailbox(TQDB& database);
  // Records that the open mailbox at `first` must be on disk before the one
  // at `then` is written: a message filed into `first` was taken out of
  // `then`, and writing `then` alone would lose it in a crash. Forgotten once
  // `first` has been written.
  void WriteBefore(const std::string& first, const std::string& then);
  // The engine's password handler: asks through the prompt interface.
  void AskMailboxPassword(TQDB& sender, std::string& password);

  // True while `database` is still open at `path` (a holder that kept the
  // pointer can tell that a forced release closed it under them).
  bool IsStillOpen(const TQDB* database, const std::string& path) const;
  // For the command-line tool and tests.
  int UseCount(const std::string& path) const;
  size_t OpenMailboxCount() const { return open_.Size(); }
  // True when a mailbox at `path`, or below it when it is a folder ending in
  // '/', is open.
  bool IsOpenAt(const std::string& path) const;

  // True while an engine pass runs anywhere (the stack is inside a wait that
  // runs window events) or a BusyHold lives.
  bool InOperation() const;
  // True when a mailbox at `path` (or below a folder ending in '/') is being
  // opened or written back, waits to close, or is inside a pass.
  bool IsBusy(const std::string& path) const;
  bool IsClosePending(const std::string& path) const;
  // Runs `action` from the event loop once no operation runs.
  void RunWhenIdle(std::function<void()> action);
  // Closes the mailboxes that wait to close, unless an operation runs.
  void FinishPendingCloses();

 private:
  void NotifyMessageAdded(TQDB& database, const std::string& key, const cTW3Message& message);
  void RequestRelist(TQDB& database);
  bool CloseEntry(cRefList::Entry& entry);
  void ForgetCurrent();
  void ScheduleFinishPendingCloses();
  void RunWhenIdleAfter(int milliseconds, std::function<void()> action);

  cRefList open_;
  // Expanded path -> mailboxes to write before it (WriteBefore).
  std::map<std::string, std::vector<std::string>> written_first_;
  bool WriteMailboxesFirst(const std::string& path);
  void ForgetWriteOrder(const std::string& written_path);
  TQDB* current_ = nullptr;
  uint64_t current_serial_ = 0;
  int holds_ = 0;
  bool finish_scheduled_ = false;
  // Timers outlive nothing: they find this expired once the service is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  MailboxViewListener* view_ = nullptr;
  FolderTree* tree_ = nullptr;
  // Kept between fetches: listing a mailbox reads every item through it.
  std::string fetch_buffer_;
};

inline constexpr const char* kMailboxPasswordTitle = "Password-protected folder";
inline constexpr const char* kMailboxPasswordText =
    "This folder is protected by a password which you need to enter now to access it";

}  // namespace tw
