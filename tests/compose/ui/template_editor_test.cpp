// The template editor offscreen: what a new and an existing template show,
// OK's enablement, a refused description keeping the editor open, the focus
// choice, and "..." appending addresses from "Browse contacts".
#include "compose/ui/template_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "addressbook/ui/address_book_ui_fixture.h"
#include "addressbook/ui/browse_contacts_dialog.h"
#include "compose/signatures.h"

namespace tw {
namespace {

// Drives the template editor through its field accessors and reads back Template(), the values
// that the fields amount to. The set-up leaves two accounts and one signature on disk for the
// editor's lists, so it has to run before a test constructs an editor. Browsing for contacts opens
// a modal dialog and blocks until that closes, so a test queues the answer first and makes the
// call afterwards.
class TemplateEditorTest : public testing::AddressBookUiFixture {
 protected:
  void SetUp() override {
    AddressBookUiFixture::SetUp();
    CreateDirectories(AppLocations().signatures_folder);
    IniFile accounts(AppLocations().accounts_file);
    // The first test expects these names in the account list in the order written here, and
    // "Short" as the only signature.
    accounts.WriteString("Home", "Email", "me@home.example.org");
    accounts.WriteString("Work", "Email", "me@work.example.org");
    ASSERT_TRUE(AddSignature("Short", {"A"}));
  }
  static std::vector<std::string> Items(QComboBox* choice) {
    std::vector<std::string> items;
    for (int i = 0; i < choice->count(); ++i) items.push_back(choice->itemText(i).toStdString());
    return items;
  }
};

TEST_F(TemplateEditorTest, ANewTemplateStartsEmptyWithTheFocusInTheDescription) {
  TfrmTemplate editor(MessageTemplate{});
  editor.show();
  // Showing and focusing a window work through events; they have to be delivered before
  // focusWidget() is compared.
  QApplication::processEvents();
  EXPECT_EQ(editor.windowTitle(), "Message template properties");
  EXPECT_EQ(editor.focusWidget(), editor.DescriptionField());
  EXPECT_FALSE(editor.DescriptionField()->isReadOnly());
  EXPECT_FALSE(editor.OkButton()->isEnabled());
  EXPECT_EQ(editor.FocusChoice()->currentText(), "Body");
  EXPECT_EQ(Items(editor.FocusChoice()), (std::vector<std::string>{"Body", "Subject", "To field", "CC", "BCC"}));
  EXPECT_EQ(Items(editor.SignatureChoice()), (std::vector<std::string>{"Short"}));
  EXPECT_EQ(Items(editor.AccountChoice()), (std::vector<std::string>{"Home", "Work"}));

  // Blanks alone do not count as a description, while " Weekly " does and comes back from
  // Template() trimmed to "Weekly".
  editor.DescriptionField()->setText("   ");
  EXPECT_FALSE(editor.OkButton()->isEnabled());
  editor.DescriptionField()->setText(" Weekly ");
  EXPECT_TRUE(editor.OkButton()->isEnabled());
  editor.SubjectField()->setText("Report");
  // This text is not in the list, whose only entry is "Short". A combo box that is not editable
  // would ignore it, so this also checks that a signature can be typed.
  editor.SignatureChoice()->setCurrentText("Typed signature");
  editor.AccountChoice()->setCurrentIndex(1);
  // The index is stored as it stands: 2 is "To field" in the list above and comes back as
  // focused_item 2.
  editor.FocusChoice()->setCurrentIndex(2);
  editor.TextFileField()->setText("/tmp/report.txt");
  MessageTemplate typed = editor.Template();
  EXPECT_EQ(typed.name, "Weekly");
  EXPECT_EQ(typed.subject, "Report");
  EXPECT_EQ(typed.signature, "Typed signature");
  EXPECT_EQ(typed.account, "Work");
  EXPECT_EQ(typed.focused_item, 2);
  EXPECT_EQ(typed.text_file, "/tmp/report.txt");
}

TEST_F(TemplateEditorTest, AnExistingTemplateShowsItsValuesWithTheDescriptionReadOnly) {
  MessageTemplate stored;
  stored.name = "Weekly";
  stored.subject = "Report";
  stored.to = "boss@example.org";
  stored.signature = "Gone";  // no longer in the signature file: kept as typed text
  stored.account = "Home";
  stored.focused_item = 9;  // no choice for it: kept unless one is picked
  TfrmTemplate editor(stored);
  EXPECT_TRUE(editor.DescriptionField()->isReadOnly());
  EXPECT_TRUE(editor.OkButton()->isEnabled());
  EXPECT_EQ(editor.ToField()->text(), "boss@example.org");
  // Read before any field is touched, so values that have no entry in the lists must survive
  // merely being shown.
  MessageTemplate unchanged = editor.Template();
  EXPECT_EQ(unchanged.signature, "Gone");
  EXPECT_EQ(unchanged.account, "Home");
  EXPECT_EQ(unchanged.focused_item, 9);
  // Picking an entry replaces the kept 9 with the index of that entry, here 4 for "BCC".
  editor.FocusChoice()->setCurrentIndex(4);
  EXPECT_EQ(editor.Template().focused_item, 4);
}

TEST_F(TemplateEditorTest, ARefusedDescriptionIsReportedAndTheEditorStaysOpen) {
  TfrmTemplate editor(MessageTemplate{});
  editor.show();
  editor.DescriptionField()->setText("a]b");
  editor.OkButton()->click();
  // Rejected is also the result of a dialog that has not been closed yet, so it is the visibility
  // check that proves the editor stayed open.
  EXPECT_EQ(editor.result(), QDialog::Rejected);
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(errors_.errors, (std::vector<std::string>{"A template description cannot contain \"]\"."}));
  // The same editor must accept the corrected text; the refusal leaves nothing behind that blocks
  // a second OK.
  editor.DescriptionField()->setText("ab");
  editor.OkButton()->click();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
}

TEST_F(TemplateEditorTest, BrowsingContactsAppendsTheChosenAddresses) {
  WriteGroups({{kMainGroupName, "[Ann]\r\nEmail=ann@example.org\r\n[Bob]\r\nEmail=bob@example.org\r\n"}});
  TfrmTemplate editor(MessageTemplate{});
  struct Case {
    QLineEdit* field;
    QString before;
    // Addresses are joined with a bare comma: nothing precedes the first one in an empty field,
    // and text already there is kept in front.
    QString after;
  } const cases[] = {
      {editor.ToField(), "", "ann@example.org,bob@example.org"},
      {editor.CCField(), "carl@example.org", "carl@example.org,ann@example.org,bob@example.org"},
  };
  for (const Case& c : cases) {
    c.field->setText(c.before);
    // The zero timer fires inside the event loop of the dialog that BrowseContactsFor() runs. Set
    // after that call, it would come too late, since the call returns only once the dialog is
    // closed.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<BrowseContactsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->AddAll();
      dialog->OkButton()->click();
    });
    editor.BrowseContactsFor(c.field);
    EXPECT_EQ(c.field->text(), c.after);
  }
  // Cancel leaves the field as it was.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  editor.BrowseContactsFor(editor.BCCField());
  EXPECT_EQ(editor.BCCField()->text(), "");
}

}  // namespace
}  // namespace tw
