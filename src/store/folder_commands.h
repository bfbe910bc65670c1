// The commands of the folder tree as core operations: new folder and new
// mailbox, rename, delete a mailbox or a folder, move a mailbox (the tree's
// drag and drop), empty, compress and password-protect the current mailbox,
// and empty the Trash. Each runs the checks of its command, asks its questions
// through the prompt interface (app/user_prompt.h), reports its failures
// through ReportError and leaves the rest of the tree as it was. The window
// supplies the typed names and the nodes, and its folder-change action.
//
// A command on a mailbox that a running operation uses is refused with a
// reason (the operation lets window events run, so the command may come from
// inside it): compress, empty and the password while the mailbox is busy;
// rename, delete and move, which need the file closed, also while it is
// open during any operation. A MailboxPathFollower, when set, hears of every
// rename, move and delete, and a deletion's question names how many of its
// records point into what goes. Single-threaded.
#pragma once

#include <functional>
#include <string>

#include "store/data_main.h"
#include "store/folder_tree.h"
#include "store/mailbox_path_follower.h"

namespace tw {

// Texts of the windows that collect a name; the window shows them.
inline constexpr const char* kNewFolderCaption = "Add new folder";
inline constexpr const char* kNewFolderTitle = "Create new folder";
inline constexpr const char* kNewFolderText = "Please write the name of the folder in the textbox here below.";
inline constexpr const char* kNewMailboxCaption = "Add new mailbox";
inline constexpr const char* kNewMailboxTitle = "Add new mailbox";
inline constexpr const char* kNewMailboxText = "Please enter the name of the new mailbox in the editbox here-below";

inline constexpr const char* kFolderHasSubfoldersText =
    "The folder cannot be removed because it as subfolders in it. Move them out or delete them before proceeding.";
inline constexpr const char* kFolderNotRemovedText =
    "Could not recursivly delete the folder! This could be caused by Read-Only files in the directory. It is now "
    "recommended to restart Tidewing.";

// Opens a database at `path` and closes it at once, which leaves an empty
// mailbox file there. False (reported) on failure.
bool CreateEmptyMailbox(const std::string& path);

class FolderCommands {
 public:
  // Selects a node and runs the window's folder-change action for it.
  using FolderChangeAction = std::function<void(FolderNode& node)>;

  // Without `folder_change`, the store's own part of that action runs: a
  // mailbox becomes the current mailbox; the root or a folder closes it.
  FolderCommands(FolderTree& tree, TDataMain& data, FolderChangeAction folder_change = {});

  // Not owned; nullptr for none.
  void SetPathFollower(MailboxPathFollower* follower) { follower_ = follower; }

  // The new node under the selected folder (or the parent of the selected
  // mailbox, or the root), or nullptr when it could not be made.
  FolderNode* NewFolder(FolderNode* selected, const std::string& typed_name);
  FolderNode* NewMailbox(FolderNode* selected, const std::string& typed_name);

  // Folders and ordinary mailboxes; never the root or the five special ones.
  static bool CanRename(const FolderNode& node);
  bool Rename(FolderNode& node, const std::string& new_caption);

  static bool CanDeleteMailbox(const FolderNode& node);
  // Asks first; the node is gone when this returns true.
  bool DeleteMailbox(FolderNode& node);
  static bool CanDeleteFolder(const FolderNode& node);
  // Asks first; refused while the folder holds folders. The node is gone when
  // this returns true.
  bool DeleteFolder(FolderNode& node);

  // Only an ordinary mailbox can be dragged, onto the root or a folder other
  // than the one holding it.
  static bool CanDrag(const FolderNode& node);
  static bool AcceptsDrop(const FolderNode& dragged, const FolderNode& target);
  bool MoveMailbox(FolderNode& mailbox, FolderNode& target);

  // On the current mailbox; each does nothing when there is none.
  bool EmptyCurrentMailbox();
  bool CompressCurrentMailbox();
  bool ProtectCurrentMailbox();
  bool RemoveProtection();

  // Empties the Trash; with `prompt` asks first unless [Options] TrashPrompt
  // is off. False when nothing was emptied.
  bool EmptyTrash(bool prompt);

 private:
  FolderNode& ParentFor(FolderNode* selected) const;
  bool NameAllowed(const std::string& name, const std::string& activity) const;
  bool PathTaken(const std::string& path) const;
  bool RefuseWhileOpen(const std::string& path, const std::string& activity) const;
  // `needs_closing`: the command closes the file, which cannot happen while
  // any operation runs.
  bool RefuseWhileBusy(const std::string& path, const std::string& activity, bool needs_closing) const;
  // The current mailbox when a command may change it now, else nullptr
  // (refusals reported).
  TQDB* CurrentMailboxFor(const std::string& activity) const;
  bool RenameMailbox(FolderNode& node, const std::string& new_caption);
  bool RenameFolder(FolderNode& node, const std::string& new_caption);
  bool RenameOnDisk(const std::string& from, const std::string& to, const std::string& activity);
  void RunFolderChange(FolderNode& node);
  // `path` relative to the mail root, as the follower takes it.
  std::string RelativeToRoot(const std::string& path) const;
  void TellMoved(const std::string& old_path, const std::string& new_path);
  // The deletion question, with a line on the records that point into `path`.
  std::string DeleteQuestion(const std::string& question, const std::string& path) const;

  FolderTree& tree_;
  TDataMain& data_;
  FolderChangeAction folder_change_;
  MailboxPathFollower* follower_ = nullptr;
};

}  // namespace tw
