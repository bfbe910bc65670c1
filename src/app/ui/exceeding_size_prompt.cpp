/*
 * Asks what to do with a message over the size limit and keeps the answer for the caller. The
 * constructor shows the message's details in read-only fields and connects each of the three
 * buttons to Choose, which stores the answer and closes the window.
 */
#include "app/ui/exceeding_size_prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/stored_text.h"

namespace tw {
namespace {

void AddField(QFormLayout* form, const char* label, const char* name, const QString& value) {
  auto* field = new QLineEdit(value);
  field->setObjectName(name);
  field->setReadOnly(true);
  // A long value would otherwise be scrolled to its end; this shows its beginning.
  field->setCursorPosition(0);
  form->addRow(label, field);
}

}  // namespace

QString ExceedingSizeHeadline(int limit_kb) {
  return QStringLiteral("The following message exceeds the threshold size (%1 KB)").arg(limit_kb);
}

// The division drops the remainder: 1536 bytes read "1536 (1 KB)", and anything under 1024 reads 0
// KB.
QString ExceedingSizeText(int64_t size) { return QStringLiteral("%1 (%2 KB)").arg(size).arg(size / 1024); }

TfrmExceedingSizePrompt::TfrmExceedingSizePrompt(const ExceedingSizeQuestion& question, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Message exceeds allowable size");
  setObjectName("TfrmExceedingSizePrompt");
  // The widgets below are made without a parent; they become the dialog's children when their
  // layout joins this one.
  auto* layout = new QVBoxLayout(this);
  auto* headline = new QLabel(ExceedingSizeHeadline(question.limit_kb));
  headline->setObjectName("headline");
  layout->addWidget(headline);
  auto* form = new QFormLayout;
  AddField(form, "From:", "from", StoredText(question.from));
  AddField(form, "Subject:", "subject", StoredText(question.subject));
  AddField(form, "To:", "to", StoredText(question.to));
  AddField(form, "Date:", "date", StoredText(question.date));
  AddField(form, "Size:", "size", ExceedingSizeText(question.size));
  layout->addLayout(form);
  layout->addWidget(new QLabel("What should TW do with this message?"));
  auto* buttons = new QHBoxLayout;
  skip_ = new QPushButton("Skip it");
  fetch_ = new QPushButton("Fetch");
  erase_ = new QPushButton("Erase from server");
  // Enter skips the message unless another button has the focus.
  skip_->setDefault(true);
  for (QPushButton* button : {skip_, fetch_, erase_}) buttons->addWidget(button);
  layout->addLayout(buttons);
  connect(skip_, &QPushButton::clicked, this, [this] { Choose(SizePromptAnswer::kSkipIt); });
  connect(fetch_, &QPushButton::clicked, this, [this] { Choose(SizePromptAnswer::kFetch); });
  connect(erase_, &QPushButton::clicked, this, [this] { Choose(SizePromptAnswer::kEraseFromServer); });
}

// Each button ends in accept(), so the dialog result does not tell the answers apart and the
// caller must use Answer(). Closing the window bypasses this method and leaves the initial
// kSkipIt.
void TfrmExceedingSizePrompt::Choose(SizePromptAnswer answer) {
  answer_ = answer;
  accept();
}

}  // namespace tw
