/*
 * Carries out folder tree commands by keeping three things in step: files on disk, nodes in the
 * FolderTree, and the mailbox the TDataMain holds open. A command first refuses what is not
 * allowed, busy or badly named, then asks its question, closes the mailbox if its file must move
 * or go, and changes disk and tree. For renames and moves the disk changes first, so a failed file
 * operation leaves the nodes as they were. The path follower is told after the disk has changed,
 * and RunFolderChange then selects a node again. Prompts let window events run, so a mailbox
 * pointer fetched before a question must be fetched again after it.
 */
#include "store/folder_commands.h"

#include "app/error_report.h"
#include "app/options.h"
#include "app/user_prompt.h"
#include "platform/file_system.h"
#include "qdb/working_files.h"

namespace tw {
namespace {

// Shared by the rename steps so that each refusal names the same activity.
constexpr const char* kRenaming = "renaming a node.";

bool IsYes(PromptAnswer answer) { return answer == PromptAnswer::kYes; }

// Why a typed name cannot name a folder or mailbox file, or "". A '/' or a
// dot name would put the file somewhere other than the chosen folder.
std::string NameProblem(const std::string& name) {
  if (name.empty()) return "The name is empty";
  if (name == "." || name == "..") return "The name " + QuoteForReport(name) + " is not allowed";
  // A NUL is refused along with '/', because a C path string ends at the first NUL and the file
  // would get a shorter name than the caption shows.
  if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
    return "The name " + QuoteForReport(name) + " may not contain '/'";
  return "";
}

}  // namespace

// Both calls stand inside the try, so an exception from opening or from closing is reported and
// turned into false rather than reaching the window.
bool CreateEmptyMailbox(const std::string& path) {
  try {
    TQDB database;
    database.SetFileName(path);
    database.SetFileName("");
    return true;
  } catch (const std::exception& error) {
    ReportError(QuoteForReport(error.what()) + " has occured when creating an empty mailbox.");
    return false;
  }
}

// The tree and the data module are kept as references and must outlive this object. An empty
// folder_change is valid; RunFolderChange tests for it.
FolderCommands::FolderCommands(FolderTree& tree, TDataMain& data, FolderChangeAction folder_change)
    : tree_(tree), data_(data), folder_change_(std::move(folder_change)) {}

// A mailbox cannot hold children, so a selected mailbox stands for the folder around it. The tree
// must have been built, since Root() is dereferenced without a test.
FolderNode& FolderCommands::ParentFor(FolderNode* selected) const {
  if (!selected) return *tree_.Root();
  if (selected->IsMailbox()) return selected->Parent() ? *selected->Parent() : *tree_.Root();
  return *selected;
}

bool FolderCommands::NameAllowed(const std::string& name, const std::string& activity) const {
  std::string problem = NameProblem(name);
  if (problem.empty()) return true;
  ReportError(ErrorWhile(problem, activity));
  return false;
}

// Asks the tree as well as the disk, so a path that a node already claims counts as taken even
// when its file does not exist.
bool FolderCommands::PathTaken(const std::string& path) const {
  return FileExists(path) || DirectoryExists(path) || tree_.MapHasPath(path);
}

// Meant to be called once the shown mailbox has been closed where it was in the way; what is still
// open then belongs to another window or task. Returns true when the command must stop, with the
// reason already reported.
bool FolderCommands::RefuseWhileOpen(const std::string& path, const std::string& activity) const {
  data_.FinishPendingCloses();  // a close that waited for an operation now ended
  if (!data_.IsOpenAt(path)) return false;
  ReportError(ErrorWhile(QuoteForReport(path) + " is in use by another window or task", activity));
  return true;
}

// With needs_closing, a mailbox that is merely open is refused too while any operation runs. For
// example, while an operation works on mailbox B, an open but idle A may be compressed (false) but
// not renamed (true).
bool FolderCommands::RefuseWhileBusy(const std::string& path, const std::string& activity,
                                     bool needs_closing) const {
  bool busy = data_.IsBusy(path) || (needs_closing && data_.InOperation() && data_.IsOpenAt(path));
  if (!busy) return false;
  ReportError(ErrorWhile(MailboxBusyText(path), activity));
  return true;
}

// Passes false for needs_closing because its callers work on the open database in place. The
// pointer holds only until window events run again.
TQDB* FolderCommands::CurrentMailboxFor(const std::string& activity) const {
  TQDB* current = data_.CurrentMailbox();
  if (!current || RefuseWhileBusy(data_.CurrentMailboxFile(), activity, false)) return nullptr;
  return current;
}

FolderNode* FolderCommands::NewFolder(FolderNode* selected, const std::string& typed_name) {
  FolderNode& parent = ParentFor(selected);
  // One trailing slash is forgiven: "Work/" becomes "Work", while "Work//" becomes "Work/" and is
  // refused by NameAllowed.
  std::string name = typed_name.ends_with('/') ? typed_name.substr(0, typed_name.size() - 1) : typed_name;
  if (!NameAllowed(name, "creating a new folder.")) return nullptr;
  std::string path = WithTrailingSlash(parent.info.path) + name + kFolderExtension + "/";
  // The directory comes first, so a folder that cannot be made never shows.
  if (!CreateDirectory(path)) {
    ReportError(UnhandledErrorText("Cannot create the directory " + path + ": " + LastSystemError()));
    return nullptr;
  }
  // The caption is the bare name, while the path carries the extension and a closing slash. Code
  // that appends file names to a folder's path, as DeleteFolder does, relies on that slash.
  return &tree_.AddChild(parent, FolderKind::kFolder, FolderImage::kFolder, name, path);
}

FolderNode* FolderCommands::NewMailbox(FolderNode* selected, const std::string& typed_name) {
  FolderNode& parent = ParentFor(selected);
  std::string name = typed_name.ends_with('/') ? typed_name.substr(0, typed_name.size() - 1) : typed_name;
  const char* activity = "creating a new mailbox.";
  if (!NameAllowed(name, activity)) return nullptr;
  std::string path = WithTrailingSlash(parent.info.path) + name + kMailboxExtension;
  // Must come before CreateEmptyMailbox, which opens whatever database is at the path and so would
  // take an existing mailbox for a new one.
  if (PathTaken(path)) {
    ReportError(ErrorWhile("The mailbox " + QuoteForReport(path) + " already exists", activity));
    return nullptr;
  }
  if (!CreateEmptyMailbox(path)) return nullptr;
  return &tree_.AddChild(parent, FolderKind::kMailbox, FolderImage::kMailbox, name, path);
}

bool FolderCommands::CanRename(const FolderNode& node) {
  return node.IsFolder() || (node.IsMailbox() && node.image == FolderImage::kMailbox);
}

// An unchanged caption succeeds at once, before anything is closed. Once the shown mailbox has
// been closed, RunFolderChange runs whether or not the rename worked, so the window is not left
// without its selection being handled.
bool FolderCommands::Rename(FolderNode& node, const std::string& new_caption) {
  if (!CanRename(node)) return false;
  if (new_caption == node.caption) return true;
  if (RefuseWhileBusy(node.info.path, kRenaming, true)) return false;
  if (!NameAllowed(new_caption, kRenaming)) return false;
  if (node.IsMailbox() && !tree_.MapHasPath(node.info.path)) {
    ReportError(QuoteForReport(new_caption) + " was not found in the node list!");
    return false;
  }
  // Closed before the rename, while the file is still where it was opened:
  // writing it back afterwards would recreate it under the old name.
  data_.CloseCurrentMailbox();
  bool renamed = node.IsMailbox() ? RenameMailbox(node, new_caption) : RenameFolder(node, new_caption);
  RunFolderChange(node);
  return renamed;
}

bool FolderCommands::RenameMailbox(FolderNode& node, const std::string& new_caption) {
  std::string new_path = WithTrailingSlash(node.Parent()->info.path) + new_caption + kMailboxExtension;
  // The lookup ignores case, so changing "Work" to "work" finds the node being renamed; that is no
  // clash, and only a different holder is refused.
  FolderNode* holder = tree_.FindMailboxNode(new_path);
  if (holder && holder != &node) {
    ReportError(ErrorWhile("The mailbox " + QuoteForReport(new_path) + " already exists", kRenaming));
    return false;
  }
  if (!RenameOnDisk(node.info.path, new_path, kRenaming)) return false;
  // Must precede Relocate, which overwrites node.info.path and with it the old path the follower
  // needs.
  TellMoved(node.info.path, new_path);
  tree_.Relocate(node, new_caption, new_path);
  return true;
}

bool FolderCommands::RenameFolder(FolderNode& node, const std::string& new_caption) {
  // The slash is taken off first so that DirectoryOf yields the folder's container and not the
  // folder itself: "/m/A/" gives "/m/A", then "/m/". The new name is appended to that.
  std::string holder = WithTrailingSlash(DirectoryOf(WithoutTrailingSlash(node.info.path)));
  std::string new_path = holder + new_caption + kFolderExtension + "/";
  if (!RenameOnDisk(node.info.path, new_path, kRenaming)) return false;
  TellMoved(node.info.path, new_path);
  // Also rewrites the paths of everything below the folder, so the mailboxes inside need no step
  // of their own.
  tree_.Relocate(node, new_caption, new_path);
  return true;
}

// Serves files and directories alike, which is why the target is tested both without its slash as
// a file and as given as a directory. It touches only the disk; the callers update the follower
// and the tree after it returns true.
bool FolderCommands::RenameOnDisk(const std::string& from, const std::string& to, const std::string& activity) {
  if (RefuseWhileOpen(from, activity)) return false;
  // A rename here replaces an existing file without a word; refuse instead.
  if (FileExists(WithoutTrailingSlash(to)) || DirectoryExists(to)) {
    ReportError(ErrorWhile(QuoteForReport(WithoutTrailingSlash(to)) + " already exists", activity));
    return false;
  }
  if (!RenamePath(from, to)) {
    ReportError(ErrorWhile("Cannot rename " + from + " to " + to + ": " + LastSystemError(), activity));
    return false;
  }
  return true;
}

bool FolderCommands::CanDeleteMailbox(const FolderNode& node) {
  return node.IsMailbox() && node.image == FolderImage::kMailbox;
}

// The busy test comes before the question, so the user is not asked about something that would be
// refused. The open test comes after the shown mailbox is closed, since that mailbox would
// otherwise block its own deletion.
bool FolderCommands::DeleteMailbox(FolderNode& node) {
  if (!CanDeleteMailbox(node)) return false;
  if (RefuseWhileBusy(node.info.path, "deleting a mailbox.", true)) return false;
  std::string question =
      DeleteQuestion("Are you certain you wish to permanently erase '" + node.caption + "'?", node.info.path);
  if (!IsYes(CurrentPrompt().AskYesNoDefaultNo("Delete confirmation", question))) return false;
  if (!tree_.MapHasPath(node.info.path)) {
    ReportError(QuoteForReport(node.caption) + " was not found in the node list!");
    return false;
  }
  // A copy, because RemoveNode destroys the node while its path is still needed to delete the file
  // and tell the follower.
  std::string path = node.info.path;
  if (data_.CurrentMailboxFile() == ExpandPath(path)) data_.CloseCurrentMailbox();
  if (RefuseWhileOpen(path, "deleting a mailbox.")) return false;
  tree_.RemoveNode(node);
  // The root is passed because the deleted node no longer exists.
  RunFolderChange(*tree_.Root());
  // A file that is already missing counts as deleted; only a failed removal of an existing file is
  // reported.
  if (FileExists(path) && !RemoveFile(path)) {
    ReportError(ErrorWhile("Cannot delete " + path + ": " + LastSystemError(), "deleting a mailbox."));
    return false;
  }
  if (follower_) follower_->Deleted(RelativeToRoot(path));
  return true;
}

bool FolderCommands::CanDeleteFolder(const FolderNode& node) { return node.IsFolder(); }

bool FolderCommands::DeleteFolder(FolderNode& node) {
  if (!CanDeleteFolder(node)) return false;
  if (RefuseWhileBusy(node.info.path, "deleting a folder.", true)) return false;
  std::string question =
      DeleteQuestion("Are you certain you wish to PERMANENTLY DELETE the folder and all its mailboxes?", node.info.path);
  if (!IsYes(CurrentPrompt().AskYesNoDefaultNo("DELETE confirmation", question))) return false;
  // Looks for subfolders before any file is touched, so a refusal leaves the folder whole.
  for (const auto& child : node.Children()) {
    if (child->IsFolder()) {
      ReportError(kFolderHasSubfoldersText);
      return false;
    }
  }
  std::string directory = node.info.path;
  // The shown mailbox may lie in this folder. Closing it now writes it back
  // while its directory still exists; closing it after the removal would
  // write it into a directory that is gone.
  if (data_.CurrentMailboxFile().starts_with(ExpandPath(directory))) data_.CloseCurrentMailbox();
  if (RefuseWhileOpen(directory, "deleting a folder.")) return false;
  // Takes the mailboxes out of the path map before their files go. RemoveNode later tries the same
  // for each child and simply finds no entry.
  for (const auto& child : node.Children())
    if (child->IsMailbox()) tree_.RemoveFromMap(*child);
  // Working files left by a crash belong to the mailboxes going with the
  // folder; left in place, they would keep the directory from being removed.
  for (const std::string& name : ListDirectory(directory))
    if ((name.ends_with(kMailboxExtension) || IsWorkingFileName(name)) && FileExists(directory + name))
      RemoveFile(directory + name);
  RemoveDirectory(directory);
  // Success is judged by whether the directory is still there, not by a result of RemoveDirectory.
  // Other files are not deleted above, so one of them can keep the directory, and with it the
  // node, in place.
  if (DirectoryExists(directory)) {
    ReportError(kFolderNotRemovedText);
    return false;
  }
  tree_.RemoveNode(node);
  RunFolderChange(*tree_.Root());
  if (follower_) follower_->Deleted(RelativeToRoot(directory));
  return true;
}

bool FolderCommands::CanDrag(const FolderNode& node) {
  return node.IsMailbox() && node.image == FolderImage::kMailbox;
}

// The current parent is excluded because dropping there would move the file onto itself. Folders
// are not draggable, so a node can never land inside its own subtree.
bool FolderCommands::AcceptsDrop(const FolderNode& dragged, const FolderNode& target) {
  return CanDrag(dragged) && (target.IsRoot() || target.IsFolder()) && dragged.Parent() != &target;
}

// The branches run in order and the first one that fails reports and ends the attempt. The shown
// mailbox is already closed by then, so RunFolderChange follows on every branch.
bool FolderCommands::MoveMailbox(FolderNode& mailbox, FolderNode& target) {
  if (!AcceptsDrop(mailbox, target)) return false;
  const char* activity = "moving a mailbox.";
  if (RefuseWhileBusy(mailbox.info.path, activity, true)) return false;
  data_.CloseCurrentMailbox();
  std::string new_path = WithTrailingSlash(target.info.path) + FileNameOf(mailbox.info.path);
  bool moved = false;
  if (RefuseWhileOpen(mailbox.info.path, activity)) {
  } else if (PathTaken(new_path)) {
    ReportError(ErrorWhile(QuoteForReport(new_path) + " already exists", activity));
  } else if (!MoveFileReplacing(mailbox.info.path, new_path)) {
    ReportError(ErrorWhile("Cannot move " + mailbox.info.path + " to " + new_path + ": " + LastSystemError(), activity));
  } else {
    TellMoved(mailbox.info.path, new_path);
    // Relocate changes the path and the map key while the node is still under its old parent;
    // MoveNode then only changes the parent. TellMoved comes first because it reads the old path.
    tree_.Relocate(mailbox, mailbox.caption, new_path);
    tree_.MoveNode(mailbox, target);
    moved = true;
  }
  RunFolderChange(mailbox);
  return moved;
}

bool FolderCommands::EmptyCurrentMailbox() {
  const char* activity = "empty a mailbox.";
  // Only a gate, so that no question is asked when there is no mailbox or it is busy. The pointer
  // is not kept across the prompt.
  if (!CurrentMailboxFor(activity)) return false;
  if (!IsYes(CurrentPrompt().AskYesNo("Empty Mailbox confirmation", "Are you certain you wish to empty this mailbox?",
                                      false)))
    return false;
  // The question ran window events: look at the current mailbox again.
  TQDB* current = CurrentMailboxFor(activity);
  if (!current) return false;
  data_.EmptyMailbox(*current);
  return true;
}

bool FolderCommands::CompressCurrentMailbox() {
  TQDB* current = CurrentMailboxFor("compressing the mailbox.");
  if (!current) return false;
  try {
    current->CompressAll();
    return true;
  } catch (const std::exception& error) {
    ReportError(QuoteForReport(error.what()) + " happened when compressing the mailbox " + data_.CurrentMailboxFile());
    return false;
  }
}

bool FolderCommands::ProtectCurrentMailbox() {
  const char* activity = "protecting the mailbox with a password.";
  if (!CurrentMailboxFor(activity)) return false;
  std::string typed;
  // An empty entry is treated like a cancelled prompt, so this command never sets an empty
  // password.
  if (!CurrentPrompt().AskPassword("Password required", kMailboxPasswordTitle, typed) || typed.empty()) return false;
  // The prompt ran window events: look at the current mailbox again.
  TQDB* current = CurrentMailboxFor(activity);
  if (!current) return false;
  // Only the first 255 bytes are used: of a 300-byte entry the last 45 are dropped.
  current->SetPassword(typed.substr(0, 255));
  return true;
}

// Asks nothing, so no window events come between the lookup and the change, and one lookup is
// enough.
bool FolderCommands::RemoveProtection() {
  TQDB* current = CurrentMailboxFor("removing the password protection.");
  if (!current) return false;
  current->SetPassword("");
  return true;
}

bool FolderCommands::EmptyTrash(bool prompt) {
  FolderNode* trash = tree_.SpecialNode(SpecialMailbox::kTrash);
  // Without a Trash node, as before the tree is built, the path is worked out from the mail root.
  std::string path = trash ? trash->info.path : SpecialMailboxPath(tree_.MailRoot(), SpecialMailbox::kTrash);
  if (RefuseWhileBusy(path, "empty a mailbox.", false)) return false;
  IniFile options = OptionsFile();
  if (prompt && options.ReadBool("Options", "TrashPrompt", true)) {
    bool dont_ask_again = false;
    PromptAnswer answer = CurrentPrompt().AskYesNoWithOptOut(
        "Empty trash", "Are you sure you want to empty the trash folder, deleting all messages in it?",
        "Don't ask me this again", dont_ask_again);
    // Saved before the answer is looked at, so ticking the box takes effect even when the answer
    // is no.
    options.WriteBool("Options", "TrashPrompt", !dont_ask_again);
    if (!IsYes(answer)) return false;
  }
  TQDB* database = nullptr;
  // A successful OpenMailbox is paired with ReleaseMailbox below; a return added between them must
  // release the database too.
  if (!data_.OpenMailbox(path, "EmptyTrashFunction", database)) return false;
  data_.EmptyMailbox(*database);
  data_.ReleaseMailbox(database);
  return true;
}

// With the root "/m/", "/m/A/x" becomes "A/x", because the root's closing slash is cut off with
// it. A path outside the root comes back unchanged.
std::string FolderCommands::RelativeToRoot(const std::string& path) const {
  const std::string& root = tree_.MailRoot();
  return path.starts_with(root) ? path.substr(root.size()) : path;
}

void FolderCommands::TellMoved(const std::string& old_path, const std::string& new_path) {
  if (follower_) follower_->Moved(RelativeToRoot(old_path), RelativeToRoot(new_path));
}

// Without a follower, or with a count of 0, the question stays as it is. A count of 2 adds "2
// rules file messages into it. They will be disabled", and 1 switches the noun, verb and pronouns
// to the singular.
std::string FolderCommands::DeleteQuestion(const std::string& question, const std::string& path) const {
  size_t count = follower_ ? follower_->CountFilingInto(RelativeToRoot(path)) : 0;
  if (count == 0) return question;
  std::string rules = count == 1 ? "1 rule files" : std::to_string(count) + " rules file";
  return question + "\n\n" + rules + " messages into it. " + (count == 1 ? "It" : "They") +
         " will be disabled until you choose another mailbox for " + (count == 1 ? "it" : "them") + ".";
}

// The window's action replaces the default entirely, so it has to open or close the current
// mailbox itself.
void FolderCommands::RunFolderChange(FolderNode& node) {
  if (folder_change_) {
    folder_change_(node);
  } else if (node.IsMailbox()) {
    data_.OpenCurrentMailbox(node.info.path);
  } else {
    data_.CloseCurrentMailbox();
  }
}

}  // namespace tw
