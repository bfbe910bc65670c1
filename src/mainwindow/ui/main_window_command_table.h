// The main window's commands, one row each: the action's name, its text and
// shortcut, where it appears (menu-bar menus, the toolbar, the tray menu, the
// context menus of the panes), when it is enabled, and what it does. The
// window builds its actions, menus, toolbar and tray menu from these rows, so
// a new command is one row and its handler.
#pragma once

#include <QIcon>
#include <vector>

class QStyle;

namespace tw {

class TfrmMain;

// The places a command can appear. The menu bar's menus are named by path.
enum class CommandSurface {
  kMenuBar,
  kToolBar,
  kTray,
  kListMenu,        // the message list's context menu
  kFolderMenu,      // the folder tree's menu on the root or a folder
  kMailboxMenu,     // the folder tree's menu on a mailbox
  kViewMenu,        // the message view's context menu
  kAttachmentMenu,  // the attachment pane's context menu
  kContactMenu,     // the contact pane's menu on a contact
  kContactPaneMenu, // the contact pane's menu elsewhere
};

struct CommandPlace {
  CommandSurface surface = CommandSurface::kMenuBar;
  const char* menu = "";   // kMenuBar: the menu's path, "&File/Folders"
  bool separated = false;  // a separator goes before the command there
  int slot = 0;            // a surface lists its commands by slot, then in table order
};

inline constexpr bool kSeparated = true;

inline CommandPlace InMenu(const char* path, bool separated = false) {
  return {CommandSurface::kMenuBar, path, separated, 0};
}
inline CommandPlace On(CommandSurface surface, bool separated = false) { return {surface, "", separated, 0}; }
inline CommandPlace OnToolBar(int slot, bool separated = false) {
  return {CommandSurface::kToolBar, "", separated, slot};
}

// When a command can be used; the window enables it by its group.
enum class CommandGroup {
  kAlways,
  kFocusedMessage,       // a row of the message list is focused
  kFolderNode,           // a folder (not the root) is selected in the tree
  kMailboxNode,          // a mailbox is selected
  kOrdinaryMailboxNode,  // a mailbox other than the five special ones is selected
  kSelectedText,         // text is selected in the message view
  kSelectedAttachment,   // an attachment is selected
  kUnsentNode,           // the Unsent mailbox is selected
  kUnfinishedNode,       // the Unfinished mailbox is selected
  kUnsentMessage,        // a row of the Unsent mailbox is focused
  kFocusedContact,       // a contact of the contact pane is focused
};

struct MainCommand {
  const char* name;      // the action's object name (TfrmMain::Action)
  const char* text;      // the program's own text, with its "&"
  const char* shortcut;  // portable key text ("Ctrl+Shift+Down"), "" for none
  CommandGroup group;
  std::vector<CommandPlace> places;
  // `checked` is the new check state of a checkable command.
  void (*handler)(TfrmMain& window, bool checked);
  bool checkable = false;
  QIcon (*icon)(const QStyle& style) = nullptr;  // for the toolbar
  // The command is shown only while this holds (in every place it appears).
  CommandGroup shown_when = CommandGroup::kAlways;
};

// The menu bar's menus in order, each sub-menu after its parent; a sub-menu
// comes before the commands of its parent menu.
const std::vector<const char*>& MainMenuPaths();

}  // namespace tw
