// The "Manage signatures" window: every signature in file order, the default
// one marked by its image. Add, properties, delete (after a confirmation),
// set as default and rename in place all go through the signature store;
// after each change the list is read again from the file.
#pragma once

#include <QDialog>
#include <string>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tw {

class TfrmSignatures : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSignatures(QWidget* parent = nullptr);

  QListWidget* List() const { return list_; }
  QPushButton* PropertiesButton() const { return properties_; }
  QPushButton* DeleteButton() const { return delete_; }

  // The commands, as the buttons and the context menu call them.
  void AddNew();
  void ShowProperties();
  void DeleteSelected();
  void SetSelectedAsDefault();
  void Fill();

  // Whether a row shows the default signature's image.
  static bool ShowsDefaultImage(const QListWidgetItem* row);

 signals:
  // An editor was opened, for tests that answer it.
  void EditorOpened(QDialog* editor);

 private:
  std::string SelectedName() const;
  bool RunEditor(QDialog& editor);
  void ItemChanged(QListWidgetItem* item);
  void ShowContextMenu(const QPoint& position);
  void UpdateButtons();

  QListWidget* list_;
  QPushButton* properties_;
  QPushButton* delete_;
  bool filling_ = false;
};

void ShowSignaturesWindow(QWidget* parent = nullptr);

}  // namespace tw
