// The Options window: one control per key of the options file, named after
// the key ("chkTrashPrompt" edits TrashPrompt). It moves values between its
// controls and an OptionsForm; "&OK" saves the form and tells everyone on the
// options listener list (app/options_listeners.h) to re-apply what applies at
// once.
#pragma once

#include <QDialog>
#include <map>
#include <string>

#include "app/options_form.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace tw {

class OptionsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit OptionsWindow(QWidget* parent = nullptr);

  // "&OK": writes every key, then tells the options listeners.
  void SaveAndClose();
  OptionsForm& Form() { return form_; }

 private:
  QWidget* GeneralPage();
  QWidget* MessagesPage();
  QWidget* FontsPage();
  QWidget* SoundsPage();
  QWidget* LocationsPage();
  QWidget* LoggingPage();
  QWidget* AdvancedPage();
  QWidget* ColoursPage();

  QCheckBox* AddCheck(QVBoxLayout* layout, const char* section, const char* key, const QString& text);
  QLineEdit* AddEdit(QFormLayout* layout, const char* section, const char* key, const QString& text);
  QSpinBox* AddSpin(QFormLayout* layout, const char* key, const QString& text, int minimum, int maximum);
  void AddFontRow(QFormLayout* layout, const char* section, const QString& text);
  void AddColourRow(QFormLayout* layout, const char* key, const QString& text);
  QLineEdit* AddBrowseRow(QFormLayout* layout, const char* section, const char* key, const QString& text,
                          bool folder, bool test_button);
  void PaintColourButton(QPushButton* button, int stored_colour);
  void CollectControls();

  OptionsForm form_;
  std::map<std::string, QCheckBox*> checks_;
  std::map<std::string, QLineEdit*> edits_;
  std::map<std::string, QSpinBox*> spins_;
  std::map<std::string, QLabel*> font_labels_;
  QComboBox* signature_position_ = nullptr;
};

// Shows the window modally.
void ShowOptionsWindow(QWidget* parent);

}  // namespace tw
