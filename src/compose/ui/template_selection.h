// "Template Selection": the template names in file order, the first one
// selected; OK is offered while one is selected. The main window launches
// the chosen template.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QListWidget;
class QPushButton;

namespace tw {

class TfrmTemplateSelection : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTemplateSelection(QWidget* parent = nullptr);

  QListWidget* List() const { return list_; }
  QPushButton* OkButton() const { return ok_; }
  std::optional<std::string> SelectedName() const;

 private:
  void UpdateOk();

  QListWidget* list_;
  QPushButton* ok_;
};

// Shows the dialog; the chosen template's name, or nothing on Cancel.
std::optional<std::string> ChooseTemplate(QWidget* parent = nullptr);

}  // namespace tw
