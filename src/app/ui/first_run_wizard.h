// The first-run wizard: asks for the data storage folder and creates the four
// data folders in it. The work behind "&Next" is SetUpFirstRunFolder.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tw {

class FirstRunWizard : public QDialog {
  Q_OBJECT
 public:
  explicit FirstRunWizard(QWidget* parent = nullptr);

  QLineEdit* FolderBox() const { return folder_; }
  QPushButton* NextButton() const { return next_; }
  QPushButton* BrowseButton() const { return browse_; }
  QPushButton* CancelButton() const { return cancel_; }

  // The folder the wizard proposes on opening.
  static QString ProposedFolder();

 private:
  void OnNext();
  void OnBrowse();

  QLineEdit* folder_;
  QPushButton* next_;
  QPushButton* browse_;
  QPushButton* cancel_;
};

// Shows the wizard modally; true when finished with "&Next".
bool RunFirstRunWizard();

}  // namespace tw
