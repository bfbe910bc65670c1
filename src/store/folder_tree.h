// The folder tree: the root, folders and mailboxes under the mail root as the
// main window shows them. It is not stored anywhere of its own; it is read
// from the directories under the mail root (folders end in ".FLD", mailboxes
// in ".twm", the five special mailboxes lie in the mail root and are shown
// before their files exist), plus the unread marks carried over in
// [BoldedFolders] of the options file. The tree owns its nodes; the mailbox
// map finds a mailbox's node from its path without regard to case. A window
// shows the tree through FolderTreeListener. Single-threaded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "store/special_mailboxes.h"

namespace tw {

enum class FolderKind { kRoot = 0, kFolder = 1, kMailbox = 2 };

// The image numbers the window uses to tell nodes apart.
enum class FolderImage {
  kRoot = 0,
  kInbox = 1,
  kUnsent = 2,
  kSentItems = 3,
  kUnfinished = 4,
  kTrash = 5,
  kMailbox = 6,
  kFolder = 7,
};

// The image of a special mailbox's node: Inbox 1 to Trash 5, in tree order.
constexpr FolderImage FolderImageOf(SpecialMailbox mailbox) {
  return static_cast<FolderImage>(static_cast<int>(mailbox) + static_cast<int>(FolderImage::kInbox));
}
static_assert(FolderImageOf(SpecialMailbox::kTrash) == FolderImage::kTrash);

inline constexpr const char* kRootCaption = "Tidewing Mail";
inline constexpr const char* kBoldedFoldersSection = "BoldedFolders";

struct cFolderInfo {
  FolderKind kind = FolderKind::kRoot;
  int unread = 0;    // the unread mark of a mailbox; 0 for root and folders
  std::string path;  // root and folders end with '/'; a mailbox is its file
};

class FolderNode {
 public:
  cFolderInfo info;
  std::string caption;
  FolderImage image = FolderImage::kRoot;

  FolderNode* Parent() const { return parent_; }
  // Sorted by caption.
  const std::vector<std::unique_ptr<FolderNode>>& Children() const { return children_; }
  bool IsMailbox() const { return info.kind == FolderKind::kMailbox; }
  bool IsFolder() const { return info.kind == FolderKind::kFolder; }
  bool IsRoot() const { return info.kind == FolderKind::kRoot; }
  // Inbox, Unsent, Sent Items, Unfinished or Trash of the mail root.
  bool IsSpecialMailbox() const { return image >= FolderImage::kInbox && image <= FolderImage::kTrash; }
  bool IsBold() const { return info.unread > 0; }

 private:
  friend class FolderTree;
  FolderNode* parent_ = nullptr;
  std::vector<std::unique_ptr<FolderNode>> children_;
};

// Implemented by the window that shows the tree.
class FolderTreeListener {
 public:
  virtual ~FolderTreeListener() = default;
  // Nodes were added, removed, moved or renamed, or the tree was rebuilt.
  virtual void StructureChanged() = 0;
  // A node's unread mark changed: redraw it.
  virtual void NodeChanged(const FolderNode& node) = 0;
  // Bring the node into view (its parents expanded).
  virtual void ShowNode(const FolderNode& node) = 0;
};

class FolderTree {
 public:
  FolderTree();
  ~FolderTree();

  void SetListener(FolderTreeListener* listener) { listener_ = listener; }

  // Builds the tree afresh from `mail_root`, marking the mailboxes listed in
  // [BoldedFolders] of `options`.
  void BuildFolderTree(const std::string& mail_root, const IniFile& options);
  // The same for the running program's mail folder and options file.
  void BuildFolderTree();

  FolderNode* Root() const { return root_.get(); }
  // The node of a special mailbox (kInbox ... kTrash), or nullptr before a build.
  FolderNode* SpecialNode(FolderImage image) const;
  FolderNode* SpecialNode(SpecialMailbox mailbox) const { return SpecialNode(FolderImageOf(mailbox)); }
  const std::string& MailRoot() const;

  // The mailbox map: the node of a mailbox path, or nullptr. An exact match
  // wins over one that differs only in case.
  FolderNode* FindMailboxNode(const std::string& path) const;
  bool MapHasPath(const std::string& path) const { return FindMailboxNode(path) != nullptr; }
  std::string NodePath(const FolderNode* node) const;
  // Adds `delta` to a mailbox's unread mark (never below 0) and redraws it.
  void AdjustUnread(FolderNode* node, int delta);
  // Asks the window to bring a node into view (nullptr is ignored).
  void ShowNode(const FolderNode* node);
  // Writes every mailbox with an unread mark into [BoldedFolders], after
  // erasing the section. False (reported) when the file could not be written.
  bool SaveBoldedFolders(IniFile& options) const;
  bool SaveBoldedFolders() const;

  // Every mailbox node, in tree order.
  std::vector<FolderNode*> MailboxNodes() const;

  // Changes of shape, used by the tree commands. Each tells the listener.
  FolderNode& AddChild(FolderNode& parent, FolderKind kind, FolderImage image, const std::string& caption,
                       const std::string& path, int unread = 0);
  // Removes a node with everything below it, map entries included.
  void RemoveNode(FolderNode& node);
  void RemoveFromMap(const FolderNode& node);
  // Gives a node a new caption and path; the paths of every node below it
  // follow, and so do their map entries.
  void Relocate(FolderNode& node, const std::string& caption, const std::string& path);
  // Moves a node under another parent (its path is set separately).
  void MoveNode(FolderNode& node, FolderNode& new_parent);

 private:
  using MailboxMap = std::multimap<std::string, FolderNode*, bool (*)(const std::string&, const std::string&)>;

  void Scan(const std::string& directory, FolderNode& parent, const std::vector<std::string>& bolded, int depth);
  FolderNode& InsertSorted(FolderNode& parent, std::unique_ptr<FolderNode> node);
  void AddToMap(FolderNode& node);
  void Reparent(FolderNode& node, FolderNode& new_parent);
  void RenamePathsBelow(FolderNode& node, const std::string& old_prefix, const std::string& new_prefix);
  void NotifyStructure();

  std::unique_ptr<FolderNode> root_;
  MailboxMap map_;
  FolderTreeListener* listener_ = nullptr;
  size_t scanned_folders_ = 0;
  bool building_ = false;
};

// The display name of a file or directory name: the text up to its last ".".
std::string DisplayNameOf(const std::string& entry_name);
// Case-insensitive (ASCII) ordering and equality of paths and captions.
bool LessWithoutCase(const std::string& a, const std::string& b);
bool EqualWithoutCase(const std::string& a, const std::string& b);

}  // namespace tw
