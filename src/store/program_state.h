// ProgramState: what the running program knows beyond the mailboxes' content
// and the windows' look, shared by the main window, the mail tasks and the
// command-line tool: the folder tree with its unread marks, the offline flag
// ([Offline] WorkOfflineValue, with listeners that hear it change), and the
// ordered shutdown of the store's part of the program. The program keeps one
// next to the mailbox service TDataMain, made after it and gone before it,
// and keeps it beyond the main window, which shows this state and calls it.
//
// It lives in the store because it owns the folder tree and works through
// TDataMain, and because the mail tasks, which sit below the main window,
// must reach it. Single-threaded: the user-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/listener_list.h"
#include "qdb/qdb.h"
#include "store/data_main.h"
#include "store/folder_tree.h"

namespace tw {

class ProgramState {
 public:
  // Hear the new value of the offline flag.
  using OfflineListeners = ListenerList<bool>;

  // The window's own parts of shutting down, each run at its place in the
  // order (either may be empty).
  struct ShutdownSteps {
    // First, while every mailbox is still open: stop the timers, save the
    // message-list layout.
    std::function<void()> before_mailboxes_close;
    // After the bolded-folder list is saved: remove the tray icon, write the
    // window's positions.
    std::function<void()> after_bolded_folders;
  };
  enum class ShutdownResult { kDone, kDeferred, kAlreadyDone };

  // Gives `data` the folder tree, so that added messages mark their node.
  explicit ProgramState(TDataMain& data);
  ~ProgramState();
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  TDataMain& Data() const { return data_; }
  FolderTree& Tree() { return tree_; }

  // Builds the folder tree from the running program's mail folder, with the
  // unread marks carried over in [BoldedFolders].
  void BuildFolderTree();

  // Takes the offline flag from the options file without writing it back.
  void ReadOfflineFlag();
  bool Offline() const { return offline_; }
  // Sets the flag and writes it; the listeners hear it when it changed.
  void SetOffline(bool offline);
  OfflineListeners& OfflineChanged() { return offline_listeners_; }

  // Sets the unread mark of the mailbox at `path` to the exact number of its
  // unread messages (a mailbox the tree does not hold is left alone).
  void SetUnreadCount(const std::string& path, int unread);
  // Counts the unread messages of an open mailbox (one that cannot be read
  // is not counted), sets its node's mark to that number and returns it;
  // -1, reported, when its keys cannot be read.
  int RecountUnread(TQDB& mailbox);

  // The closing steps, in this order: the window's first steps; the current
  // mailbox closed and every mailbox released (each file written back); the
  // bolded-folder list saved; the window's last steps; the Trash emptied
  // without a question when [Options] EmptyTrashOnQuit is on.
  // While an operation runs (its wait let this request in), nothing happens
  // now: `retry` runs from the event loop once it has returned (once, however
  // often the request came meanwhile), and the result is kDeferred.
  ShutdownResult Shutdown(const ShutdownSteps& steps, std::function<void()> retry);
  bool HasShutDown() const { return shut_down_; }

 private:
  TDataMain& data_;
  FolderTree tree_;
  bool offline_ = false;
  OfflineListeners offline_listeners_;
  bool shut_down_ = false;
  bool retry_queued_ = false;
  // A queued retry finds this expired once the state is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tw
