// The size prompt: its texts, and each way of leaving it gives its answer
// ("Skip it" also when the window is simply closed).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ui/exceeding_size_prompt.h"
#include "support/qt_app.h"

namespace tw {
namespace {

// The limit is in kilobytes but the size is in bytes. 614401 is 600 * 1024 + 1, one byte past 600
// KB, which makes the rounding visible.
ExceedingSizeQuestion Question() {
  ExceedingSizeQuestion question;
  question.limit_kb = 500;
  question.from = "Alice <alice@example.org>";
  question.subject = "Big";
  question.to = "bob@example.org";
  question.date = "Tue, 15 Dec 2026 10:00:00 +0000";
  question.size = 614401;
  return question;
}

TEST(ExceedingSizePromptTest, ShowsTheMessageAndTheLimit) {
  testing::EnsureQtApplication();
  TfrmExceedingSizePrompt prompt(Question());
  EXPECT_EQ(prompt.windowTitle(), "Message exceeds allowable size");
  EXPECT_EQ(prompt.findChild<QLabel*>("headline")->text(),
            "The following message exceeds the threshold size (500 KB)");
  EXPECT_EQ(prompt.findChild<QLineEdit*>("from")->text(), "Alice <alice@example.org>");
  EXPECT_EQ(prompt.findChild<QLineEdit*>("date")->text(), "Tue, 15 Dec 2026 10:00:00 +0000");
  // The exact byte count comes first, then whole kilobytes rounded down: 614401 / 1024 is just
  // above 600, and rounding up would show 601.
  EXPECT_EQ(prompt.findChild<QLineEdit*>("size")->text(), "614401 (600 KB)");
  EXPECT_TRUE(prompt.findChild<QLineEdit*>("subject")->isReadOnly());
  EXPECT_TRUE(prompt.SkipButton()->isDefault());
}

TEST(ExceedingSizePromptTest, EachWayOutGivesItsAnswer) {
  testing::EnsureQtApplication();
  struct Case {
    // Pointing at the accessor instead of a button lets the table exist before any prompt does;
    // each pass applies it to its own prompt.
    QPushButton* (TfrmExceedingSizePrompt::*button)() const;  // nullptr: the window is closed
    SizePromptAnswer answer;
  };
  for (const Case& c : {Case{&TfrmExceedingSizePrompt::SkipButton, SizePromptAnswer::kSkipIt},
                        Case{&TfrmExceedingSizePrompt::FetchButton, SizePromptAnswer::kFetch},
                        Case{&TfrmExceedingSizePrompt::EraseButton, SizePromptAnswer::kEraseFromServer},
                        Case{nullptr, SizePromptAnswer::kSkipIt}}) {
    TfrmExceedingSizePrompt prompt(Question());
    prompt.show();
    // A null accessor takes the route that presses no button, so the answer then has to come from
    // closing the window alone, and it must equal that of the skip button.
    if (c.button)
      (prompt.*c.button)()->click();
    else
      prompt.close();
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.Answer(), c.answer);
  }
}

}  // namespace
}  // namespace tw
