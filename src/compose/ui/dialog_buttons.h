// The "&OK" / "&Cancel" row at the foot of the signature dialogs. Cancel
// rejects the dialog; what OK does is the dialog's own.
#pragma once

class QDialog;
class QPushButton;
class QVBoxLayout;

namespace tw {

// Adds the row to `layout`; returns the OK button (object name "btnOK", the
// default button). Cancel is "btnCancel".
QPushButton* AddOkCancelRow(QDialog* dialog, QVBoxLayout* layout);

}  // namespace tw
