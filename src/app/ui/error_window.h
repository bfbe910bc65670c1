// The error window ("Tidewing - Error"): the text, read-only and scrollable,
// with one "&Close" button. Installed as the program's ErrorSink.
#pragma once

#include <QDialog>

#include "app/error_report.h"

class QPlainTextEdit;

namespace tw {

class ErrorWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ErrorWindow(const QString& text, QWidget* parent = nullptr);
  QString Text() const;

 private:
  QPlainTextEdit* text_;
};

class ErrorWindowSink : public ErrorSink {
 public:
  void ShowError(const std::string& text) override;
};

}  // namespace tw
