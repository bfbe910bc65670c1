// The tree of contact groups that the address book window and "Browse
// contacts" show on their left: one top-level node per group of the group
// list, the main address book with its own icon.
#pragma once

#include <QIcon>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;

namespace tw {

QIcon MainAddressBookIcon();
QIcon ContactGroupIcon();

// Empties the tree, adds every group in list order and selects the first.
void FillGroupTree(QTreeWidget* tree);
// Appends an ordinary group's node.
QTreeWidgetItem* AppendGroupNode(QTreeWidget* tree, const std::string& name);
// The group a node stands for ("" for none).
std::string GroupOfNode(const QTreeWidgetItem* node);
// The node of `group` (case ignored), or nullptr.
QTreeWidgetItem* GroupNode(QTreeWidget* tree, const std::string& group);

}  // namespace tw
