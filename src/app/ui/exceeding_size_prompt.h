// TfrmExceedingSizePrompt: asks what to do with a retrieved message larger
// than the size limit. "Skip it" is the default, and closing the window is
// "Skip it" too, so the message then stays on the server untouched.
#pragma once

#include <QDialog>

#include "app/user_prompt.h"

class QPushButton;

namespace tw {

class TfrmExceedingSizePrompt : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmExceedingSizePrompt(const ExceedingSizeQuestion& question, QWidget* parent = nullptr);
  // The answer once the window has closed.
  SizePromptAnswer Answer() const { return answer_; }
  QPushButton* SkipButton() const { return skip_; }
  QPushButton* FetchButton() const { return fetch_; }
  QPushButton* EraseButton() const { return erase_; }

 private:
  void Choose(SizePromptAnswer answer);

  SizePromptAnswer answer_ = SizePromptAnswer::kSkipIt;
  QPushButton* skip_;
  QPushButton* fetch_;
  QPushButton* erase_;
};

// The line above the fields and the "Size:" value.
QString ExceedingSizeHeadline(int limit_kb);
QString ExceedingSizeText(int64_t size);

}  // namespace tw
