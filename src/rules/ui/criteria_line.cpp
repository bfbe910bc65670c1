/*
 * Runs the row of field, comparison and criteria text. The typed flag in examples_ decides whether
 * the text follows the field: StartNew resets it, ShowRule and user edits set it, and ShowExample
 * does nothing once it is set. The stored numbers stand in when a combo box has no item selected,
 * and shown_bytes_ is kept beside the text for reading it back.
 */
#include "rules/ui/criteria_line.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/ui/stored_text.h"

namespace tw {

CriteriaLine::CriteriaLine(const char* account_item, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("If the message's", this));
  field_ = new QComboBox(this);
  field_->setObjectName("cmbCriteriaField");
  // An item's position is the number stored in the rule, so the order here and in the comparison
  // list below must not change.
  field_->addItems({"Author", "Subject", "Recipient", "\"Sender\" field", "CC field", account_item, "Body"});
  type_ = new QComboBox(this);
  type_->setObjectName("cmbCriteriaType");
  type_->addItems({"Is", "Is not", "Contains", "Doesn't contain"});
  criteria_ = new QLineEdit(this);
  criteria_->setObjectName("edtCriteria");
  criteria_->setMinimumWidth(180);
  layout->addWidget(field_);
  layout->addWidget(type_);
  layout->addWidget(criteria_, 1);
  // textEdited comes from the user only, never from setText.
  connect(criteria_, &QLineEdit::textEdited, this, [this] { examples_.MarkTyped(); });
  connect(field_, &QComboBox::currentIndexChanged, this, [this] { ShowExample(); });
}

void CriteriaLine::StartNew(const CriteriaExamples& examples, int field, int type) {
  // The fresh object clears the typed flag, and must be in place before setCurrentIndex, whose
  // signal can already call ShowExample.
  examples_ = CriteriaExampleText(examples);
  stored_field_ = field;
  stored_type_ = type;
  field_->setCurrentIndex(field);
  type_->setCurrentIndex(type);
  // setCurrentIndex emits nothing when the index stays the same, so the example is shown
  // explicitly.
  ShowExample();
}

void CriteriaLine::ShowRule(int field, int type, const std::string& criteria) {
  // Marked first, so that the signal from the field change below leaves the text alone.
  examples_.MarkTyped();
  stored_field_ = field;
  stored_type_ = type;
  // With seven items, a stored field of 9 selects -1, and Field() then returns 9 from
  // stored_field_ until the user picks an item.
  field_->setCurrentIndex(field >= 0 && field < field_->count() ? field : -1);
  type_->setCurrentIndex(type >= 0 && type < type_->count() ? type : -1);
  SetCriteriaText(criteria);
}

int CriteriaLine::Field() const { return field_->currentIndex() >= 0 ? field_->currentIndex() : stored_field_; }

int CriteriaLine::Type() const { return type_->currentIndex() >= 0 ? type_->currentIndex() : stored_type_; }

std::string CriteriaLine::Criteria() const { return RecordText(criteria_->text(), shown_bytes_); }

void CriteriaLine::SetCriteriaText(const std::string& bytes) {
  shown_bytes_ = bytes;
  criteria_->setText(StoredText(bytes));
}

void CriteriaLine::showEvent(QShowEvent* event) {
  ShowExample();
  QWidget::showEvent(event);
}

void CriteriaLine::ShowExample() {
  if (examples_.Typed()) return;
  SetCriteriaText(examples_.TextForField(Field(), Criteria()));
}

}  // namespace tw
