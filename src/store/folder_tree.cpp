/*
 * Builds the tree of mail folders from the directories on disk and keeps it current as nodes are
 * added, renamed, moved and removed. Parents own their children through unique_ptr, while map_
 * holds plain pointers to mailbox nodes, keyed by path without regard to case. Each change to a
 * mailbox's path must therefore take its entry out under the old path and add it under the new
 * one, and a node must leave the map before it is destroyed. Structural changes end in
 * NotifyStructure, which stays silent during a build so that the listener hears once at the end.
 */
#include "store/folder_tree.h"

#include <algorithm>
#include <cctype>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/options.h"
#include "platform/file_system.h"

namespace tw {
namespace {

// A directory tree with links back into itself must not make the scan run
// forever; no real mail tree comes near these.
constexpr int kMaxFolderDepth = 64;
// Counted over the whole scan, whereas the depth limit applies to each branch.
constexpr size_t kMaxFolders = 20000;

bool InBoldedSet(const std::vector<std::string>& bolded, const std::string& path) {
  return std::any_of(bolded.begin(), bolded.end(),
                     [&path](const std::string& entry) { return EqualWithoutCase(entry, path); });
}

// Captions that differ only in case fall back to a byte comparison, which gives them a fixed
// order: "Work" comes before "work" because 'W' is 87 and 'w' is 119.
bool CaptionOrder(const std::unique_ptr<FolderNode>& a, const std::unique_ptr<FolderNode>& b) {
  if (!EqualWithoutCase(a->caption, b->caption)) return LessWithoutCase(a->caption, b->caption);
  return a->caption < b->caption;
}

}  // namespace

bool LessWithoutCase(const std::string& a, const std::string& b) {
  // The casts matter: tolower is undefined for negative values other than EOF, which a plain char
  // above 127 can become.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

bool EqualWithoutCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && !LessWithoutCase(a, b) && !LessWithoutCase(b, a);
}

// Cuts at the last dot only, so "a.b.c" gives "a.b".
std::string DisplayNameOf(const std::string& entry_name) {
  size_t dot = entry_name.rfind('.');
  return dot == std::string::npos ? entry_name : entry_name.substr(0, dot);
}

FolderTree::FolderTree() : map_(&LessWithoutCase) {}
FolderTree::~FolderTree() = default;

void FolderTree::BuildFolderTree() {
  BuildFolderTree(AppLocations().mail_folder, OptionsFile());
}

// Rebuilding destroys every old node, so node pointers held elsewhere are invalid afterwards. The
// map is cleared first because its pointers lead into the old tree.
void FolderTree::BuildFolderTree(const std::string& mail_root, const IniFile& options) {
  std::vector<std::string> bolded = options.ReadSection(kBoldedFoldersSection);
  map_.clear();
  scanned_folders_ = 0;
  building_ = true;
  root_ = std::make_unique<FolderNode>();
  root_->caption = kRootCaption;
  root_->image = FolderImage::kRoot;
  root_->info = {FolderKind::kRoot, 0, WithTrailingSlash(ExpandPath(mail_root))};
  const std::string& root_path = root_->info.path;
  // The special mailboxes get nodes whether or not their files exist. A path in the bolded section
  // starts with an unread count of 1, since that section records which nodes were bold and not
  // their counts.
  for (SpecialMailbox special : kSpecialMailboxes) {
    std::string path = SpecialMailboxPath(root_path, special);
    AddChild(*root_, FolderKind::kMailbox, FolderImageOf(special), SpecialMailboxName(special), path,
             InBoldedSet(bolded, path) ? 1 : 0);
  }
  // Without a mail root there is nothing to scan (and the working folder
  // must not stand in for it).
  if (!mail_root.empty()) Scan(root_path, *root_, bolded, 0);
  building_ = false;
  NotifyStructure();
  // Runs after the structure notification, so the listener knows the new nodes before it is asked
  // to show one.
  for (const FolderNode* node : MailboxNodes())
    if (node->IsBold()) ShowNode(node);
}

void FolderTree::Scan(const std::string& directory, FolderNode& parent, const std::vector<std::string>& bolded,
                      int depth) {
  std::vector<std::string> names = ListDirectory(directory);
  bool is_mail_root = directory == root_->info.path;
  for (const std::string& name : names) {
    if (!name.ends_with(kMailboxExtension) || !FileExists(directory + name)) continue;
    std::string caption = DisplayNameOf(name);
    // The special mailboxes of the mail root already have nodes. The same name in a subfolder is
    // an ordinary mailbox.
    if (is_mail_root && IsSpecialMailboxName(caption)) continue;
    std::string path = directory + name;
    AddChild(parent, FolderKind::kMailbox, FolderImage::kMailbox, caption, path, InBoldedSet(bolded, path) ? 1 : 0);
  }
  for (const std::string& name : names) {
    if (!name.ends_with(kFolderExtension) || !DirectoryExists(directory + name)) continue;
    // The root is scanned at depth 0, so folders nest at most 64 levels. The mailboxes of the
    // deepest folder are still listed; only its subfolders are left out.
    if (depth >= kMaxFolderDepth || scanned_folders_ >= kMaxFolders) continue;
    ++scanned_folders_;
    std::string path = directory + name + "/";
    FolderNode& folder = AddChild(parent, FolderKind::kFolder, FolderImage::kFolder, DisplayNameOf(name), path);
    Scan(path, folder, bolded, depth + 1);
  }
}

FolderNode* FolderTree::SpecialNode(FolderImage image) const {
  if (!root_) return nullptr;
  for (const auto& child : root_->children_)
    if (child->image == image && child->IsSpecialMailbox()) return child.get();
  return nullptr;
}

const std::string& FolderTree::MailRoot() const {
  // Gives the returned reference something lasting to refer to before the tree is built.
  static const std::string none;
  return root_ ? root_->info.path : none;
}

// An exact match wins; otherwise the first entry that differs only in case is returned. With
// "/m/Work" and "/m/work" both mapped, each path finds its own node.
FolderNode* FolderTree::FindMailboxNode(const std::string& path) const {
  auto [first, last] = map_.equal_range(path);
  FolderNode* found = nullptr;
  for (auto it = first; it != last; ++it) {
    if (it->first == path) return it->second;
    if (!found) found = it->second;
  }
  return found;
}

std::string FolderTree::NodePath(const FolderNode* node) const { return node ? node->info.path : std::string(); }

void FolderTree::AdjustUnread(FolderNode* node, int delta) {
  if (!node) return;
  // Clamped at zero: 2 unread with a delta of -5 gives 0.
  node->info.unread = std::max(0, node->info.unread + delta);
  if (listener_) listener_->NodeChanged(*node);
}

void FolderTree::ShowNode(const FolderNode* node) {
  if (node && listener_) listener_->ShowNode(*node);
}

bool FolderTree::SaveBoldedFolders() const {
  IniFile options = OptionsFile();
  return SaveBoldedFolders(options);
}

bool FolderTree::SaveBoldedFolders(IniFile& options) const {
  // A failed erase is acceptable when the section does not exist, since there was nothing to
  // erase.
  bool written = options.EraseSection(kBoldedFoldersSection) || !options.SectionExists(kBoldedFoldersSection);
  // WriteString stands left of the &&, so the remaining paths are still written after one has
  // failed.
  for (const FolderNode* node : MailboxNodes())
    if (node->IsBold()) written = options.WriteString(kBoldedFoldersSection, node->info.path, "1") && written;
  if (!written)
    ReportError(ErrorWhile("Could not write " + options.Path(), "saving the nodes' bolded state."));
  return written;
}

std::vector<FolderNode*> FolderTree::MailboxNodes() const {
  std::vector<FolderNode*> mailboxes;
  std::vector<FolderNode*> pending;
  if (root_) pending.push_back(root_.get());
  while (!pending.empty()) {
    FolderNode* node = pending.back();
    pending.pop_back();
    if (node->IsMailbox()) mailboxes.push_back(node);
    // Pushed in reverse because the stack hands back the last entry first; the result lists
    // mailboxes in tree order, top to bottom.
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) pending.push_back(it->get());
  }
  return mailboxes;
}

FolderNode& FolderTree::AddChild(FolderNode& parent, FolderKind kind, FolderImage image, const std::string& caption,
                                 const std::string& path, int unread) {
  auto node = std::make_unique<FolderNode>();
  node->info = {kind, unread, path};
  node->caption = caption;
  node->image = image;
  FolderNode& added = InsertSorted(parent, std::move(node));
  if (added.IsMailbox()) AddToMap(added);
  NotifyStructure();
  return added;
}

FolderNode& FolderTree::InsertSorted(FolderNode& parent, std::unique_ptr<FolderNode> node) {
  node->parent_ = &parent;
  // upper_bound puts a node after others with an equal caption, so they keep the order in which
  // they were added.
  auto place = std::upper_bound(parent.children_.begin(), parent.children_.end(), node, CaptionOrder);
  // The reference stays good when the vector grows, because only the unique_ptrs move and not the
  // nodes.
  return **parent.children_.insert(place, std::move(node));
}

void FolderTree::AddToMap(FolderNode& node) { map_.emplace(node.info.path, &node); }

// Compares node addresses, since paths that differ only in case fall in the same range. It looks
// up the node's present path, so it must run before that path changes.
void FolderTree::RemoveFromMap(const FolderNode& node) {
  auto [first, last] = map_.equal_range(node.info.path);
  for (auto it = first; it != last; ++it) {
    if (it->second == &node) {
      map_.erase(it);
      return;
    }
  }
}

void FolderTree::RemoveNode(FolderNode& node) {
  if (&node == root_.get()) return;
  std::vector<FolderNode*> pending{&node};
  while (!pending.empty()) {
    FolderNode* next = pending.back();
    pending.pop_back();
    if (next->IsMailbox()) RemoveFromMap(*next);
    for (auto& child : next->children_) pending.push_back(child.get());
  }
  auto& siblings = node.parent_->children_;
  // Destroys the node and its whole subtree; the reference is dead from here on. The loop above
  // has already taken the subtree's mailboxes out of the map.
  siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&node](const auto& c) { return c.get() == &node; }));
  NotifyStructure();
}

// Changes a node's path and caption but not its parent. Both paths of a folder must end in a
// slash, so that "/m/A/" to "/m/B/" turns the child "/m/A/x" into "/m/B/x" and cannot match
// "/m/AB/x".
void FolderTree::Relocate(FolderNode& node, const std::string& caption, const std::string& path) {
  std::string old_path = node.info.path;
  if (node.IsMailbox()) RemoveFromMap(node);
  node.info.path = path;
  if (node.IsMailbox()) AddToMap(node);
  for (auto& child : node.children_) RenamePathsBelow(*child, old_path, path);
  // Set before Reparent, which sorts by caption.
  node.caption = caption;
  if (node.parent_) Reparent(node, *node.parent_);  // re-sorts under its caption
  NotifyStructure();
}

void FolderTree::RenamePathsBelow(FolderNode& node, const std::string& old_prefix, const std::string& new_prefix) {
  if (node.info.path.starts_with(old_prefix)) {
    if (node.IsMailbox()) RemoveFromMap(node);
    node.info.path = new_prefix + node.info.path.substr(old_prefix.size());
    if (node.IsMailbox()) AddToMap(node);
  }
  for (auto& child : node.children_) RenamePathsBelow(*child, old_prefix, new_prefix);
}

// Changes only the place in the tree. The caller sets the new path through Relocate first.
void FolderTree::MoveNode(FolderNode& node, FolderNode& new_parent) {
  Reparent(node, new_parent);
  NotifyStructure();
}

// The node must have a parent, so this is not for the root. Ownership is taken out before the
// empty slot is erased, so the node object survives and pointers to it stay valid. The new parent
// may be the old one, which just sorts the node again.
void FolderTree::Reparent(FolderNode& node, FolderNode& new_parent) {
  auto& siblings = node.parent_->children_;
  auto found = std::find_if(siblings.begin(), siblings.end(), [&node](const auto& c) { return c.get() == &node; });
  std::unique_ptr<FolderNode> owned = std::move(*found);
  siblings.erase(found);
  InsertSorted(new_parent, std::move(owned));
}

void FolderTree::NotifyStructure() {
  if (listener_ && !building_) listener_->StructureChanged();
}

}  // namespace tw
