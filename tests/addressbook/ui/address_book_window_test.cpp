/*
 * Drives the address book window as a user would and checks both what it shows and what reaches
 * the group files. Each test writes its group files first, opens the window, then triggers
 * actions, edits cells or sends drag events. Questions, message boxes, errors and compose requests
 * land in the fixture's recorders instead of on the screen. Closing only schedules the window's
 * deletion, so a test that opens it afresh must first run the deferred deletes.
 */
#include "addressbook/ui/address_book_window.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QHeaderView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "addressbook/contact_store.h"
#include "addressbook/ui/address_book_ui_fixture.h"
#include "app/options.h"
#include "app/ui/stored_text.h"

namespace tw::testing {
namespace {

// The sections are out of order and mix upper and lower case so that sorting shows. Only ann has a
// home page and an account, and Bob's Email is empty.
constexpr const char* kThreeContacts =
    "[Cy]\r\nEmail=cy@example.org\r\n"
    "[ann]\r\nEmail=ann@example.org\r\nHomePage=example.org/ann\r\nUseAccount=Home\r\n"
    "[Bob]\r\nEmail=\r\n";

class AddressBookWindowTest : public AddressBookUiFixture {
 protected:
  TfrmAddressBook* Open() {
    TfrmAddressBook* window = TfrmAddressBook::Open();
    // Lets pending events run, so the window has settled before a test reads it.
    QApplication::processEvents();
    return window;
  }
  // Selects rows by name; the first is focused.
  static void SelectContacts(TfrmAddressBook* window, const std::vector<std::string>& names) {
    // Clearing comes first, since the rows selected earlier would otherwise stay in the selection.
    // The names must not be empty and must all be in the list, as the rows found are used without
    // a check.
    QTreeWidget* list = window->ContactList();
    list->clearSelection();
    list->setCurrentItem(window->RowOf(names.front()));
    for (const std::string& name : names) window->RowOf(name)->setSelected(true);
  }
  static void SelectGroup(TfrmAddressBook* window, const std::string& group) {
    // Qt::MatchFixedString ignores case, and value(0) gives null when no node matches.
    window->GroupTree()->setCurrentItem(window->GroupTree()->findItems(QString::fromStdString(group),
                                                                      Qt::MatchFixedString)
                                            .value(0));
  }
  // Gives each row as "name|address" in the order shown, so one comparison covers content and
  // sorting. A contact without an address ends in the bar, as in "Bob|".
  static std::vector<std::string> Rows(TfrmAddressBook* window) {
    std::vector<std::string> rows;
    QTreeWidget* list = window->ContactList();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = list->topLevelItem(row);
      rows.push_back(RecordText(item->text(0)) + "|" + RecordText(item->text(1)));
    }
    return rows;
  }
  // Drops the named contacts on the group's node as a drag from the list
  // would, with or without Control held at the drop.
  void DropOnGroup(TfrmAddressBook* window, const std::string& group, Qt::KeyboardModifiers modifiers) {
    GroupDropTree* tree = window->GroupTree();
    QTreeWidgetItem* node = tree->findItems(QString::fromStdString(group), Qt::MatchFixedString).value(0);
    // A fatal assertion returns from the function it stands in, which is why this helper returns
    // void.
    ASSERT_NE(node, nullptr);
    // visualItemRect is in viewport coordinates, so the events below go to the viewport and not to
    // the tree itself.
    QPoint at = tree->visualItemRect(node).center();
    QStringList names;
    for (const std::string& name : window->SelectedNames()) names << StoredText(name);
    // The three events only borrow this data, so it has to outlive them all.
    std::unique_ptr<QMimeData> mime(ContactDragList::ContactsMimeData(names));
    // No real drag runs here, so the list's start and end callbacks are called by hand around the
    // events. The start must come before the first event and the end after the drop.
    window->ContactList()->on_drag_start();
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree->viewport(), &move);
    // The drop is only worth sending if the tree accepted the move over this node.
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree->viewport(), &drop);
    window->ContactList()->on_drag_end();
  }
};

TEST_F(AddressBookWindowTest, OpeningTwiceShowsTheOneWindow) {
  TfrmAddressBook* first = Open();
  TfrmAddressBook* second = Open();
  EXPECT_EQ(first, second);
  int windows = 0;
  // Counts the visible windows as well, because equal pointers alone would not rule out a second
  // window left on the screen.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<TfrmAddressBook*>(widget) && widget->isVisible()) ++windows;
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(first->windowTitle(), "Corvane Tidewing - Address Book");
  EXPECT_EQ(InstalledAddressBookWindow(), first);
  first->close();
  // The window is deleted later, not inside close(); this runs that pending deletion so both
  // lookups can be checked for null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TfrmAddressBook::Instance(), nullptr);
  EXPECT_EQ(InstalledAddressBookWindow(), nullptr);
}

TEST_F(AddressBookWindowTest, ListsTheGroupSortedWithoutRegardToCaseAndFocusesTheFirst) {
  WriteGroups({{kMainGroupName, kThreeContacts}});
  TfrmAddressBook* window = Open();
  // A plain byte comparison would put "ann" last, after "Bob" and "Cy", because capitals sort
  // before small letters.
  EXPECT_EQ(Rows(window), (std::vector<std::string>{"ann|ann@example.org", "Bob|", "Cy|cy@example.org"}));
  EXPECT_EQ(window->ContactList()->currentItem()->text(0), "ann");
  // Enabled because the focused row is ann, the one contact with a HomePage.
  EXPECT_TRUE(window->Action("visitHomePage")->isEnabled());
}

TEST_F(AddressBookWindowTest, SendMailNeedsAnAddressForOneRowButNotForSeveral) {
  WriteGroups({{kMainGroupName, kThreeContacts}});
  TfrmAddressBook* window = Open();
  struct Case {
    std::vector<std::string> selected;
    bool enabled;
  };
  // Bob alone has no address, so the action is off. With three rows it is on although Bob is among
  // them.
  for (const Case& c : std::vector<Case>{{{"Bob"}, false}, {{"ann"}, true}, {{"ann", "Bob", "Cy"}, true}}) {
    SelectContacts(window, c.selected);
    EXPECT_EQ(window->Action("sendMail")->isEnabled(), c.enabled) << c.selected.size() << " " << c.selected[0];
  }
  // Several rows: their Email cells in list order, the empty one leaving its place.
  window->Action("sendMail")->trigger();
  ASSERT_EQ(composer_.requests.size(), 1u);
  EXPECT_EQ(composer_.requests[0].to, "ann@example.org,,cy@example.org");
  // One row: the contact's own account comes along.
  SelectContacts(window, {"ann"});
  window->Action("sendMail")->trigger();
  ASSERT_EQ(composer_.requests.size(), 2u);
  EXPECT_EQ(composer_.requests[1], (ComposeRequest{"ann@example.org", "Home", ""}));
}

TEST_F(AddressBookWindowTest, DetailBoxesShowTheHomeFieldsOrTheirPlaceholders) {
  WriteGroups({{kMainGroupName,
                "[Ann]\r\nEmail=a@example.org\r\n"
                "[Dora]\r\nHomeAddress=1 Main Street\r\nHomeCountry=Norway\r\nHomeMobile=555 123\r\n"}});
  TfrmAddressBook* window = Open();
  SelectContacts(window, {"Ann"});
  // Ann has an address but no home or phone fields, so both boxes fall back to their placeholder,
  // compared letter for letter.
  EXPECT_EQ(window->HomeBox()->toPlainText(), "(No Home Info avaliable)");
  EXPECT_EQ(window->ContactInfoBox()->toPlainText(), "(No Contacting Info avaliable)");
  SelectContacts(window, {"Dora"});
  // Dora has no state or province, and the missing field leaves no blank line between street and
  // country. Her mobile number goes to the other box.
  EXPECT_EQ(window->HomeBox()->toPlainText(), "1 Main Street\nNorway");
  EXPECT_EQ(window->ContactInfoBox()->toPlainText(), "555 123");
}

TEST_F(AddressBookWindowTest, DraggingContactsMovesThemAndControlCopies) {
  struct Case {
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> left_in_contacts;
  };
  // The copy leaves all three contacts in the source, the move leaves only Cy; the target ends up
  // with the same two rows either way.
  for (const Case& c : std::vector<Case>{{Qt::ControlModifier, {"ann|ann@example.org", "Bob|", "Cy|cy@example.org"}},
                                         {Qt::NoModifier, {"Cy|cy@example.org"}}}) {
    // Both files are written anew in each round, since the move changes the source group.
    WriteGroups({{kMainGroupName, kThreeContacts}, {"Friends", ""}});
    TfrmAddressBook* window = Open();
    SelectGroup(window, kMainGroupName);
    SelectContacts(window, {"ann", "Bob"});
    DropOnGroup(window, "Friends", c.modifiers);
    // The drag's end brings back the source group.
    EXPECT_EQ(window->ShownGroup(), kMainGroupName);
    EXPECT_EQ(Rows(window), c.left_in_contacts);
    SelectGroup(window, "Friends");
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"ann|ann@example.org", "Bob|"}));
    window->close();
    // Without this the next round's Open could meet the old window instead of building one from
    // the new files.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(RemoveFile(GroupPath("Friends")));
  }
}

// The contact's menu does what dragging does: "Copy to group" adds the
// selected contacts to the chosen group, "Move to group" also takes them out
// of the shown one. The menus list every group but the shown one.
TEST_F(AddressBookWindowTest, CopyAndMoveToGroupFromTheContactMenu) {
  struct Case {
    bool move;
    std::vector<std::string> left_in_contacts;
  };
  // false takes the copy menu and true the move menu, with the same rows expected as for the two
  // kinds of drag.
  for (const Case& c : std::vector<Case>{{false, {"ann|ann@example.org", "Bob|", "Cy|cy@example.org"}},
                                         {true, {"Cy|cy@example.org"}}}) {
    SCOPED_TRACE(c.move ? "move" : "copy");
    WriteGroups({{kMainGroupName, kThreeContacts}, {"Friends", ""}, {"Work", ""}});
    TfrmAddressBook* window = Open();
    SelectGroup(window, kMainGroupName);
    SelectContacts(window, {"ann", "Bob"});
    QMenu* menu = window->GroupChoiceMenu(c.move);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    // The menu is never shown on the screen, so the signal that comes before showing is sent by
    // hand; the group entries are read after it.
    emit menu->aboutToShow();
    QStringList groups;
    for (QAction* item : menu->actions()) groups << item->text();
    EXPECT_EQ(groups, (QStringList{"Friends", "Work"}));
    // The first entry is "Friends", as the list just checked shows.
    menu->actions().value(0)->trigger();
    EXPECT_EQ(window->ShownGroup(), kMainGroupName);
    EXPECT_EQ(Rows(window), c.left_in_contacts);
    SelectGroup(window, "Friends");
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"ann|ann@example.org", "Bob|"}));
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both extra groups are removed, so the next round begins with the same set of groups.
    ASSERT_TRUE(RemoveFile(GroupPath("Friends")));
    ASSERT_TRUE(RemoveFile(GroupPath("Work")));
  }
}

TEST_F(AddressBookWindowTest, TheSourceGroupRefusesTheDrop) {
  WriteGroups({{kMainGroupName, kThreeContacts}});
  TfrmAddressBook* window = Open();
  SelectContacts(window, {"ann"});
  GroupDropTree* tree = window->GroupTree();
  // The first node is the main group, which is the one shown and so the source of the drag.
  QPoint at = tree->visualItemRect(tree->topLevelItem(0)).center();
  std::unique_ptr<QMimeData> mime(ContactDragList::ContactsMimeData({"ann"}));
  window->ContactList()->on_drag_start();
  QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &move);
  EXPECT_FALSE(move.isAccepted());
  window->ContactList()->on_drag_end();
}

TEST_F(AddressBookWindowTest, RenamingANameCellRenamesTheContactAndABadNameIsRefused) {
  WriteGroups({{kMainGroupName, kThreeContacts}});
  TfrmAddressBook* window = Open();
  // Setting the text from code makes the tree report a changed item just as finishing an edit
  // does, so this takes the path of a rename by hand.
  window->RowOf("Cy")->setText(0, "Cyril");
  // The address directly under the new header shows that the section kept its content and only its
  // name changed.
  EXPECT_NE(ReadGroup(kMainGroupName).find("[Cyril]\r\nEmail=cy@example.org"), std::string::npos);
  // A "]" inside the name would end the section header early. The refusal gives one error, puts
  // the old name back in the row and leaves the file as it was.
  window->RowOf("Cyril")->setText(0, "Cy]ril");
  EXPECT_EQ(errors_.errors.size(), 1u);
  EXPECT_NE(window->RowOf("Cyril"), nullptr);
  EXPECT_EQ(ReadGroup(kMainGroupName).find("Cy]ril"), std::string::npos);
}

TEST_F(AddressBookWindowTest, DeletingAsksFirstAndRemovesTheSelectedRows) {
  WriteGroups({{kMainGroupName, kThreeContacts}});
  TfrmAddressBook* window = Open();
  SelectContacts(window, {"ann", "Cy"});
  window->Action("deleteContact")->trigger();  // answered No
  EXPECT_EQ(Rows(window).size(), 3u);
  prompt_.answers = {PromptAnswer::kYes};
  window->Action("deleteContact")->trigger();
  EXPECT_EQ(prompt_.asked.back(), "Delete confirmation: Are you certain you wish to delete the selected contact(s)?");
  // The rows and the file are both compared, since the list could be right while the stored group
  // still held the contacts.
  EXPECT_EQ(Rows(window), (std::vector<std::string>{"Bob|"}));
  EXPECT_EQ(ContactNames(kMainGroupName), (std::vector<std::string>{"Bob"}));
  // The focused row was among those deleted, so the focus has to land on one that is left.
  EXPECT_EQ(window->ContactList()->currentItem()->text(0), "Bob");
}

TEST_F(AddressBookWindowTest, TheFirstGroupCannotBeDeletedOrRenamed) {
  WriteGroups({{"Friends", "[Ann]\r\nEmail=a@example.org\r\n"}});
  TfrmAddressBook* window = Open();
  SelectGroup(window, kMainGroupName);
  window->Action("deleteGroup")->trigger();
  EXPECT_EQ(prompt_.boxes, (std::vector<std::string>{"Delete disallowed: You cannot delete this group."}));
  // The node must not be editable, because the rename starts from editing its text.
  EXPECT_FALSE(window->GroupTree()->topLevelItem(0)->flags() & Qt::ItemIsEditable);
  SelectGroup(window, "Friends");
  EXPECT_EQ(Rows(window), (std::vector<std::string>{"Ann|a@example.org"}));
  // No answer is prepared, yet the group goes together with its file and the contact in it, and
  // the window turns to the first group.
  window->Action("deleteGroup")->trigger();
  EXPECT_EQ(window->GroupTree()->topLevelItemCount(), 1);
  EXPECT_FALSE(FileExists(GroupPath("Friends")));
  EXPECT_EQ(window->ShownGroup(), kMainGroupName);
}

TEST_F(AddressBookWindowTest, RenamingAGroupOntoAnotherIsRefusedAndTheNodeKeepsItsName) {
  WriteGroups({{"Friends", ""}, {"Work", ""}});
  TfrmAddressBook* window = Open();
  QTreeWidgetItem* work = window->GroupTree()->findItems("Work", Qt::MatchFixedString).value(0);
  // Differs from "Friends" only in case, which still counts as the same group. The window puts the
  // node's old text back after the error.
  work->setText(0, "friends");
  EXPECT_EQ(errors_.errors, (std::vector<std::string>{"Group already exists!"}));
  EXPECT_EQ(work->text(0), "Work");
  work->setText(0, "Office");
  // A free name is accepted, and the group's file carries it.
  EXPECT_TRUE(FileExists(GroupPath("Office")));
  EXPECT_EQ(ContactGroups().back(), "Office");
}

TEST_F(AddressBookWindowTest, CreatedContactsAndGroupsAppearInTheOpenWindow) {
  WriteGroups({{kMainGroupName, kThreeContacts}});
  TfrmAddressBook* window = Open();
  // The contact is added through the store and not through the window, so the row can only appear
  // if the open window hears of the change. Sorted, Bea comes between ann and Bob, at index 1.
  ASSERT_TRUE(AddContact("Bea", "bea@example.org", kMainGroupName));
  EXPECT_EQ(Rows(window)[1], "Bea|bea@example.org");
  ASSERT_TRUE(CreateGroup("Friends"));
  EXPECT_EQ(window->GroupTree()->topLevelItem(1)->text(0), "Friends");
}

TEST_F(AddressBookWindowTest, ImportReportsTheNamesThatGotANumber) {
  WriteGroups({{kMainGroupName, kThreeContacts}});
  std::string card = home_.Path() + "/cards.vcf";
  // The first card shares its name with a stored contact but has another address, so it must be
  // added beside it and not over it. The second name is free and needs no number.
  ASSERT_TRUE(WriteFileAtomically(card,
                                  "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:ann\r\nEMAIL:other@example.org\r\nEND:VCARD\r\n"
                                  "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eve\r\nEMAIL:eve@example.org\r\nEND:VCARD\r\n"));
  TfrmAddressBook* window = Open();
  window->ImportVCardFrom(card);
  ASSERT_EQ(prompt_.boxes.size(), 1u);
  EXPECT_NE(prompt_.boxes[0].find("ann was already there: stored as ann (2)."), std::string::npos) << prompt_.boxes[0];
  EXPECT_EQ(Rows(window), (std::vector<std::string>{"ann|ann@example.org", "ann (2)|other@example.org", "Bob|",
                                                    "Cy|cy@example.org", "Eve|eve@example.org"}));
  // A file that cannot be read gives an error and no report, so the count of boxes stays at one.
  window->ImportVCardFrom(home_.Path() + "/missing.vcf");
  EXPECT_EQ(errors_.errors.size(), 1u);
  EXPECT_EQ(prompt_.boxes.size(), 1u);
}

TEST_F(AddressBookWindowTest, ExportWritesTheShownGroup) {
  WriteGroups({{kMainGroupName, kThreeContacts}});
  TfrmAddressBook* window = Open();
  std::string card = home_.Path() + "/out.vcf";
  window->ExportVCardTo(card);
  std::string written;
  ASSERT_TRUE(ReadWholeFile(card, written));
  // The group is exported from the window's current one, without naming it; one box then reports
  // the result.
  EXPECT_NE(written.find("FN:Cy\r\n"), std::string::npos);
  EXPECT_NE(written.find("EMAIL"), std::string::npos);
  EXPECT_EQ(prompt_.boxes.size(), 1u);
}

TEST_F(AddressBookWindowTest, ClosingSavesThePlaceAndTheColumnsForTheNextOpening) {
  TfrmAddressBook* window = Open();
  window->ContactList()->header()->resizeSection(1, 321);
  // Moves the column with logical index 2 to the front. Sizes and names go by the logical index,
  // so the width set on column 1 is not affected by the move.
  window->ContactList()->header()->moveSection(2, 0);
  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  IniFile options = OptionsFile();
  EXPECT_TRUE(options.ValueExists("AddrWindow", "Width"));
  // The file keeps the columns in the order shown, each by a fixed name, so Column0 is now the
  // moved one.
  EXPECT_EQ(options.ReadString("AddrBook.ContactList", "Column0_Name", ""), "dxTreeListColumn4");
  window = Open();
  EXPECT_EQ(window->ContactList()->header()->sectionSize(1), 321);
  // logicalIndex(0) asks which column stands first on the screen: the one moved there before
  // closing.
  EXPECT_EQ(window->ContactList()->header()->logicalIndex(0), 2);
}

}  // namespace
}  // namespace tw::testing
