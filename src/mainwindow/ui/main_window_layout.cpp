// Where the main window's panes sit and how they look: the geometry of the
// window and its splitters (read at creation, written at closing), the
// panes shown or hidden, fonts, colours, toolbar images and the timers the
// options set.
#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>

#include "app/ui/stored_text.h"
#include "app/error_report.h"
#include "app/options.h"
#include "app/ui/option_colours.h"
#include "app/ui/window_size.h"
#include "mainwindow/ui/contact_pane.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/message_list_model.h"
#include "mainwindow/ui/message_view.h"
#include "mainwindow/ui/window_images.h"
#include "platform/file_system.h"

namespace tw {
namespace {

constexpr const char* kPositions = "Positions";
// SetPaneVisible writes to this same section under its literal name, so the two spellings must
// stay equal or the choices are not found at the next start.
constexpr const char* kVisibility = "MainWndVisibility";
// Not among the described [Positions] keys: whether the window was maximized.
constexpr const char* kMaximizedKey = "Maximized";

// The designed sizes, used until the user has moved anything.
constexpr int kDefaultLeft = 60, kDefaultTop = 40, kDefaultWidth = 1000, kDefaultHeight = 680;
constexpr int kDefaultLeftPaneWidth = 210, kDefaultListHeight = 260, kDefaultAttachPane = 70;
constexpr int kDefaultContactPaneHeight = 150;

}  // namespace

// Applies the stored choices and writes nothing back, since setChecked does not trigger the
// commands. The commands must have been built, because their actions are used without a test.
void TfrmMain::ApplyVisibility() {
  IniFile options = OptionsFile();
  bool headers = options.ReadBool(kVisibility, "MessageHeaders", true);
  bool status = options.ReadBool(kVisibility, "StatusBar", true);
  bool contacts = options.ReadBool(kVisibility, "ContactPane", true);
  Action("contactPane")->setChecked(contacts);
  contact_pane_->setVisible(contacts);
  Action("messageHeaders")->setChecked(headers);
  Action("statusBar")->setChecked(status);
  header_pane_->setVisible(headers);
  statusBar()->setVisible(status);
}

void TfrmMain::SetPaneVisible(QWidget* pane, const char* key, bool visible) {
  // In full screen the header pane stays hidden unless "showHeadersWhenMaximized" is checked.
  // Asked to show it with that unchecked, the inner condition is true and the pane gets false.
  pane->setVisible(visible && !(pane == header_pane_ && full_screen_ && !Action("showHeadersWhenMaximized")->isChecked()));
  IniFile options = OptionsFile();
  // Stores what was asked for and not what is visible now, so a header pane held back by full
  // screen is still wanted afterwards.
  options.WriteBool("MainWndVisibility", key, visible);
}

// Places the window first, because the pane sizes are worked out from its width and height. Each
// stored size has a lower limit, so a zero or negative value cannot make a pane vanish.
void TfrmMain::ApplyGeometry() {
  IniFile options = OptionsFile();
  QRect window = RestoreWindowGeometry(options);
  int width = window.width(), height = window.height();
  int left_pane = std::max(40, options.ReadInteger(kPositions, "LeftPaneWidth", kDefaultLeftPaneWidth));
  // With the defaults this is 210 and 1000 - 210 = 790. The splitter treats such sizes as
  // proportions when their sum differs from the space it has.
  main_splitter_->setSizes({left_pane, std::max(100, width - left_pane)});
  int list_height = std::max(40, options.ReadInteger(kPositions, "MessageListHeight", kDefaultListHeight));
  right_splitter_->setSizes({list_height, std::max(100, height - list_height)});
  int attach = std::max(30, options.ReadInteger(kPositions, "AttachPane", kDefaultAttachPane));
  // The message text gets what the list and the attachments leave: 680 - 260 - 70 = 350 with the
  // defaults. The limit of 100 keeps it positive when the stored heights add up to more than the
  // window.
  view_splitter_->setSizes({std::max(100, height - list_height - attach), attach});
  // Kept in a member as well, so that SavePositions has a height to write when the pane is hidden.
  contact_pane_height_ =
      std::max(40, options.ReadInteger(kPositions, "ContactPanePanelHeight", kDefaultContactPaneHeight));
  left_splitter_->setSizes({std::max(100, height - contact_pane_height_), contact_pane_height_});
}

// Left, Top, Width and Height are the inner geometry of the window when it is
// neither maximized nor minimized, read and written as the same rectangle:
// placing the frame at a position saved from the inner one moved the window
// down by its title bar at every start. A maximized window keeps its restored
// geometry under those keys and comes back maximized.
QRect TfrmMain::RestoreWindowGeometry(const IniFile& options) {
  QRect window(options.ReadInteger(kPositions, "Left", kDefaultLeft),
               options.ReadInteger(kPositions, "Top", kDefaultTop),
               std::max(300, options.ReadInteger(kPositions, "Width", kDefaultWidth)),
               std::max(200, options.ReadInteger(kPositions, "Height", kDefaultHeight)));
  PlaceOnScreen(*this, window);
  // Read back, because the placing may have changed the rectangle that was asked for.
  window = geometry();
  // The maximized state is added after the placing, so that the placed rectangle is the one the
  // window returns to. The caller also gets this smaller rectangle and sizes the panes by it.
  if (options.ReadBool(kPositions, kMaximizedKey, false)) setWindowState(windowState() | Qt::WindowMaximized);
  return window;
}

std::vector<IniValue> TfrmMain::WindowGeometryValues() const {
  // For a maximized window, normalGeometry gives the rectangle it returns to; the plain geometry
  // serves when there is no valid one.
  QRect window = normalGeometry().isValid() ? normalGeometry() : geometry();
  bool maximized = (windowState() & Qt::WindowMaximized) != 0;
  return {{kPositions, "Left", std::to_string(window.left())},
          {kPositions, "Top", std::to_string(window.top())},
          {kPositions, "Height", std::to_string(window.height())},
          {kPositions, "Width", std::to_string(window.width())},
          {kPositions, kMaximizedKey, maximized ? "1" : "0"}};
}

// Writes the sizes that the user chose and not those a passing state forces on the panes. Where a
// pane is hidden or the window is in full screen, the value already stored, or the default, is
// written again.
void TfrmMain::SavePositions() {
  IniFile options = OptionsFile();
  QList<int> left = main_splitter_->sizes();
  QList<int> right = right_splitter_->sizes();
  QList<int> view = view_splitter_->sizes();
  // A hidden pane has size 0 in its splitter, and saving that would lose the height the user had
  // set.
  int attach = attachment_pane_->isVisible() ? view.value(1) : options.ReadInteger(kPositions, "AttachPane",
                                                                                      kDefaultAttachPane);
  // The list height and the left width measured in full screen do not describe the normal layout,
  // so neither is taken from the splitters then.
  int list_height = full_screen_ ? options.ReadInteger(kPositions, "MessageListHeight", kDefaultListHeight)
                                 : right.value(0);
  int left_width = full_screen_ ? options.ReadInteger(kPositions, "LeftPaneWidth", kDefaultLeftPaneWidth)
                                : left.value(0);
  // A hidden pane keeps the height it had when shown.
  if (contact_pane_->isVisible()) contact_pane_height_ = left_splitter_->sizes().value(1);
  last_selected_group_ = contact_pane_->ShownGroup();
  std::vector<IniValue> values = WindowGeometryValues();
  values.insert(values.end(),
                {{kPositions, "ContactPanePanelHeight", std::to_string(contact_pane_height_)},
                 {kPositions, "LeftPaneWidth", std::to_string(left_width)},
                 {kPositions, "MessageListHeight", std::to_string(list_height)},
                 {kPositions, "AttachPane", std::to_string(attach)},
                 {"ContactPane", "LastSelectedGroup", last_selected_group_},
                 {"Options", "ShowHeadersWhenMaximized", Action("showHeadersWhenMaximized")->isChecked() ? "1" : "0"}});
  // All values go to the options in a single call, after every size has been gathered.
  options.WriteValues(values);
}

// The main font goes to the views and also to their models, which hold a font of their own, so
// both have to be set together.
void TfrmMain::ApplyFonts() {
  IniFile options = OptionsFile();
  FontRecord main_record = ReadFont(options, "MainWindowFont");
  QFont main_font = FontFromRecord(main_record);
  folder_view_->setFont(main_font);
  folder_model_->SetTreeFont(main_font);
  message_list_->setFont(main_font);
  list_model_->SetListFont(main_font);
  // The header values take the name only; their size and colour stay their own.
  for (QLabel* value : {subject_value_, from_value_, to_value_}) {
    QFont font = value->font();
    font.setFamily(main_font.family());
    value->setFont(font);
  }
  FontRecord preview_record = ReadFont(options, "MsgPreviewFont");
  view_->setFont(FontFromRecord(preview_record));
  // A QFont carries no colour, so the record's colour goes into the palette. The palette is
  // copied, changed in one role and set again, which leaves the colours from ApplyColours as they
  // are.
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Text, ColourFromOption(preview_record.color));
  view_->setPalette(palette);
}

void TfrmMain::ApplyColours() {
  IniFile options = OptionsFile();
  QPalette view_palette = view_->palette();
  view_palette.setColor(QPalette::Base, ReadColourOption(options, "PreviewPaneBackground", 16777215));
  QColor link = ReadColourOption(options, "LinkColour", 16711680);
  // Visited links get the same colour, so that a link looks the same before and after it was
  // opened.
  view_palette.setColor(QPalette::Link, link);
  view_palette.setColor(QPalette::LinkVisited, link);
  view_->setPalette(view_palette);
  QPalette header_palette = header_pane_->palette();
  header_palette.setColor(QPalette::Window, ReadColourOption(options, "HeaderPaneBackground", -2147483633));
  header_pane_->setPalette(header_palette);
  // Changes only the text colour in each label's own palette. The options are captured by
  // reference, which is fine because the lambda is used only within this method.
  auto colour_label = [&options](QLabel* label, const char* key, int default_value) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ReadColourOption(options, key, default_value));
    label->setPalette(palette);
  };
  colour_label(subject_value_, "SubjectHeaderColour", 8388608);
  colour_label(from_value_, "FromHeaderColour", 8388736);
  colour_label(to_value_, "DateTimeHeaderColour", 16711680);
}

void TfrmMain::ApplyTimers() {
  IniFile options = OptionsFile();
  mark_read_ = options.ReadBool("Options", "MarkMsgRead", true);
  int seconds = options.ReadInteger("Options", "MarkMsgReadTimeout", 3);
  // The option is in seconds and the timer in milliseconds: 3 gives 3000, 0 is raised to 1000 and
  // 90 is cut to 60000.
  mark_read_timer_->setInterval(std::clamp(seconds, 1, 60) * 1000);
  // Stops a countdown that is already running, so a message waiting to be marked stays unread once
  // the option is off.
  if (!mark_read_) mark_read_timer_->stop();
  ApplyMailCheckTimer(options);
  row_options_.full_from = options.ReadBool("Options", "ShowFullFrom", false);
}

// Can be run again after the options change, as the steps here read the options afresh and set
// whole values instead of adding to the old ones.
void TfrmMain::ApplyOptions() {
  ApplyFonts();
  ApplyColours();
  ApplyTimers();
  ApplyTray();
}

// Replaces the toolbar's icons with images cut from one strip. The toolbar must have been built.
// With the option off, or no such file, the icons stay as they are; a file that exists but cannot
// be read as an image is reported.
void TfrmMain::LoadCustomGlyphs() {
  IniFile options = OptionsFile();
  if (!options.ReadBool("CustomGlyphs", "CustomMainWnd", false)) return;
  std::string path = options.ReadString("CustomGlyphs", "MainWndGlyphsFile", "");
  if (path.empty() || !FileExists(path)) return;
  QImage strip;
  if (!strip.load(QFile::decodeName(path.c_str())) || strip.height() <= 0) {
    ReportError(QuoteForReport("The file is not a bitmap that can be read") +
                " has occured while loading a bitmap into an imagelist from " + QuoteForReport(path));
    return;
  }
  // Square images side by side, magenta transparent.
  QPixmap pixmap = QPixmap::fromImage(strip);
  pixmap.setMask(pixmap.createMaskFromColor(QColor(0xFF, 0x00, 0xFF)));
  // The height of the strip is also the width of each image, so a strip 16 high and 80 wide holds
  // five.
  int size = strip.height();
  QList<QAction*> buttons = tool_bar_->actions();
  int image = 0;
  for (QAction* button : buttons) {
    // Separators use up no image, so the images match the buttons alone, in toolbar order.
    if (button->isSeparator()) continue;
    // With five images of 16, the sixth button would need 96 of the 80 pixels, so the loop ends
    // and the remaining buttons keep their icons. A partial image at the end is not used either.
    if ((image + 1) * size > pixmap.width()) break;
    button->setIcon(QIcon(pixmap.copy(image * size, 0, size, size)));
    ++image;
  }
}

}  // namespace tw
