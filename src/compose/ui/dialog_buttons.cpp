/*
 * Builds a button row whose Cancel already rejects the dialog, while OK comes back unconnected.
 */
#include "compose/ui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw {

QPushButton* AddOkCancelRow(QDialog* dialog, QVBoxLayout* layout) {
  auto* buttons = new QDialogButtonBox(dialog);
  // Owned by the box and so by the dialog; the returned pointer lives no longer than they do.
  QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("btnCancel");
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return ok;
}

}  // namespace tw
