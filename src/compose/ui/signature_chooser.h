// The signature chooser ("Insert signature"): every signature in file order
// with a preview of the selected one's lines. ChooseSignature is what the
// composition window calls to pick a signature to add.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tw {

class TfrmInsertSignature : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInsertSignature(QWidget* parent = nullptr);

  // The selected signature's name, or nothing while no row is selected.
  std::optional<std::string> SelectedName() const;

  QListWidget* List() const { return list_; }
  QPlainTextEdit* Preview() const { return preview_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  void SelectionChanged();

  QListWidget* list_;
  QPlainTextEdit* preview_;
  QPushButton* ok_;
};

// Shows the chooser modally; the chosen name, or nothing on "&Cancel".
std::optional<std::string> ChooseSignature(QWidget* parent = nullptr);

}  // namespace tw
