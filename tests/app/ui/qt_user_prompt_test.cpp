// The Qt prompts' buttons: a question whose Yes destroys something has No
// as its default, so a hasty Enter keeps what is there; an ordinary
// question keeps Yes.
#include "app/ui/qt_user_prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "support/qt_app.h"

namespace tw {
namespace {

TEST(QtUserPrompt, ADestructiveQuestionDefaultsToNo) {
  testing::EnsureQtApplication();
  QtUserPrompt prompt;
  struct Case {
    const char* what;
    std::function<PromptAnswer()> ask;
    PromptAnswer on_enter;
  } cases[] = {
      {"destructive", [&] { return prompt.AskYesNoDefaultNo("Delete confirmation", "Erase it?"); }, PromptAnswer::kNo},
      {"ordinary", [&] { return prompt.AskYesNo("Question", "Go on?", false); }, PromptAnswer::kYes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Enter in the box, once it is up: its default button.
    QString pressed;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible()) continue;
        poll.stop();
        pressed = box->defaultButton() ? box->defaultButton()->text() : "(none)";
        QTest::keyClick(box, Qt::Key_Return);
        return;
      }
    });
    poll.start(20);
    EXPECT_EQ(c.ask(), c.on_enter) << "default button: " << pressed.toStdString();
  }
}

}  // namespace
}  // namespace tw
