/*
 * Shows the contact groups as a flat list of top-level nodes whose text is the only link back to
 * the group, so lookups in both directions go through that text.
 */
#include "addressbook/ui/group_tree.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

#include "addressbook/contact_groups.h"
#include "app/ui/qt_user_prompt.h"
#include "platform/ini_file.h"

namespace tw {

QIcon MainAddressBookIcon() { return QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon); }
QIcon ContactGroupIcon() { return QApplication::style()->standardIcon(QStyle::SP_DirIcon); }

void FillGroupTree(QTreeWidget* tree) {
  tree->clear();
  const std::vector<std::string>& groups = ContactGroups();
  for (size_t index = 0; index < groups.size(); ++index) {
    QTreeWidgetItem* node = AppendGroupNode(tree, groups[index]);
    // Replaces the icon AppendGroupNode has just set; the first entry of ContactGroups() is
    // treated as the main address book.
    if (index == 0) node->setIcon(0, MainAddressBookIcon());
  }
  // Fires currentItemChanged, so listeners connected earlier react at once.
  if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
}

QTreeWidgetItem* AppendGroupNode(QTreeWidget* tree, const std::string& name) {
  auto* node = new QTreeWidgetItem(tree, QStringList{ToQt(name)});
  node->setIcon(0, ContactGroupIcon());
  return node;
}

std::string GroupOfNode(const QTreeWidgetItem* node) { return node ? FromQt(node->text(0)) : std::string(); }

QTreeWidgetItem* GroupNode(QTreeWidget* tree, const std::string& group) {
  for (int index = 0; index < tree->topLevelItemCount(); ++index) {
    QTreeWidgetItem* node = tree->topLevelItem(index);
    // Compares by the INI file's rule for names; the first match wins.
    if (IniFile::NamesEqual(GroupOfNode(node), group)) return node;
  }
  return nullptr;
}

}  // namespace tw
