/*
 * Opens the options window on the fixture's options file, changes controls by object name, and
 * compares the file and the listeners' calls after OK or Cancel. Values pass from the file into
 * the controls when the window is built and back again on saving, so a test must store its
 * starting values before creating the window. The tests also cover what saving must leave alone:
 * fonts never chosen, font names the system lacks and margins nobody edited.
 */
#include "app/ui/options_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/options_listeners.h"
#include "platform/file_system.h"
#include "platform/password_protection.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

class OptionsWindowTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
  }
  // A missing control is recorded as a failure with its name, but the null pointer is still
  // returned, so callers must use names that exist.
  template <typename T>
  T* Control(OptionsWindow& window, const char* name) {
    T* control = window.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // Clears the field first, since key clicks would otherwise add to the stored value it shows.
  void TypeInto(OptionsWindow& window, const char* name, const QString& text) {
    QLineEdit* edit = Control<QLineEdit>(window, name);
    edit->clear();
    QTest::keyClicks(edit, text);
  }
};

// The size limit is kept within 1 to 15000: 20000 is stored as 15000 and 0 as 1, while 1200 passes
// unchanged. Text that is no number gives 500.
TEST_F(OptionsWindowTest, OkClampsQuotesAndProtects) {
  struct Case {
    const char* typed_limit;
    const char* stored_limit;
  } cases[] = {{"abc", "500"}, {"20000", "15000"}, {"0", "1"}, {"1200", "1200"}};
  for (const Case& c : cases) {
    OptionsWindow window;
    TypeInto(window, "edtFetchSizeLimit", c.typed_limit);
    TypeInto(window, "edtMsgQuoteChar", "> ");
    TypeInto(window, "edtStartupPwd", "s3cret");
    window.SaveAndClose();
    IniFile options = OptionsFile();
    EXPECT_EQ(options.ReadString("Options", "FetchSizeLimit", ""), c.stored_limit) << c.typed_limit;
    EXPECT_EQ(options.ReadString("Message", "MsgQuoteChar", ""), "> ");
    std::string file = testing::ReadTestFile(options.Path());
    // The raw file is searched because ReadString strips the quotes. They protect the trailing
    // blank of "> ", and the line must end in CR LF.
    EXPECT_NE(file.find("MsgQuoteChar=\"> \"\r\n"), std::string::npos);
    EXPECT_EQ(file.find("s3cret"), std::string::npos) << "the password is never stored in clear";
    // The stored form must be reversible, as the original password is recovered from it.
    EXPECT_EQ(UnprotectPassword(options.ReadString("Options", "StartupPwd", "")), "s3cret");
  }
}

TEST_F(OptionsWindowTest, MissingKeysShowWindowDefaultsAndOkWritesThem) {
  OptionsWindow window;
  // What the main window does without the key: check every five minutes.
  EXPECT_TRUE(Control<QCheckBox>(window, "chkVerifyMail")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(window, "chkTrashPrompt")->isChecked());
  EXPECT_EQ(Control<QLineEdit>(window, "edtReplyPrefix")->text(), "Re:");
  EXPECT_FALSE(Control<QLineEdit>(window, "edtAdvanced_Browser")->isEnabled());
  // Ticking the box must enable the browser field at once, without saving or reopening the window.
  Control<QCheckBox>(window, "chkAdvanced_UseCostumBrowser")->setChecked(true);
  EXPECT_TRUE(Control<QLineEdit>(window, "edtAdvanced_Browser")->isEnabled());
  window.SaveAndClose();
  IniFile options = OptionsFile();
  EXPECT_EQ(options.ReadString("Options", "VerifyMail", ""), "1");
  EXPECT_EQ(options.ReadString("Options", "TrashPrompt", ""), "1");
  EXPECT_EQ(options.ReadString("Options", "VerifyMailInterval", ""), "5");
  EXPECT_EQ(options.ReadString("Options", "Advanced_UseCostumBrowser", ""), "1");
  EXPECT_EQ(options.ReadString("Colours", "HeaderPaneBackground", ""), "-2147483633");
  // A font never chosen stays unstored: the windows keep the desktop's font.
  EXPECT_FALSE(options.SectionExists("MainWindowFont"));
}

// A label names the font really in use, while the file keeps the name that was chosen. "MS Sans
// Serif" is therefore shown as the fixed or general desktop font, depending on the window it is
// for, yet is still stored under its own name after OK.
TEST_F(OptionsWindowTest, FontsShowTheFontInUseAndOkKeepsWhatWasStored) {
  QString installed = QFontDatabase::families().value(0);
  ASSERT_FALSE(installed.isEmpty()) << "the test needs one installed font";
  QFont application = QApplication::font();
  QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  {
    IniFile options = OptionsFile();
    WriteFont(options, "MsgPreviewFont", FontRecord{.name = installed.toStdString(), .size = 13});
    WriteFont(options, "MsgCompFont", FontRecord{.name = "MS Sans Serif", .size = 11});
    WriteFont(options, "PrintingFont", FontRecord{.name = "MS Sans Serif", .size = 9});
  }
  const std::pair<const char*, QString> shown[] = {
      {"lblMainWindowFont", application.family() + " " + QString::number(application.pointSize()) + "pt"},
      {"lblMsgPreviewFont", installed + " 13pt"},
      {"lblMsgCompFont", fixed + " 11pt"},  // what the composition window shows
      {"lblPrintingFont", general + " 9pt"},
  };
  OptionsWindow window;
  for (const auto& [label, text] : shown) EXPECT_EQ(Control<QLabel>(window, label)->text(), text) << label;
  window.SaveAndClose();
  IniFile options = OptionsFile();
  EXPECT_FALSE(options.SectionExists("MainWindowFont"));
  EXPECT_EQ(ReadFont(options, "MsgPreviewFont").size, 13);
  EXPECT_EQ(ReadFont(options, "MsgCompFont").name, "MS Sans Serif");
}

// A box is ticked before Cancel so that there is a change to lose. The options file must not even
// exist afterwards, which shows that merely opening the window writes nothing either.
TEST_F(OptionsWindowTest, CancelWritesNothingAndOkTellsTheMainWindow) {
  int applied_calls = 0;
  auto listener = OptionsAppliedListenerList().Add([&](const OptionsApplied& applied) {
    ++applied_calls;
    EXPECT_FALSE(applied.fonts_changed);
  });
  {
    OptionsWindow window;
    Control<QCheckBox>(window, "chkMinToTray")->setChecked(true);
    Control<QPushButton>(window, "btnCancel")->click();
  }
  EXPECT_FALSE(FileExists(AppLocations().options_file));
  EXPECT_EQ(applied_calls, 0);
  {
    OptionsWindow window;
    Control<QPushButton>(window, "btnOK")->click();
  }
  EXPECT_EQ(applied_calls, 1);
  // The listener refers to a local variable, so it has to leave the shared list before the test
  // returns.
  OptionsAppliedListenerList().Remove(listener);
}

// The exact comparison of the list checks three things: each listener is called once per OK, in
// the order they were added, and a removed one is not called again.
TEST_F(OptionsWindowTest, OkTellsEveryListenerWhatChangedAndNoneThatLeft) {
  std::vector<std::string> heard;
  auto main_window = OptionsAppliedListenerList().Add([&](const OptionsApplied& applied) {
    heard.push_back(std::string("main window, colours ") + (applied.colours_changed ? "changed" : "kept"));
  });
  auto task = OptionsAppliedListenerList().Add([&](const OptionsApplied&) { heard.push_back("task"); });
  {
    OptionsWindow window;
    // Sets the flag directly, in place of choosing a colour in the window.
    window.Form().colours_changed = true;
    Control<QPushButton>(window, "btnOK")->click();
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"main window, colours changed", "task"}));
  heard.clear();
  OptionsAppliedListenerList().Remove(main_window);
  {
    OptionsWindow window;
    Control<QPushButton>(window, "btnOK")->click();
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"task"}));
  OptionsAppliedListenerList().Remove(task);
}

// A left margin of 2 is below what the window accepts, but saving without an edit leaves it alone.
// Editing the top margin has the left one corrected too, from 2 to 6, and the unusable "x" is
// stored as 4.
TEST_F(OptionsWindowTest, MarginsAreClampedOnlyWhenEdited) {
  IniFile options = OptionsFile();
  options.WriteString("Printing", "LeftMargin", "2");
  {
    OptionsWindow window;
    window.SaveAndClose();
  }
  EXPECT_EQ(options.ReadString("Printing", "LeftMargin", ""), "2");
  {
    OptionsWindow window;
    TypeInto(window, "edtTopMargin", "x");
    window.SaveAndClose();
  }
  EXPECT_EQ(options.ReadString("Printing", "LeftMargin", ""), "6");
  EXPECT_EQ(options.ReadString("Printing", "TopMargin", ""), "4");
}

TEST_F(OptionsWindowTest, OpensWideEnoughForEveryTabAndWholePaths) {
  const std::string long_path = "/home/someone/.local/share/Corvane Tidewing/Attachments/";
  IniFile options = OptionsFile();
  options.WriteString("Locations", "Attachments", long_path);
  OptionsWindow window;
  window.show();
  // Geometry is measured only after pending layout events have run.
  QApplication::processEvents();
  auto* tabs = window.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  QTabBar* bar = tabs->tabBar();
  ASSERT_EQ(bar->count(), 8);
  // The right edge of the last tab lies beyond the bar's width when the tabs do not all fit.
  EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width()) << "the last tab is cut or scrolled away";

  tabs->setCurrentIndex(4);
  ASSERT_EQ(tabs->tabText(4), "Locations");
  // The page just selected needs its own round of events before its field has its final width.
  QApplication::processEvents();
  QLineEdit* edit = Control<QLineEdit>(window, "edtAttachments");
  ASSERT_EQ(edit->text().toStdString(), long_path);
  // The field must be wider than the text by more than 8 pixels, leaving room for its frame and
  // margins.
  EXPECT_GT(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 8) << "the path is cut";
}

}  // namespace
}  // namespace tw
