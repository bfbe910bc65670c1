/*
 * Shows an error text in a modal window. ErrorWindowSink converts the text it is given, and its
 * ShowError does not return until the user has closed the window.
 */
#include "app/ui/error_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/stored_text.h"

namespace tw {

ErrorWindow::ErrorWindow(const QString& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Tidewing - Error");
  setObjectName("ErrorWindow");
  auto* layout = new QVBoxLayout(this);
  text_ = new QPlainTextEdit(text, this);
  text_->setReadOnly(true);
  layout->addWidget(text_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton("&Close", QDialogButtonBox::AcceptRole);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(440, 200);
}

QString ErrorWindow::Text() const { return text_->toPlainText(); }

void ErrorWindowSink::ShowError(const std::string& text) {
  // The active window as parent keeps the error in front of it; with none active the parent is
  // null and the window stands alone.
  ErrorWindow window(StoredText(text), QApplication::activeWindow());
  window.exec();
}

}  // namespace tw
