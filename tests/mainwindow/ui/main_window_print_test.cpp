// The main window's properties, save and print commands on the focused
// message, offscreen. Printing goes to real PDF files, read back with the
// poppler tools (pdfinfo, pdffonts, pdftotext); without them those checks
// skip, except in CI where they must run.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <gmock/gmock.h>
#include <set>
#include <gtest/gtest.h>

#include "app/ui/option_colours.h"
#include "mainwindow/ui/main_window_fixture.h"
#include "mainwindow/print_settings.h"
#include "mainwindow/ui/message_printer.h"
#include "mainwindow/ui/message_properties_window.h"

namespace tw {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The summary's Subject, From, To and Date lines and the empty line after them.
constexpr int kSummaryHeaderLines = 5;

// Runs the print, save and properties commands on the focused message and checks what comes out of
// them. Printed PDFs are read back by running the poppler tools as separate processes, and saved
// files are read whole. SetUp gives the view and the printer different font families, so the fonts
// named in a PDF tell which setting was used. Most tests seed the Inbox, open the window and
// select the Inbox, which puts the focus on a message, before they give the command. Modal windows
// are handled from a zero timer queued before the command that opens them.
class MainWindowPrintTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    IniFile options = OptionsFile();
    FontRecord view;
    view.name = "DejaVu Serif";
    view.size = 10;
    WriteFont(options, "MsgPreviewFont", view);
    FontRecord printing;
    printing.name = "DejaVu Sans Mono";
    printing.size = 14;
    WriteFont(options, "PrintingFont", printing);
  }

  // Skips the calling test when a poppler tool is missing outside CI.
  bool HaveTool(const char* tool) {
    if (!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return true;
    // In CI the missing tool is recorded as a failure, elsewhere only a note is printed. Either
    // way the result is false and the caller returns early, so outside CI the test passes without
    // its checks.
    if (qEnvironmentVariable("CI") == "true") {
      ADD_FAILURE() << tool << " (poppler-utils) is missing; scripts/setup installs it";
    } else {
      std::cerr << "skipping the PDF checks: " << tool << " (poppler-utils) is not installed\n";
    }
    return false;
  }
  static QString Run(const char* tool, const QStringList& args) {
    QProcess process;
    process.start(QString::fromLatin1(tool), args);
    // Waits at most 30 seconds and hands back standard output only. A tool that fails to start
    // gives an empty string, which the callers' checks then fail on.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  static int PageCount(const std::string& pdf) {
    QString info = Run("pdfinfo", {QString::fromStdString(pdf)});
    // From a line such as "Pages: 2" the six characters of the caption are cut off and the rest is
    // read as 2. Without such a line the result is -1, which no test expects.
    for (const QString& line : info.split('\n'))
      if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
  }

  // How many lines fit on a page of the PDF printer the window prints on.
  static int PdfLinesPerPage() {
    // Works the number out from the same option settings, margins and font functions instead of
    // fixing it, so the tests hold for whatever paper size and font are in force.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    PrintSettings settings = ReadPrintSettings(OptionsFile());
    // Must come before the measuring, because the margins decide how much of the page is left for
    // lines.
    ApplyTextPageMargins(printer, settings);
    return LinesPerPage(PrinterPageMetrics(printer, FontFromRecord(settings.font)));
  }

  std::string PrintInboxToPdf(const std::vector<std::string>& body, const char* name) {
    // Seeding comes before OpenWindow, which gives the window a store object of its own to read
    // the mailbox with.
    SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "printed", true, 1, false, body}});
    OpenWindow();
    window_->SelectInbox();
    return PrintFocusedToPdf(name);
  }
  std::string PrintFocusedToPdf(const char* name) {
    std::string pdf = home_.File(name);
    // An expectation and not an assertion, since a method that returns a value can't use the
    // asserting form. The path is returned even when printing failed.
    EXPECT_TRUE(window_->PrintFocusedToPdfFile(QString::fromStdString(pdf)));
    return pdf;
  }
  static std::string PageText(const std::string& pdf, int page) {
    QString number = QString::number(page);
    // The same number as first and last page picks out one page, the layout option keeps a caption
    // and its value on one line, and the dash sends the text to standard output.
    return Run("pdftotext", {"-layout", "-f", number, "-l", number, QString::fromStdString(pdf), "-"}).toStdString();
  }

  // Lines this short don't wrap, so each body line takes one printed line and the page arithmetic
  // holds.
  static std::vector<std::string> NumberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
  }
};

TEST_F(MainWindowPrintTest, APageWorthOfLinesPrintsOnOnePageAndOneMoreLineStartsASecond) {
  if (!HaveTool("pdfinfo") || !HaveTool("pdftotext")) return;
  int per_page = PdfLinesPerPage();
  // Leaves at least two body lines: a page of 7 lines, the smallest allowed, minus the 5 header
  // lines.
  ASSERT_GT(per_page, kSummaryHeaderLines + 1);
  // If a page held 60 lines, 55 body lines would fill it exactly together with the 5 header lines,
  // and a body of 56 would push one line onto a second page.
  int body_lines = per_page - kSummaryHeaderLines;
  // The newer message is listed first.
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "one page", true, 1, false, NumberedLines(body_lines)},
                                  {"TW35Msg_2", "two pages", true, 2, false, NumberedLines(body_lines + 1)}});
  OpenWindow();
  window_->SelectInbox();
  // Row 1 is the older message, the one that just fits; row 0 is the one that is a line too long.
  SelectRows({1});
  std::string full = PrintFocusedToPdf("full.pdf");
  EXPECT_EQ(PageCount(full), 1);
  EXPECT_THAT(PageText(full, 1), HasSubstr("line " + std::to_string(body_lines) + "\n"));

  SelectRows({0});
  std::string spilled = PrintFocusedToPdf("spilled.pdf");
  EXPECT_EQ(PageCount(spilled), 2);
  std::string first_page = PageText(spilled, 1);
  // Each value one tab stop after its caption, on the caption's line.
  EXPECT_THAT(first_page, ::testing::ContainsRegex("Subject: {1,12}two pages\n"));
  EXPECT_THAT(first_page, ::testing::ContainsRegex("From: {1,12}Ann Smith <ann@example.org>\n"));
  EXPECT_THAT(first_page, HasSubstr("line " + std::to_string(body_lines) + "\n"));
  // The last line is printed whole on the second page, and only there.
  std::string last = "line " + std::to_string(body_lines + 1) + "\n";
  EXPECT_THAT(first_page, Not(HasSubstr(last)));
  EXPECT_THAT(PageText(spilled, 2), HasSubstr(last));
}

TEST_F(MainWindowPrintTest, TheCustomFontSwitchChoosesThePrintingFontOverTheViewFont) {
  if (!HaveTool("pdffonts")) return;
  // UseCustomFont has not been written yet, so this print must use the view's font.
  std::string view_font = PrintInboxToPdf({"hello"}, "view.pdf");
  QString fonts = Run("pdffonts", {QString::fromStdString(view_font)});
  EXPECT_TRUE(fonts.contains("DejaVuSerif")) << fonts.toStdString();
  EXPECT_FALSE(fonts.contains("DejaVuSansMono")) << fonts.toStdString();

  // The window stays open across the change, so the switch has to be read at each print.
  OptionsFile().WriteBool("Printing", "UseCustomFont", true);
  std::string custom = home_.File("custom.pdf");
  ASSERT_TRUE(window_->PrintFocusedToPdfFile(QString::fromStdString(custom)));
  fonts = Run("pdffonts", {QString::fromStdString(custom)});
  EXPECT_TRUE(fonts.contains("DejaVuSansMono")) << fonts.toStdString();
  EXPECT_FALSE(fonts.contains("DejaVuSerif")) << fonts.toStdString();
}

TEST_F(MainWindowPrintTest, HtmlMailPrintsWhatTheViewShows) {
  if (!HaveTool("pdftotext")) return;
  SeedMessages(Mailbox("Inbox"),
               {{"TW35Msg_1", "html", true, 1, true, {"<html><body><p>Shown <b>bold</b> text</p></body></html>"}}});
  OpenWindow();
  window_->SelectInbox();
  std::string pdf = home_.File("html.pdf");
  ASSERT_TRUE(window_->PrintFocusedToPdfFile(QString::fromStdString(pdf)));
  std::string text = Run("pdftotext", {QString::fromStdString(pdf), "-"}).toStdString();
  EXPECT_THAT(text, HasSubstr("Shown bold text"));
  EXPECT_THAT(text, Not(HasSubstr("<b>")));
  // HTML mail is printed without the summary header that plain text gets.
  EXPECT_THAT(text, Not(HasSubstr("Subject:")));
}

// The words of a printed PDF with their boxes, in points from the page's
// top left corner.
struct PrintedWord {
  std::string text;
  // The vertical values grow downwards, so bottom is larger than top and is compared with the page
  // height.
  double left, top, right, bottom;
};

// Picks the word entries out of the tool's box output: captures 1 to 4 are the left, top, right
// and bottom edges, capture 5 is the text. The words keep the order of the output, which the
// joining of the long word's pieces relies on.
std::vector<PrintedWord> PrintedWords(const QString& bbox_html) {
  std::vector<PrintedWord> words;
  QRegularExpression word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto match = word.globalMatch(bbox_html); match.hasNext();) {
    QRegularExpressionMatch m = match.next();
    words.push_back({m.captured(5).toStdString(), m.captured(1).toDouble(), m.captured(2).toDouble(),
                     m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return words;
}

TEST_F(MainWindowPrintTest, LongLinesWrapInsideMarginsOfAtLeastFifteenMillimetres) {
  if (!HaveTool("pdftotext") || !HaveTool("pdfinfo")) return;
  std::string sentence;
  // Sixty words are too wide for one line but can break at the spaces.
  for (int i = 1; i <= 60; ++i) sentence += "word" + std::to_string(i) + " ";
  // Four hundred letters without a space can only be broken inside the word; the END added below
  // marks its last piece.
  std::string long_word(400, 'x');
  std::string pdf = PrintInboxToPdf({sentence, long_word + "END"}, "wrapped.pdf");
  QString info = Run("pdfinfo", {QString::fromStdString(pdf)});
  // The page size is taken from the PDF itself, in points, so the right and bottom limits fit
  // whatever paper was used.
  QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([0-9.]+) x ([0-9.]+))").match(info);
  ASSERT_TRUE(size.hasMatch()) << info.toStdString();
  double page_width = size.captured(1).toDouble(), page_height = size.captured(2).toDouble();
  std::vector<PrintedWord> words =
      PrintedWords(Run("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"}));
  ASSERT_FALSE(words.empty());
  // 15 mm divided by 25.4 mm per inch, times 72 points per inch, is about 42.5 points.
  constexpr double kFifteenMillimetres = 15 / 25.4 * 72;  // in points
  std::string printed;
  std::set<std::string> seen;
  std::string long_word_pieces;
  for (const PrintedWord& word : words) {
    // Half a point of tolerance allows for rounding, so a word may start at about 42 points.
    EXPECT_GE(word.left, kFifteenMillimetres - 0.5) << word.text;
    EXPECT_GE(word.top, kFifteenMillimetres - 0.5) << word.text;
    EXPECT_LE(word.right, page_width - kFifteenMillimetres + 0.5) << word.text;
    EXPECT_LE(word.bottom, page_height - kFifteenMillimetres + 0.5) << word.text;
    seen.insert(word.text);
    // A piece is either made of x alone or is the last one, which ends in END; the numbered words
    // are neither.
    if (word.text.find_first_not_of('x') == std::string::npos || word.text.ends_with("END"))
      long_word_pieces += word.text;
  }
  // Every word of the long line is printed whole, and the long word in pieces.
  for (int i = 1; i <= 60; ++i) EXPECT_TRUE(seen.count("word" + std::to_string(i))) << i;
  // Joined in order, the pieces must give back all 403 characters, so nothing was lost or printed
  // twice at a break.
  EXPECT_EQ(long_word_pieces, long_word + "END");
}

// A message received as plain text and HTML prints one of them: the HTML
// as the view renders it, or, preferring plain text, the plain one; saving
// it as text always writes the plain one.
TEST_F(MainWindowPrintTest, AnAlternativeMessagePrintsAndSavesOneForm) {
  if (!HaveTool("pdftotext")) return;
  cTW3Message message = Make({"TW35Msg_1", "news", true, 1, false, {"plain words"}});
  // The message itself stays plain text, with IsHTML false; the HTML is a second form kept beside
  // the body.
  message.HtmlAlternative = {"<html><body><h1>html words</h1></body></html>"};
  // The overload for finished messages is used because SeedMessage has no field for the
  // alternative.
  SeedMessages(Mailbox("Inbox"), {message}, {"TW35Msg_1"});
  OpenWindow();
  window_->SelectInbox();
  auto printed = [&](const char* name) {
    return Run("pdftotext", {QString::fromStdString(PrintFocusedToPdf(name)), "-"}).toStdString();
  };
  std::string as_html = printed("html.pdf");
  EXPECT_THAT(as_html, HasSubstr("html words"));
  EXPECT_THAT(as_html, Not(HasSubstr("plain words")));
  EXPECT_THAT(as_html, Not(HasSubstr("<h1>")));

  // Triggering flips the checked state; the next print from the same window must follow it.
  window_->Action("preferPlainText")->trigger();
  std::string as_text = printed("plain.pdf");
  EXPECT_THAT(as_text, HasSubstr("plain words"));
  EXPECT_THAT(as_text, Not(HasSubstr("html words")));

  for (bool prefer_plain : {true, false}) {
    // Triggers the action only when its state differs from the wanted one, since another trigger
    // would flip it back.
    if (window_->Action("preferPlainText")->isChecked() != prefer_plain) window_->Action("preferPlainText")->trigger();
    std::string saved_path = home_.File(prefer_plain ? "plain.txt" : "html.txt");
    ASSERT_TRUE(window_->SaveFocusedTo(saved_path));
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(saved_path, saved));
    EXPECT_THAT(saved, HasSubstr("plain words"));
    // Without any opening angle bracket, no piece of the HTML form can have got into the text
    // file.
    EXPECT_THAT(saved, Not(HasSubstr("<")));
  }
}

TEST_F(MainWindowPrintTest, PrintingWithoutAMessageOrToAnUnwritableFileBeginsNothing) {
  OpenWindow();
  std::string pdf = home_.File("nothing.pdf");
  // With no message focused, printing returns false, creates no file and reports no error.
  EXPECT_FALSE(window_->PrintFocusedToPdfFile(QString::fromStdString(pdf)));
  EXPECT_FALSE(FileExists(pdf));
  EXPECT_TRUE(errors_.errors.empty());

  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "printed", true, 1}});
  // Opens a new window, so that the message seeded just now is in its list.
  OpenWindow();
  window_->SelectInbox();
  // The folder in this path does not exist, so the printer can't begin. Unlike a missing message,
  // this is reported, and exactly once.
  EXPECT_FALSE(window_->PrintFocusedToPdfFile(QString::fromStdString(home_.File("no such folder/x.pdf"))));
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_THAT(errors_.errors[0], ::testing::EndsWith(" has occured while printing a message."));
}

TEST_F(MainWindowPrintTest, PropertiesWindowShowsTheMessageAndKeepsItsSize) {
  // The ampersand shows whether the label gives the subject as it stands or takes the character
  // for a shortcut mark.
  cTW3Message message = Make({"TW35Msg_1", "Plans & more", true, 3});
  message.Headers = {"From: Ann Smith <ann@example.org>", "Subject: Plans & more", "X-Mailer: test"};
  SeedMessages(Mailbox("Inbox"), {message}, {"TW35Msg_1"});
  OpenWindow();
  window_->SelectInbox();
  std::vector<QString> values;
  QStringList captions;
  QString caption, headers;
  // Runs inside the modal window's event loop. What is checked later is copied into locals here,
  // because the window is closed before trigger returns.
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<TfrmMsgProps*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    caption = window->windowTitle();
    // This collects every label in the window, those holding values too, so the captions are
    // looked for one by one below and not compared as a whole list.
    for (QLabel* label : window->findChildren<QLabel*>()) captions << label->text();
    for (QLabel* value : {window->FromValue(), window->ToValue(), window->SubjectValue(), window->DateTimeValue(),
                          window->AccountValue()})
      values.push_back(value->text());
    headers = window->HeadersBox()->toPlainText();
    EXPECT_TRUE(window->HeadersBox()->isReadOnly());
    // Gives the window a size other than the one it opened with, so the size stored on closing is
    // one the test chose.
    window->resize(window->width() + 40, window->height() + 30);
    QTest::keyClick(window, Qt::Key_Escape);
  });
  window_->Action("messageProperties")->trigger();
  EXPECT_EQ(caption, "Message properties window");
  for (const char* expected :
       {"Message properties", "From", "To", "Subject", "Date&time", "Account", " Message headers"})
    EXPECT_TRUE(captions.contains(QString::fromLatin1(expected))) << expected;
  // Day 3 at 10:00, as Make sets it. The expected text goes through the formatting functions, so
  // the test does not fix a date format.
  double date = OleDateFromLocal({2024, 1, 3, 10, 0, 0, 0});
  EXPECT_THAT(values, ::testing::ElementsAre("Ann Smith <ann@example.org>", "bob@example.org", "Plans & more",
                                             QString::fromStdString(FormatShortDate(date) + " " + FormatLongTime(date)),
                                             "Home"));
  EXPECT_EQ(headers, "From: Ann Smith <ann@example.org>\nSubject: Plans & more\nX-Mailer: test");
  IniFile options = OptionsFile();
  // The default of 0 stands for a missing key, so a width above 0 shows that closing with Escape
  // stored the size.
  int width = options.ReadInteger(kMessagePropertiesSection, "Width", 0);
  int height = options.ReadInteger(kMessagePropertiesSection, "Height", 0);
  EXPECT_GT(width, 0);

  // Opened again at the size it was closed with; the "&Close" button closes it too.
  QSize reopened;
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<TfrmMsgProps*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    reopened = window->size();
    window->findChild<QPushButton*>("closeButton")->click();
  });
  // Opens the window by the direct call this time, where the first time went through the menu
  // action.
  window_->ShowFocusedProperties();
  EXPECT_EQ(reopened, QSize(width, height));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowPrintTest, SaveMessageAsProposesTheSubjectAndWritesTheChosenFile) {
  // The colon, slash and question mark are unfit for file names and are dropped from the proposal,
  // which turns the subject into "Q ab".
  cTW3Message message = Make({"TW35Msg_1", "Q: a/b?", true, 3});
  message.Body = {"body line"};
  SeedMessages(Mailbox("Inbox"), {message}, {"TW35Msg_1"});
  OpenWindow();
  window_->SelectInbox();
  QString proposed, suffix;
  std::string target = home_.File("saved");
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
    suffix = dialog->defaultSuffix();
    dialog->selectFile(QString::fromStdString(target));
    // The accept of QFileDialog is protected; calling it through the base class reaches the same
    // virtual function.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the typed name
  });
  window_->Action("saveMessageAs")->trigger();
  EXPECT_EQ(proposed, "Q ab.txt");  // the name field holds "Q ab"; the dialog adds its default suffix
  EXPECT_EQ(suffix, "txt");
  std::string contents;
  // The target was typed without a suffix, so the file is accepted under either name, with or
  // without the default one.
  ASSERT_TRUE(ReadWholeFile(target + ".txt", contents) || ReadWholeFile(target, contents));
  // Composed here: no raw headers, so an empty entry, an empty line and the body.
  EXPECT_EQ(contents, "\r\n\r\nbody line\r\n");
}

}  // namespace
}  // namespace tw
