// The "If the message's" line of both rule editors: the field, the
// comparison and the criteria text. While the user has not typed, the text
// follows the chosen field's example (from a message or a contact); a rule
// being edited counts as typed, so its criteria are never replaced.
#pragma once

#include <QWidget>
#include <string>

#include "rules/rule_editing.h"

class QComboBox;
class QLineEdit;

namespace tw {

class CriteriaLine : public QWidget {
  Q_OBJECT
 public:
  // `account_item` names field 5, the one worded differently per rule kind.
  CriteriaLine(const char* account_item, QWidget* parent = nullptr);

  QComboBox* FieldChoice() const { return field_; }
  QComboBox* TypeChoice() const { return type_; }
  QLineEdit* CriteriaEdit() const { return criteria_; }

  // A new rule: the examples, and the field to start with.
  void StartNew(const CriteriaExamples& examples, int field, int type);
  // An existing rule: its values exactly, counted as typed.
  void ShowRule(int field, int type, const std::string& criteria);

  // A number this version has no item for (a hand-edited file) is kept.
  int Field() const;
  int Type() const;
  std::string Criteria() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowExample();
  void SetCriteriaText(const std::string& bytes);

  QComboBox* field_;
  QComboBox* type_;
  QLineEdit* criteria_;
  CriteriaExampleText examples_;
  int stored_field_ = 1;
  int stored_type_ = 0;
  // What the box was last filled with, so untouched older bytes stay as stored.
  std::string shown_bytes_;
};

}  // namespace tw
