/*
 * Builds the tabs of controls over one form, form_, and saves that form when OK is clicked. The
 * constructor loads the form first; the page builders then fill their controls from it and
 * register check boxes, edits and spin boxes in maps under "section/key" names. CollectControls
 * reads those controls back in one pass, whereas a picked font or colour goes into the form as
 * soon as its dialog closes. SaveAndClose collects, saves, notifies the listeners and closes,
 * while Cancel closes with the form unsaved.
 */
#include "app/ui/options_window.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/option_keys.h"
#include "app/options.h"
#include "app/options_listeners.h"
#include "app/ui/option_colours.h"
#include "app/ui/stored_text.h"
#include "platform/secret_store.h"

namespace tw {
namespace {

// Gives the key of the control maps, such as "Options/TrashPrompt". CollectControls cuts it at the
// first slash, so a section name must not contain one.
std::string Name(const char* section, const char* key) { return std::string(section) + "/" + key; }

// Overwrites the record with a font picked in the dialog.
void CopyFromQFont(const QFont& font, FontRecord& record) {
  record.name = RecordText(font.family());
  // A font sized in pixels reports a point size of -1; the record then keeps the size it had.
  record.size = font.pointSize() > 0 ? font.pointSize() : record.size;
  record.bold = font.bold();
  record.italic = font.italic();
  record.underline = font.underline();
  record.strike_out = font.strikeOut();
  // Without this, FontFromRecord would go on returning the application's font and ignore the name
  // just stored.
  record.from_defaults = false;
}

// The font a section's window actually shows: the composition window takes
// a stored font's stand-in from the fixed-width family.
QFont FontInUse(const char* section, const FontRecord& record) {
  // The comparison goes through std::string because == on two char pointers would compare
  // addresses, not text.
  bool composition = std::string(section) == "MsgCompFont";
  return FontFromRecord(record, composition ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
}

// Paths are read whole: a path edit is wide enough for its text (and for a
// usual path when empty), up to most of the screen.
void FitPathEdit(QLineEdit* edit) {
  // The width is worked out once from the text present now, so the minimum does not grow as the
  // user types. With an average character of 8 pixels, an empty edit and no text margins, it is
  // 320 + 16 + 12 = 348 pixels.
  QFontMetrics metrics = edit->fontMetrics();
  int wanted = std::max(metrics.horizontalAdvance(edit->text()), metrics.averageCharWidth() * 40);
  wanted += metrics.averageCharWidth() * 2 + edit->textMargins().left() + edit->textMargins().right() + 12;
  // Qt returns null when there is no screen, and the width then stays uncapped. On a screen with
  // 1920 available pixels the cap is 1152.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    wanted = std::min(wanted, screen->availableGeometry().width() * 3 / 5);
  }
  edit->setMinimumWidth(wanted);
}

}  // namespace

OptionsWindow::OptionsWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Options");
  setObjectName("OptionsWindow");
  // Must come before the pages are built: each row helper reads its starting value from form_.
  form_ = LoadOptionsForm(OptionsFile());
  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  // Every tab's caption in view at once, so the window is as wide as its tabs.
  tabs->setUsesScrollButtons(false);
  tabs->addTab(GeneralPage(), "General");
  tabs->addTab(MessagesPage(), "Messages");
  // A single ampersand in a tab caption marks a shortcut letter; the doubled one shows as "&".
  tabs->addTab(FontsPage(), "Fonts && printing");
  tabs->addTab(SoundsPage(), "Sounds");
  tabs->addTab(LocationsPage(), "Locations");
  tabs->addTab(LoggingPage(), "Logging");
  tabs->addTab(AdvancedPage(), "Advanced");
  tabs->addTab(ColoursPage(), "Colours");
  layout->addWidget(tabs);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  QPushButton* cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("btnCancel");
  // OK goes to SaveAndClose and not straight to accept(), which SaveAndClose calls itself once the
  // form is saved.
  connect(ok, &QPushButton::clicked, this, &OptionsWindow::SaveAndClose);
  // Fonts and colours already picked are in form_ by now, but nothing has been written to the
  // file, so rejecting discards them too.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Creates the box without a parent; it gets one through the layout of the page. Registering it in
// checks_ is what gets it saved. A key must have one check box at most, since a second would
// replace the first in the map and the first would no longer be read.
QCheckBox* OptionsWindow::AddCheck(QVBoxLayout* layout, const char* section, const char* key, const QString& text) {
  auto* check = new QCheckBox(text);
  check->setObjectName(QString("chk") + key);
  check->setChecked(form_.GetBool(section, key));
  checks_[Name(section, key)] = check;
  layout->addWidget(check);
  return check;
}

// The text edit counterpart of AddCheck: the value is shown through StoredText, and
// CollectControls turns it back with RecordText. The edit is returned so that a caller can adjust
// it, for example to mask it or set its width.
QLineEdit* OptionsWindow::AddEdit(QFormLayout* layout, const char* section, const char* key, const QString& text) {
  auto* edit = new QLineEdit(StoredText(form_.Get(section, key)));
  edit->setObjectName(QString("edt") + key);
  edits_[Name(section, key)] = edit;
  layout->addRow(text, edit);
  return edit;
}

// Takes no section because its keys are all in "Options"; the map name still carries it, so
// CollectControls can split it like the others.
QSpinBox* OptionsWindow::AddSpin(QFormLayout* layout, const char* key, const QString& text, int minimum,
                                 int maximum) {
  auto* spin = new QSpinBox;
  spin->setObjectName(QString("ud") + key);
  // The range is set before the value, because a spin box forces a value into the range it has at
  // that moment, which is 0 to 99 on a new one.
  spin->setRange(minimum, maximum);
  spin->setValue(ClampedInteger(form_.Get("Options", key), minimum, minimum, maximum));
  spins_[Name("Options", key)] = spin;
  layout->addRow(text, spin);
  return spin;
}

QWidget* OptionsWindow::GeneralPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  AddCheck(column, "Options", "TrashPrompt", "Ask before emptying the trash");
  AddCheck(column, "Options", "SendMailAfterFetch", "Send unsent messages after checking for mail");
  AddCheck(column, "Options", "CheckForMailOnStartup", "Check for mail at start-up");
  AddCheck(column, "Options", "StartInTray", "Start in the system tray");
  AddCheck(column, "Options", "MinToTray", "Minimize to the system tray");
  AddCheck(column, "Options", "VerifyMail", "Check for new mail periodically");
  AddCheck(column, "Options", "MarkMsgRead", "Mark the shown message as read after a delay");
  AddCheck(column, "Options", "ShowFullFrom", "Show the full sender in the message list");
  AddCheck(column, "Options", "AutoScanForLinks", "Scan plain-text messages for links");
  AddCheck(column, "Options", "VerifyDefClient", "Check that Tidewing is the default mail client");
  AddCheck(column, "Options", "DoNotShowSysTrayIcon", "Do not show the system tray icon");
  AddCheck(column, "Options", "EmptyTrashOnQuit", "Empty the trash on exit");
  AddCheck(column, "Options", "FetchSizeLimitExists", "Ask before fetching messages larger than the limit");
  AddCheck(column, "Options", "PromptStartupPwd", "Ask for a password at start-up");
  auto* form = new QFormLayout;
  AddSpin(form, "VerifyMailInterval", "Check every (minutes)", 1, 60);
  AddSpin(form, "MarkMsgReadTimeout", "Mark as read after (seconds)", 1, 60);
  AddEdit(form, "Options", "FetchSizeLimit", "Size limit (kb)");
  // The password echo mode changes only what is displayed; text() still returns what was typed, so
  // this edit is collected like the others.
  AddEdit(form, "Options", "StartupPwd", "Start-up password")->setEchoMode(QLineEdit::Password);
  column->addLayout(form);
  // The stretch takes up spare height, keeping the rows together at the top of the page.
  column->addStretch();
  return page;
}

QWidget* OptionsWindow::MessagesPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  AddCheck(column, "Message", "QuoteReplies", "Quote the message when replying");
  AddCheck(column, "Message", "QuoteForwards", "Quote the message when forwarding");
  AddCheck(column, "Message", "FullRedirect", "Keep CC and BCC when redirecting");
  AddCheck(column, "Message", "InsertDefSig", "Insert the default signature in new messages");
  AddCheck(column, "Message", "InsertDateTime", "Insert the date and time in new messages");
  auto* form = new QFormLayout;
  signature_position_ = new QComboBox;
  signature_position_->setObjectName("cmbSigPosition");
  signature_position_->addItems({"Before", "After"});
  // The order of the items matters: index 0 is "Before" and index 1 is "After", which stands for
  // SigPositionBottom being true. CollectControls relies on the same order. The combo box is in
  // none of the control maps, so it is loaded here and saved there by hand.
  signature_position_->setCurrentIndex(form_.GetBool("Message", "SigPositionBottom") ? 1 : 0);
  form->addRow("Signature position", signature_position_);
  AddEdit(form, "Message", "DefSubject", "Default subject");
  AddEdit(form, "Message", "DefBCC", "Default BCC");
  AddEdit(form, "Message", "MsgQuoteChar", "Quote string");
  AddEdit(form, "Replying", "ReplyFormat", "Reply introduction ($FROM, $DATE, $NL)");
  AddEdit(form, "Replying", "ReplyPrefix", "Reply prefix");
  AddEdit(form, "Replying", "ForwardPrefix", "Forward prefix");
  column->addLayout(form);
  column->addStretch();
  return page;
}

// Adds a label that describes the font and a button that changes it. The click handler writes to
// form_ directly, so fonts have no part in CollectControls. It captures the section as a bare
// pointer, so the argument must outlive the window; the callers pass string literals.
void OptionsWindow::AddFontRow(QFormLayout* layout, const char* section, const QString& text) {
  auto* row = new QHBoxLayout;
  // The font in use, not the record's defaults: "MS Sans Serif 8pt" is a font
  // this desktop does not have.
  auto* label = new QLabel(DescribeFont(FontInUse(section, form_.fonts[section])));
  label->setObjectName(QString("lbl") + section);
  auto* button = new QPushButton("...");
  button->setObjectName(QString("btn") + section);
  font_labels_[section] = label;
  connect(button, &QPushButton::clicked, this, [this, section, label] {
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, FontInUse(section, form_.fonts[section]), this);
    // The dialog returns a font even when it is cancelled, so ok decides whether the record is
    // touched.
    if (!ok) return;
    CopyFromQFont(chosen, form_.fonts[section]);
    // Marks this section as changed by the user, as opposed to merely displayed.
    form_.font_changed[section] = true;
    // Described through FontInUse again, so the label shows what a window will use for the new
    // record.
    label->setText(DescribeFont(FontInUse(section, form_.fonts[section])));
  });
  row->addWidget(label, 1);
  row->addWidget(button);
  layout->addRow(text, row);
}

QWidget* OptionsWindow::FontsPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  AddFontRow(form, "MainWindowFont", "Main window");
  AddFontRow(form, "MsgPreviewFont", "Message view");
  AddFontRow(form, "MsgCompFont", "Message composition");
  AddFontRow(form, "PrintingFont", "Printing");
  column->addLayout(form);
  AddCheck(column, "Printing", "UseCustomFont", "Print plain-text messages with the printing font");
  auto* margins = new QFormLayout;
  // Both margin edits raise the same flag. textEdited is emitted for the user's typing but not for
  // setText, so filling an edit from code does not count as a change.
  for (QLineEdit* edit : {AddEdit(margins, "Printing", "LeftMargin", "Left margin"),
                          AddEdit(margins, "Printing", "TopMargin", "Top margin")})
    connect(edit, &QLineEdit::textEdited, this, [this] { form_.margins_edited = true; });
  column->addLayout(margins);
  column->addStretch();
  return page;
}

// Adds a path edit with a browse button and, if asked for, a test button. The edit is registered
// in edits_ just as AddEdit does it, so a typed and a browsed path are saved the same way. With
// folder set the button picks a directory, otherwise an existing file.
QLineEdit* OptionsWindow::AddBrowseRow(QFormLayout* layout, const char* section, const char* key,
                                       const QString& text, bool folder, bool test_button) {
  auto* edit = new QLineEdit(StoredText(form_.Get(section, key)));
  edit->setObjectName(QString("edt") + key);
  edits_[Name(section, key)] = edit;
  FitPathEdit(edit);
  auto* row = new QHBoxLayout;
  row->addWidget(edit, 1);
  auto* browse = new QPushButton("...");
  row->addWidget(browse);
  connect(browse, &QPushButton::clicked, this, [this, edit, folder] {
    QString chosen = folder ? QFileDialog::getExistingDirectory(this, "Please select the folder:", edit->text())
                            : QFileDialog::getOpenFileName(this, QString(), edit->text(),
                                                           "Wave files (*.wav);;All files (*.*)");
    // An empty string means the dialog was cancelled; the path in the edit stays.
    if (chosen.isEmpty()) return;
    // Folders are kept with a closing slash: "/home/me/Mail" becomes "/home/me/Mail/", while "/"
    // already ends in one and is left alone.
    if (folder && !chosen.endsWith('/')) chosen += '/';
    edit->setText(chosen);
  });
  if (test_button) {
    auto* test = new QPushButton("Test");
    row->addWidget(test);
    // Reads the edit at the time of the click, so a path can be tried before it is saved.
    // encodeName gives the bytes the file system uses for the name.
    connect(test, &QPushButton::clicked, this, [edit] { PlaySoundFile(QFile::encodeName(edit->text()).toStdString()); });
  }
  layout->addRow(text, row);
  return edit;
}

// These rows pick files, and each gets a test button.
QWidget* OptionsWindow::SoundsPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  AddBrowseRow(form, "Sounds", "NewMailSound", "New mail", false, true);
  AddBrowseRow(form, "Sounds", "MailErrorSound", "Mail error", false, true);
  AddBrowseRow(form, "Sounds", "MailSentSound", "Mail sent", false, true);
  return page;
}

// These rows pick folders, so a browsed path ends in a slash; a typed one is taken as it is.
QWidget* OptionsWindow::LocationsPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  AddBrowseRow(form, "Locations", "Mail", "Mail", true, false);
  AddBrowseRow(form, "Locations", "Attachments", "Attachments", true, false);
  AddBrowseRow(form, "Locations", "Contacts", "Contacts", true, false);
  form->addRow(new QLabel("Changes require a restart. Use $APPDIR for relative paths."));
  return page;
}

QWidget* OptionsWindow::LoggingPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  AddCheck(column, "Logging", "LogPOP3", "Log POP3 communication");
  AddCheck(column, "Logging", "LogSMTP", "Log SMTP communication");
  AddCheck(column, "Logging", "LogErrors", "Log errors");
  column->addWidget(new QLabel("The logfile's size limit is 100kb"));
  column->addStretch();
  return page;
}

QWidget* OptionsWindow::AdvancedPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  AddCheck(column, "Options", "HangUpAfterOp", "Hang up the dial-up connection after fetching or sending");
  AddCheck(column, "Options", "WaitBeforeHangup", "Count down before hanging up");
  AddCheck(column, "Options", "Advanced_SuppressErrors", "Do not show the error window during mail tasks");
  QCheckBox* custom_browser = AddCheck(column, "Options", "Advanced_UseCostumBrowser", "Open links with this program:");
  auto* form = new QFormLayout;
  QLineEdit* browser = AddEdit(form, "Options", "Advanced_Browser", "Browser");
  FitPathEdit(browser);
  // toggled is emitted only when the state changes, so the starting state has to be set by hand.
  // Disabling the edit does not take it out of edits_: its path is still saved while the box is
  // clear and is there again when the box is ticked.
  browser->setEnabled(custom_browser->isChecked());
  connect(custom_browser, &QCheckBox::toggled, browser, &QLineEdit::setEnabled);
  column->addLayout(form);
  AddCheck(column, "CustomGlyphs", "CustomMainWnd", "Main window toolbar images from a bitmap");
  AddCheck(column, "CustomGlyphs", "CustomMsgComp", "Composition window toolbar images from a bitmap");
  auto* glyphs = new QFormLayout;
  FitPathEdit(AddEdit(glyphs, "CustomGlyphs", "MainWndGlyphsFile", "Main window bitmap"));
  FitPathEdit(AddEdit(glyphs, "CustomGlyphs", "MsgCompGlyphsFile", "Composition bitmap"));
  column->addLayout(glyphs);
  // The store is asked once, while the page is being built; the label does not follow a later
  // change.
  auto* password_store = new QLabel(QString("Passwords are kept in: ") +
                                    (CurrentSecretStore().Answers() ? "the desktop keyring" : "the protected file"));
  password_store->setObjectName("lblPasswordStore");
  column->addWidget(password_store);
  column->addStretch();
  return page;
}

// Shows a stored colour on its button. It takes the stored number and not a QColor, so system
// colours go through the same conversion as fixed ones.
void OptionsWindow::PaintColourButton(QPushButton* button, int stored_colour) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, ColourFromOption(stored_colour));
  button->setPalette(palette);
  button->setAutoFillBackground(true);
}

// Adds a button that shows the colour and changes it. Like the font rows it writes to form_ on the
// spot and captures its key as a pointer, which must outlive the window.
void OptionsWindow::AddColourRow(QFormLayout* layout, const char* key, const QString& text) {
  auto* button = new QPushButton("...");
  button->setObjectName(QString("clr") + key);
  // The form holds the number as decimal text. atoi gives 0 for empty or non-numeric text, which
  // is shown as black.
  PaintColourButton(button, std::atoi(form_.Get("Colours", key).c_str()));
  connect(button, &QPushButton::clicked, this, [this, button, key] {
    // Starts from the form's present value, so a second click opens with the colour picked by the
    // first.
    QColor chosen = QColorDialog::getColor(ColourFromOption(std::atoi(form_.Get("Colours", key).c_str())), this);
    // A cancelled dialog returns an invalid colour, and the form is left as it was.
    if (!chosen.isValid()) return;
    // A picked colour is stored as fixed red, green and blue, even where a system colour stood
    // before. Red 255 with green 128 and blue 0 gives 255 + 128 * 256, stored as "33023".
    form_.Set("Colours", key, std::to_string(OptionFromColour(chosen)));
    form_.colours_changed = true;
    PaintColourButton(button, OptionFromColour(chosen));
  });
  layout->addRow(text, button);
}

QWidget* OptionsWindow::ColoursPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  AddColourRow(form, "PreviewPaneBackground", "Message view background");
  AddColourRow(form, "LinkColour", "Links");
  AddColourRow(form, "HeaderPaneBackground", "Header pane background");
  AddColourRow(form, "SubjectHeaderColour", "Subject");
  AddColourRow(form, "FromHeaderColour", "From");
  AddColourRow(form, "DateTimeHeaderColour", "MailTo");
  return page;
}

// Copies the registered controls and the signature position into form_. Fonts and colours are
// missing here because their click handlers have already put them there.
void OptionsWindow::CollectControls() {
  // Undoes Name(): "Message/DefBCC" has its slash at 7 and splits into "Message" and "DefBCC".
  auto split = [](const std::string& name, std::string& section, std::string& key) {
    size_t slash = name.find('/');
    section = name.substr(0, slash);
    key = name.substr(slash + 1);
  };
  std::string section, key;
  for (const auto& [name, check] : checks_) {
    split(name, section, key);
    form_.SetBool(section, key, check->isChecked());
  }
  for (const auto& [name, edit] : edits_) {
    split(name, section, key);
    // RecordText is also given the value the form holds so far, which Set replaces only after the
    // call has returned.
    form_.Set(section, key, RecordText(edit->text(), form_.Get(section, key)));
  }
  for (const auto& [name, spin] : spins_) {
    split(name, section, key);
    form_.Set(section, key, std::to_string(spin->value()));
  }
  // Index 1 is "After", as set up in MessagesPage.
  form_.SetBool("Message", "SigPositionBottom", signature_position_->currentIndex() == 1);
}

// The order matters: the controls must be in the form before it is saved, and the listeners are
// notified with the result of the save. They run while the window is still open, since accept()
// comes last.
void OptionsWindow::SaveAndClose() {
  CollectControls();
  // The options are opened anew here, not kept from the constructor, so the form is saved over
  // what the file holds now.
  IniFile options = OptionsFile();
  OptionsApplied applied = SaveOptionsForm(options, form_);
  OptionsAppliedListenerList().Notify(applied);
  accept();
}

// The window lives on the stack: exec() blocks until it is closed, and the controls and the form
// go with it on return.
void ShowOptionsWindow(QWidget* parent) {
  OptionsWindow window(parent);
  window.exec();
}

}  // namespace tw
