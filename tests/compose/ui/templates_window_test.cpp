// The "Message templates" window offscreen: rows in file order, the buttons'
// enablement, add (also under a name already there) and properties through
// the editor, and delete after the question.
#include "compose/ui/templates_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "compose/message_templates.h"
#include "compose/ui/template_editor.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// Exercises the templates window together with the real editor and the template file behind both.
// AnswerEditor() is called before the action that opens an editor: it hooks the window's
// EditorOpened signal, records what the editor shows and queues the input. The tests then compare
// the rows in the window with what ReadTemplate() and TemplateNames() find in the file. Questions
// are answered from the prompt's prepared list.
class TemplatesWindowTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
  }
  static Lines RowNames(TfrmTemplates& window) {
    Lines names;
    for (int i = 0; i < window.List()->count(); ++i) names.push_back(window.List()->item(i)->text().toStdString());
    return names;
  }
  static void Select(TfrmTemplates& window, int row) { window.List()->setCurrentRow(row); }

  // Answers the next editor the window opens: fills it with `fill` and
  // clicks OK, or cancels when `fill` is empty. Records what it was shown.
  void AnswerEditor(TfrmTemplates& window, std::function<void(TfrmTemplate&)> fill) {
    // Drops the handler of the previous call. Otherwise both would answer the next editor, and the
    // older fill would run as well.
    QObject::disconnect(&window, &TfrmTemplates::EditorOpened, nullptr, nullptr);
    QObject::connect(&window, &TfrmTemplates::EditorOpened, &window, [this, fill](QDialog* dialog) {
      auto* editor = static_cast<TfrmTemplate*>(dialog);
      // Taken while the signal is being handled, before the queued fill runs, so shown_ holds the
      // editor's initial values and not the typed ones.
      shown_ = editor->Template();
      description_read_only_ = editor->DescriptionField()->isReadOnly();
      // Queued, because the signal comes before the editor is waiting for input. The call is
      // delivered once an event loop runs, and closing the editor then ends it as a user would.
      QMetaObject::invokeMethod(
          editor,
          [editor, fill] {
            if (!fill) return editor->reject();
            fill(*editor);
            editor->OkButton()->click();
          },
          Qt::QueuedConnection);
    });
  }

  // The values of the last editor opened, as it first showed them.
  MessageTemplate shown_;
  bool description_read_only_ = false;
};

TEST_F(TemplatesWindowTest, AddsTemplatesAndAnExistingNameReplacesItsValues) {
  TfrmTemplates window;
  EXPECT_EQ(window.windowTitle(), "Message templates");
  EXPECT_FALSE(window.PropertiesButton()->isEnabled());
  EXPECT_FALSE(window.DeleteButton()->isEnabled());

  AnswerEditor(window, [](TfrmTemplate& editor) {
    editor.DescriptionField()->setText("Weekly");
    editor.ToField()->setText("boss@example.org");
    editor.FocusChoice()->setCurrentIndex(1);
  });
  // Returns after the queued answer has closed the editor, so the results can be checked on the
  // next line.
  window.AddNew();
  EXPECT_TRUE(shown_.name.empty());
  EXPECT_FALSE(description_read_only_);
  AnswerEditor(window, [](TfrmTemplate& editor) { editor.DescriptionField()->setText("Answer"); });
  window.AddNew();
  EXPECT_EQ(RowNames(window), (Lines{"Weekly", "Answer"}));

  AnswerEditor(window, [](TfrmTemplate& editor) {
    // The name matches "Weekly" despite the different case. The row keeps its first spelling and
    // its place, and no third row appears.
    editor.DescriptionField()->setText("weekly");
    editor.SubjectField()->setText("Replaced");
  });
  window.AddNew();
  EXPECT_EQ(RowNames(window), (Lines{"Weekly", "Answer"}));
  std::optional<MessageTemplate> weekly = ReadTemplate("Weekly");
  ASSERT_TRUE(weekly);
  EXPECT_EQ(weekly->subject, "Replaced");
  // The second editor started empty, so the stored template is replaced as a whole and not merged:
  // the address goes, and the focus falls from 1 back to 0.
  EXPECT_EQ(weekly->to, "");
  EXPECT_EQ(weekly->focused_item, 0);

  // Cancel writes nothing.
  AnswerEditor(window, nullptr);
  window.AddNew();
  EXPECT_EQ(TemplateNames(), (Lines{"Weekly", "Answer"}));
}

TEST_F(TemplatesWindowTest, PropertiesShowTheTemplateAndWriteItBack) {
  MessageTemplate weekly;
  weekly.name = "Weekly";
  weekly.to = "boss@example.org";
  weekly.focused_item = 3;
  ASSERT_TRUE(WriteTemplate(weekly));
  TfrmTemplates window;
  Select(window, 0);
  EXPECT_TRUE(window.PropertiesButton()->isEnabled());
  // Only the subject is changed, so the address and the focus choice 3 must pass through the
  // editor and back into the file untouched.
  AnswerEditor(window, [](TfrmTemplate& editor) { editor.SubjectField()->setText("Changed"); });
  window.ShowProperties();
  EXPECT_EQ(shown_.name, "Weekly");
  EXPECT_EQ(shown_.to, "boss@example.org");
  EXPECT_EQ(shown_.focused_item, 3);
  EXPECT_TRUE(description_read_only_);
  std::optional<MessageTemplate> read = ReadTemplate("Weekly");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->subject, "Changed");
  EXPECT_EQ(read->to, "boss@example.org");
  EXPECT_EQ(read->focused_item, 3);
  EXPECT_EQ(RowNames(window), (Lines{"Weekly"}));
}

TEST_F(TemplatesWindowTest, DeleteAsksFirstAndErasesOnYes) {
  for (const char* name : {"Weekly", "Answer"}) {
    MessageTemplate each;
    each.name = name;
    ASSERT_TRUE(WriteTemplate(each));
  }
  TfrmTemplates window;
  Select(window, 0);
  // Used up in order: the first DeleteSelected() gets No and leaves both rows, the second gets
  // Yes.
  prompt_.answers = {PromptAnswer::kNo, PromptAnswer::kYes};
  window.DeleteSelected();
  EXPECT_EQ(RowNames(window), (Lines{"Weekly", "Answer"}));
  window.DeleteSelected();
  // Two copies of the text, one for each deletion attempt, so the refused attempt asked as well.
  EXPECT_EQ(prompt_.asked, (Lines(2, "Confirmation: Are you certain you wish to delete this template?")));
  EXPECT_EQ(RowNames(window), (Lines{"Answer"}));
  EXPECT_EQ(TemplateNames(), (Lines{"Answer"}));
  // "Answer" is still listed but not selected after the deletion, so a second click cannot delete
  // it by accident.
  EXPECT_FALSE(window.DeleteButton()->isEnabled());
}

}  // namespace
}  // namespace tw
