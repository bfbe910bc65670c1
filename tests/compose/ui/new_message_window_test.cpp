// The composition window driven offscreen on a real mail folder: the
// "No destination" question, saving twice under one key, Save then Send Now
// into Unsent, when closing asks, address completion with its key rules,
// Paste Quoted, ROT13, and what the window shows (accounts, caption, INS/OVR,
// the signatures drop-down).
#include "compose/ui/new_message_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "addressbook/contact_store.h"
#include "addressbook/contact_groups.h"
#include "app/options.h"
#include "compose/address_completion.h"
#include "compose/signatures.h"
#include "store/store_fixture.h"
#include "support/qt_app.h"
#include "tasks/get_mail_texts.h"
#include "tasks/send_mail_support.h"

namespace tw {
namespace {

using Keys = std::vector<std::string>;

class NewMessageWindowTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    testing::EnsureQtApplication();
    // One account has an address and the other has none, which gives both forms of row in the
    // account list.
    IniFile accounts(AppLocations().accounts_file);
    accounts.WriteString("Home", "Email", "me@home.example.org");
    accounts.WriteString("Work", "Email", "");
    BuildTree();
    unfinished_ = UnfinishedMailboxPath();
    unsent_ = UnsentMailboxPath();
  }
  void TearDown() override {
    // The windows work on data_, so they must go before the store fixture is torn down. Deleting a
    // widget directly sends no close event, so a changed window asks nothing here.
    for (TfrmNewMessage* window : TfrmNewMessage::OpenWindows()) delete window;
    StoreFixture::TearDown();
  }

  // A window as the core opens it, shown.
  TfrmNewMessage* Open(const std::string& to = "ann@example.org", SendTaskRegistry* send_tasks = nullptr) {
    CompositionStart start;
    start.to = to;
    start.subject = "Plans";
    start.account = "Home";
    start.body = {"Hello"};
    return OpenCompositionWindow(data_, send_tasks, start);
  }

  // Sends the key release straight to the field, without regard to focus. No key press comes with
  // it, so the field's text does not change and a test sets it separately.
  static void Release(QWidget* field, int key, const QString& text = QString()) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
  }
  static void Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
  }
  // Deleting a closed window is posted; run it.
  static bool Gone(const QPointer<TfrmNewMessage>& window) {
    // Deferred deletes normally wait for the event loop, so they are flushed by hand. The QPointer
    // turns null once the window is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
  }

  std::string unfinished_, unsent_;
};

TEST_F(NewMessageWindowTest, ShowsTheStartWithAccountRowsAndCaption) {
  TfrmNewMessage* window = Open();
  ASSERT_EQ(window->AccountList()->count(), 2);
  EXPECT_EQ(window->AccountList()->itemText(0), "Home (me@home.example.org)");
  EXPECT_EQ(window->AccountList()->itemText(1), "Work");  // no address: the name alone
  EXPECT_EQ(window->GetSelectedAccountName(), "Home");
  // The name matches in any letter case, and the selection reports it as the accounts file spells
  // it.
  window->SelectAccountByName("WORK");
  EXPECT_EQ(window->GetSelectedAccountName(), "Work");

  EXPECT_EQ(window->windowTitle(), "Plans - Message Composition");
  window->SubjectField()->clear();
  // With an empty subject the dash goes too, not just the text before it.
  EXPECT_EQ(window->windowTitle(), "Message Composition");

  EXPECT_EQ(window->StatusPanel(2)->text(), " INS ");
  Press(window->Body(), Qt::Key_Insert);
  EXPECT_EQ(window->StatusPanel(2)->text(), " OVR ");
  EXPECT_TRUE(window->Body()->overwriteMode());

  // Shift+Tab from anywhere lands in the Subject.
  window->ToField()->setFocus();
  // Qt reports Shift+Tab as its own key, Key_Backtab, and not as Key_Tab with Shift.
  Press(window->ToField(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(window->focusWidget(), window->SubjectField());
}

TEST_F(NewMessageWindowTest, EmptyToAsksOnceAndNoStoresNothing) {
  TfrmNewMessage* window = Open("");
  window->Body()->setPlainText("typed");
  // No answer has been set up for the prompt, which counts as No here. The save is refused, and
  // the window stays open and still modified, so nothing typed is lost.
  EXPECT_FALSE(window->Save());
  EXPECT_EQ(prompt_.asked, Keys{std::string(kNoDestinationCaption) + ": " + kNoDestinationText});
  EXPECT_EQ(KeysInFile(unfinished_), Keys{});
  EXPECT_TRUE(window->Modified());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(NewMessageWindowTest, SavingTwiceKeepsOneMessageUnderOneKey) {
  TfrmNewMessage* window = Open();
  window->Body()->setPlainText("first");
  ASSERT_TRUE(window->Save());
  EXPECT_FALSE(window->Modified());
  const std::string key = window->SaveInfo().key;
  window->Body()->setPlainText("first\nsecond");
  ASSERT_TRUE(window->Save());
  // The second save reuses the key of the first and replaces that message, so the mailbox does not
  // fill up with versions of one draft.
  EXPECT_EQ(window->SaveInfo(), (cSaveInfo{true, unfinished_, key}));
  EXPECT_EQ(KeysInFile(unfinished_), Keys{key});
  EXPECT_TRUE(prompt_.asked.empty());
}

TEST_F(NewMessageWindowTest, SaveThenSendNowHandsItOverFromUnsentUnderTheSameKey) {
  SendTaskRegistry registry(data_);
  // Offline, the send step asks to go online; No leaves the message waiting
  // in Unsent, which shows that the window handed it to the send step.
  registry.is_offline = [] { return true; };
  // A QPointer, because sending closes the window and a plain pointer would then dangle.
  QPointer<TfrmNewMessage> window = Open("ann@example.org", &registry);
  window->Body()->setPlainText("to send");
  ASSERT_TRUE(window->Save());
  // Copied now, since the window can no longer be asked once it has been sent.
  const std::string key = window->SaveInfo().key;

  window->SendNowCommand();
  // The offline question is the only one asked, so closing after the send brought up no question
  // about saving.
  EXPECT_EQ(prompt_.asked, Keys{std::string(kWorkingOfflineCaption) + ": " + kWorkingOfflineText});
  EXPECT_EQ(KeysInFile(unfinished_), Keys{});
  // The message left Unfinished and stands in Unsent under the key that the save gave it.
  EXPECT_EQ(KeysInFile(unsent_), Keys{key});
  EXPECT_TRUE(Gone(window));  // closed without the close question
}

TEST_F(NewMessageWindowTest, SendLaterStopsWhenNotSavedAndClosesWhenStored) {
  // The same window serves both tries: after the refusal it must still be there for the address to
  // be filled in.
  QPointer<TfrmNewMessage> window = Open("");
  window->SendLaterCommand();  // "No destination": No
  EXPECT_FALSE(Gone(window));
  window->ToField()->setText("ann@example.org");
  window->SendLaterCommand();
  EXPECT_TRUE(Gone(window));
  EXPECT_EQ(KeysInFile(unsent_).size(), 1u);
}

TEST_F(NewMessageWindowTest, ClosingAsksOnlyAfterTextChanges) {
  std::string file = home_.File("plan.pdf");
  testing::WriteTestFile(file, "pdf");
  struct Case {
    const char* change;
    // Applies one change to a fresh window. Attachments and the account do not count as text, so
    // changing them alone lets the window close without a question.
    std::function<void(TfrmNewMessage&)> make;
    bool asks;
  };
  const std::vector<Case> cases = {
      {"nothing", [](TfrmNewMessage&) {}, false},
      {"an attachment", [&](TfrmNewMessage& w) { w.AddAttachments({file}); }, false},
      {"the account", [](TfrmNewMessage& w) { w.AccountList()->setCurrentIndex(1); }, false},
      {"the body", [](TfrmNewMessage& w) { w.Body()->appendPlainText("more"); }, true},
      {"the CC field", [](TfrmNewMessage& w) { w.CCField()->setText("bob@example.org"); }, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.change);
    prompt_.asked.clear();
    // Assigned anew in each pass, because the cases that ask nothing leave their answer unused.
    prompt_.answers = {PromptAnswer::kCancel};
    QPointer<TfrmNewMessage> window = Open();
    test.make(*window);
    bool closed = window->close();
    EXPECT_EQ(prompt_.asked.size(), test.asks ? 1u : 0u);
    EXPECT_EQ(closed, !test.asks);  // Cancel keeps a changed window open
    // A refused close leaves the window open, so it is deleted here without asking again.
    if (!closed) delete window;
  }
  // Neither a plain close nor a cancelled one may write a draft.
  EXPECT_EQ(KeysInFile(unfinished_), Keys{});
}

TEST_F(NewMessageWindowTest, AttachmentPaneFollowsTheListAndDeleteRemovesSelected) {
  // Neither file is created: adding to the list works with the paths alone.
  std::string first = home_.File("a.txt"), second = home_.File("b.txt");
  TfrmNewMessage* window = Open();
  EXPECT_TRUE(window->AttachmentPane()->isHidden());
  window->AddAttachments({first, second});
  EXPECT_FALSE(window->AttachmentPane()->isHidden());
  // The list shows only the file name, while Fields keeps the full path.
  EXPECT_EQ(window->AttachmentList()->item(1)->text(), "b.txt");
  window->AttachmentList()->item(0)->setSelected(true);
  // The Delete key and RemoveSelectedAttachments are two ways to the same removal, and the pane
  // hides again once the list is empty.
  Press(window->AttachmentList(), Qt::Key_Delete);
  EXPECT_EQ(window->Fields().attachments, Keys{second});
  window->AttachmentList()->selectAll();
  window->RemoveSelectedAttachments();
  EXPECT_TRUE(window->Fields().attachments.empty());
  EXPECT_TRUE(window->AttachmentPane()->isHidden());
}

TEST_F(NewMessageWindowTest, CompletionOffersTheNamedFormAndTheBareAddress) {
  CreateDirectories(AppLocations().contacts_folder);
  LoadContactGroups();
  // The contacts must exist before the window opens, because it reads its completion list at that
  // point.
  ASSERT_TRUE(AddContact("Ann Lee", "lee@example.org", kMainGroupName));
  ASSERT_TRUE(AddContact("Fran Kline", "fk@example.org", kMainGroupName));
  TfrmNewMessage* window = Open("");
  // The list is loaded in the background. Without the wait the first case could run against an
  // empty list.
  window->Loader()->Wait();
  struct Case {
    const char* typed;
    const char* completed;
    const char* selected;
  };
  const Case cases[] = {
      {"An", "Ann Lee <lee@example.org>", "n Lee <lee@example.org>"},
      {"le", "lee@example.org", "e@example.org"},  // the address comes first in the list
      // After an address, a comma and a blank: the blank goes.
      {"a, fr", "a,Fran Kline <fk@example.org>", "an Kline <fk@example.org>"},
      {"a, fk", "a,fk@example.org", "@example.org"},
      {"a, zz", "a, zz", ""},  // nothing begins so: unchanged
  };
  QLineEdit* to = window->ToField();
  // CompleteFocusedField works on the field that has the focus, so without this the To field would
  // stay as typed.
  to->setFocus();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.typed);
    to->setText(QString::fromUtf8(test.typed));
    window->CompleteFocusedField();
    EXPECT_EQ(to->text().toStdString(), test.completed);
    EXPECT_EQ(to->selectedText().toStdString(), test.selected);
  }
  // The subject is no address field.
  window->SubjectField()->setFocus();
  window->SubjectField()->setText("An");
  window->CompleteFocusedField();
  EXPECT_EQ(window->SubjectField()->text(), "An");
}

// The list was read when the window opened; a contact added afterwards (in
// the address book, or by "Add sender") completes as soon as the user types.
TEST_F(NewMessageWindowTest, CompletionOffersAContactAddedWhileTheWindowIsOpen) {
  CreateDirectories(AppLocations().contacts_folder);
  LoadContactGroups();
  TfrmNewMessage* window = Open("");
  window->Loader()->Wait();
  ASSERT_TRUE(AddContact("Zoe Quinn", "zoe@example.org", kMainGroupName));
  QLineEdit* to = window->ToField();
  to->setFocus();
  to->setText("Zoe Q");
  // The typed key is what brings the list up to date with the new contact, so it has to come
  // before the second wait.
  Release(to, Qt::Key_Q, "Q");
  window->Loader()->Wait();
  window->CompleteFocusedField();
  EXPECT_EQ(to->text().toStdString(), "Zoe Quinn <zoe@example.org>");
}

TEST_F(NewMessageWindowTest, CompletionTimerStartsOnlyForTypingKeys) {
  TfrmNewMessage* window = Open("");
  QLineEdit* to = window->ToField();
  // The timer fires once, 250 ms after it is started, so completion waits for a short pause in
  // typing.
  EXPECT_EQ(window->CompletionTimer()->interval(), 250);
  EXPECT_TRUE(window->CompletionTimer()->isSingleShot());
  Release(to, Qt::Key_A, "a");
  EXPECT_TRUE(window->CompletionTimer()->isActive());
  for (int key : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Home, Qt::Key_Delete, Qt::Key_Shift, Qt::Key_Return}) {
    // Starts the timer again in each pass, so finding it inactive below means that this key
    // stopped it and not that it never ran.
    Release(to, Qt::Key_A, "a");
    Release(to, key);
    EXPECT_FALSE(window->CompletionTimer()->isActive()) << key;
  }
  window->Action(QStringLiteral("autoComplete"))->setChecked(false);
  // The menu item and the option have opposite senses: unchecking autoComplete stores
  // DisableAutoComplete as true.
  EXPECT_TRUE(OptionsFile().ReadBool("Options", "DisableAutoComplete", false));
  Release(to, Qt::Key_A, "a");
  EXPECT_FALSE(window->CompletionTimer()->isActive());
}

TEST_F(NewMessageWindowTest, PasteQuotedInsertsEachLineQuotedAndKeepsTheCaret) {
  TfrmNewMessage* window = Open();
  window->Body()->setPlainText("before\nafter");
  QTextCursor caret = window->Body()->textCursor();
  // "before" and its line break take up positions 0 to 6, so 7 is the start of the second line.
  caret.setPosition(7);  // start of "after"
  window->Body()->setTextCursor(caret);
  QGuiApplication::clipboard()->setText("one\ntwo\nthree");
  window->PasteQuoted();
  // The clipboard text does not end in a line break, yet "after" keeps a line of its own because
  // each quoted line is closed by one.
  EXPECT_EQ(window->Body()->toPlainText(), "before\n>one\n>two\n>three\nafter");
  // The caret stays in front of the inserted block and does not move behind it.
  EXPECT_EQ(window->Body()->textCursor().position(), 7);
  EXPECT_TRUE(window->Modified());
}

TEST_F(NewMessageWindowTest, Rot13TwiceRestoresTheBody) {
  TfrmNewMessage* window = Open();
  const QString text = QString::fromUtf8("Hello, World! 123\nK\xC3\xB6ln zebra");
  window->Body()->setPlainText(text);
  // Shifting by 13 twice makes a full turn of 26 letters, so encoding and decoding are the same
  // swap. The accented letter, the digits and the punctuation stay as they are.
  window->Action(QStringLiteral("encodeRot13"))->trigger();
  EXPECT_EQ(window->Body()->toPlainText(), QString::fromUtf8("Uryyb, Jbeyq! 123\nX\xC3\xB6ya mroen"));
  window->Action(QStringLiteral("decodeRot13"))->trigger();
  EXPECT_EQ(window->Body()->toPlainText(), text);
}

TEST_F(NewMessageWindowTest, SignaturesDropDownAndAddingASignature) {
  CreateDirectories(AppLocations().signatures_folder);
  TfrmNewMessage* window = Open();
  window->FillSignaturesMenu();
  QAction* first = window->SignaturesButton()->menu()->actions().front();
  // The placeholder is compared as it stands, spelling included, and it is disabled because there
  // is no signature to insert.
  EXPECT_EQ(first->text(), "No default signature set/avaliable");
  EXPECT_FALSE(first->isEnabled());

  ASSERT_TRUE(AddSignature("Work", {"Ann Lee", "Corvane"}));  // the first becomes the default
  window->FillSignaturesMenu();
  // Fetched again after the refill, since the action from the first fill need not exist any more.
  first = window->SignaturesButton()->menu()->actions().front();
  EXPECT_EQ(first->text(), "Work (default)");
  EXPECT_TRUE(first->isEnabled());
  first->trigger();
  // The signature goes behind the existing line and is closed by an empty one: 1 + 2 + 1 = 4
  // lines, the count expected again below.
  EXPECT_EQ(window->Fields().body, (Keys{"Hello", "Ann Lee", "Corvane", ""}));
  window->AddSignature("Missing");  // cannot be read: nothing changes
  EXPECT_EQ(window->Fields().body.size(), 4u);
}

TEST_F(NewMessageWindowTest, HiddenFieldsAreRememberedForTheNextWindow) {
  TfrmNewMessage* window = Open();
  window->Action(QStringLiteral("bccField"))->setChecked(false);
  EXPECT_TRUE(window->BCCField()->isHidden());
  // The choice is in the options file as soon as the box is unchecked, so a window opened while
  // the first is still open already follows it.
  EXPECT_FALSE(OptionsFile().ReadBool("MsgComp", "BCCField", true));
  TfrmNewMessage* next = Open();
  EXPECT_TRUE(next->BCCField()->isHidden());
  EXPECT_FALSE(next->Action(QStringLiteral("bccField"))->isChecked());
  EXPECT_FALSE(next->CCField()->isHidden());
}

TEST_F(NewMessageWindowTest, ClosingAllStopsAtTheFirstWindowThatRefuses) {
  QPointer<TfrmNewMessage> clean = Open();
  QPointer<TfrmNewMessage> changed = Open();
  changed->Body()->appendPlainText("unsaved");
  // Only the changed window asks. Cancel stops the round there, but the clean window, which was
  // closed before it, stays closed.
  prompt_.answers = {PromptAnswer::kCancel};
  EXPECT_FALSE(CloseAllCompositionWindows());
  EXPECT_TRUE(Gone(clean));
  EXPECT_FALSE(Gone(changed));
  // No discards the text, so the second round gets through and reports success.
  prompt_.answers = {PromptAnswer::kNo};
  EXPECT_TRUE(CloseAllCompositionWindows());
  EXPECT_TRUE(Gone(changed));
}

TEST_F(NewMessageWindowTest, TheRecoveryTimerWritesACopyOnlyWithChanges) {
  TfrmNewMessage* window = Open();
  EXPECT_EQ(window->RecoveryTimer()->interval(), 60000);
  // Called directly rather than waiting out the 60000 ms interval. With nothing changed since
  // opening, the tick must not create a copy.
  window->RecoveryTick();
  EXPECT_EQ(KeysInFile(unfinished_), Keys{});
  window->Body()->appendPlainText("typed");
  window->RecoveryTick();
  EXPECT_EQ(KeysInFile(unfinished_).size(), 1u);
  ASSERT_TRUE(window->Save());  // the saved message replaces the copy
  // Exactly one key remains, that of the saved message, so the recovery copy is gone.
  EXPECT_EQ(KeysInFile(unfinished_), Keys{window->SaveInfo().key});
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The menus show the usual keys, and the keys do what the menus say.
TEST_F(NewMessageWindowTest, CommandsCarryTheirShortcutsAndCtrlSSavesADraft) {
  TfrmNewMessage* window = Open();
  struct Case {
    const char* action;
    QKeySequence keys;
  };
  // Standard sequences such as Save or Redo depend on the platform's key bindings, so they are
  // compared through QKeySequence and not as fixed keys.
  const Case cases[] = {
      {"sendNow", QKeySequence(Qt::CTRL | Qt::Key_Return)},
      {"save", QKeySequence::Save},
      {"undo", QKeySequence::Undo},
      {"redo", QKeySequence::Redo},
      {"cut", QKeySequence::Cut},
      {"copy", QKeySequence::Copy},
      {"paste", QKeySequence::Paste},
      {"selectAll", QKeySequence::SelectAll},
      {"find", QKeySequence::Find},
      {"findNext", QKeySequence::FindNext},
      {"selectRecipients", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.action);
    QAction* action = window->Action(QString::fromLatin1(test.action));
    // Stops here if the window has no action of that name, as the next check would dereference
    // null.
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), test.keys);
  }

  window->Body()->setPlainText("a draft");
  // Window shortcuts reach the active window only.
  QApplication::setActiveWindow(window);
  window->Body()->setFocus();
  // QTest sends the key the way a user would, through Qt's shortcut handling. The Press helper
  // hands its event straight to the widget and would not trigger a shortcut.
  QTest::keyClick(window->Body(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(window->SaveInfo().stored);
  EXPECT_EQ(KeysInFile(unfinished_).size(), 1u);
  EXPECT_FALSE(window->Modified());
}

// "Select recipients..." opens the same chooser as a click on the label, for
// the CC or BCC field when that has the focus, else for To.
TEST_F(NewMessageWindowTest, SelectRecipientsOpensTheChooserForTheFocusedAddressField) {
  TfrmNewMessage* window = Open();
  std::vector<QLineEdit*> browsed;
  // The signal comes before the chooser opens, and the chooser is modal, so trigger() would not
  // return by itself. The zero timer started here fires inside the chooser's own event loop and
  // closes it.
  QObject::connect(window, &TfrmNewMessage::BrowsingContacts, window, [&](QLineEdit* field) {
    browsed.push_back(field);
    // Answer the chooser with Cancel as soon as it shows.
    QTimer::singleShot(0, [] {
      if (QWidget* chooser = QApplication::activeModalWidget()) chooser->close();
    });
  });
  // The body is no address field, so with the focus there the chooser serves To.
  const std::pair<QWidget*, QLineEdit*> cases[] = {{window->Body(), window->ToField()},
                                                   {window->CCField(), window->CCField()},
                                                   {window->BCCField(), window->BCCField()}};
  for (const auto& [focused, field] : cases) {
    focused->setFocus();
    window->Action(QStringLiteral("selectRecipients"))->trigger();
    ASSERT_FALSE(browsed.empty());
    EXPECT_EQ(browsed.back(), field);
  }
  // One signal for each of the three cases, so no chooser was opened twice.
  EXPECT_EQ(browsed.size(), 3u);
  EXPECT_EQ(window->ToField()->text(), "ann@example.org");  // cancelled: nothing appended
}

TEST_F(NewMessageWindowTest, FindSelectsTheNextOccurrenceAndWrapsAround) {
  TfrmNewMessage* window = Open();
  window->Body()->setPlainText("one two\none three");
  EXPECT_TRUE(window->FindInBody("one"));
  EXPECT_EQ(window->Body()->textCursor().selectionStart(), 0);
  EXPECT_TRUE(window->FindInBody("one"));
  // The first line takes 7 characters and its line break one more, so the second "one" starts at
  // 8. The search goes on from the current match instead of finding the same one again.
  EXPECT_EQ(window->Body()->textCursor().selectionStart(), 8);
  EXPECT_TRUE(window->FindInBody("one"));  // wrapped to the top
  EXPECT_EQ(window->Body()->textCursor().selectionStart(), 0);
  // A failed search also goes round the whole text, yet it must leave the caret where the last
  // match put it.
  EXPECT_FALSE(window->FindInBody("four"));
  EXPECT_EQ(window->Body()->textCursor().selectionStart(), 0);  // the caret stays
}

}  // namespace
}  // namespace tw
