/*
 * Builds the composition window and turns its fields into one record for saving, sending and draft
 * recovery. The constructor's order matters: the attachment pane and the settings steps need
 * widgets and actions that earlier steps created. Text is converted where it passes between Qt's
 * strings and the stored ones, with "\n" in the body and CR LF in the core's pieces. Edits set a
 * modified flag that closing and the recovery timer hand on, and saving clears it. Each window
 * lists itself in a shared registry from construction to destruction, and closing stops the timers
 * before the recovery and the address loader go.
 */
#include "compose/ui/new_message_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "addressbook/ui/address_book_window.h"
#include "addressbook/ui/browse_contacts_dialog.h"
#include "app/options.h"
#include "app/ui/option_colours.h"
#include "app/ui/debug_log.h"
#include "app/ui/qt_user_prompt.h"
#include "app/ui/stored_text.h"
#include "app/ui/window_size.h"
#include "compose/address_completion.h"
#include "compose/draft_recovery.h"
#include "compose/quoting.h"
#include "compose/rot13.h"
#include "compose/signatures.h"
#include "compose/system_information.h"
#include "compose/text_file_insertion.h"
#include "compose/ui/signature_chooser.h"
#include "compose/ui/signatures_window.h"
#include "platform/clock.h"
#include "platform/system_shell.h"
#include "transport/account_store.h"

namespace tw {
namespace {

constexpr const char* kCaption = "Message Composition";
constexpr const char* kSection = "MsgComp";
// The timer starts over at each typed key, so an address is completed only after a pause of this
// length.
constexpr int kCompletionDelayMs = 250;

// The windows in the order they were opened. A window adds itself in its constructor and takes
// itself out in its destructor, so the pointers here belong to existing objects.
std::vector<TfrmNewMessage*>& Registry() {
  static std::vector<TfrmNewMessage*> windows;
  return windows;
}

// Keys that move, delete or only modify: releasing them never completes.
bool KeyLeavesCompletionAlone(int key) {
  switch (key) {
    // Completing after a deletion would put back the text the user has just removed.
    case Qt::Key_Backspace:
    case Qt::Key_Clear:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Delete:
      return true;
    default:
      return false;
  }
}

// The body's text uses "\n"; the core's pieces end their lines with CR LF.
QString BodyText(const std::string& core_text) {
  QString text = StoredText(core_text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// Characters of `text` before the byte offset `bytes`.
int CharsBefore(const std::string& text, size_t bytes) {
  // Offsets from the core count bytes, while Qt counts characters: in UTF-8 the comma of "é," is
  // at byte 2 but at character 1. An offset past the end is cut to the text's length.
  return static_cast<int>(StoredText(text.substr(0, std::min(bytes, text.size()))).size());
}

}  // namespace

TfrmNewMessage::TfrmNewMessage(TDataMain& data, SendTaskRegistry* send_tasks, QWidget* parent)
    : QMainWindow(parent), data_(data), send_tasks_(send_tasks) {
  // Closing the window deletes it, so it must be created with new, and pointers to it end with the
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("TfrmNewMessage"));
  setAcceptDrops(true);
  Registry().push_back(this);
  // The list is ready long before the user has typed a name.
  loader_ = std::make_unique<AddressListLoader>(AddressBookFiles());
  recovery_ = std::make_unique<DraftRecovery>(data_);

  BuildFields();
  BuildAttachmentPane();
  BuildCommands();
  BuildStatusBar();
  FillAccountList();
  ApplyFontAndSize();
  ApplyVisibility();
  auto_complete_ = !OptionsFile().ReadBool("Options", "DisableAutoComplete", false);
  // The action starts unticked, so toggled is emitted here just for true. SetAutoComplete(true)
  // then writes the same setting back and does not touch the completion timer, which is created
  // further down.
  Action(QStringLiteral("autoComplete"))->setChecked(auto_complete_);

  completion_timer_ = new QTimer(this);
  // One completion for each pause; the next key release starts the timer again.
  completion_timer_->setSingleShot(true);
  completion_timer_->setInterval(kCompletionDelayMs);
  connect(completion_timer_, &QTimer::timeout, this, &TfrmNewMessage::CompleteFocusedField);
  recovery_timer_ = new QTimer(this);
  recovery_timer_->setInterval(kDraftRecoveryIntervalMs);
  connect(recovery_timer_, &QTimer::timeout, this, &TfrmNewMessage::RecoveryTick);
  recovery_timer_->start();
  UpdateCaption();
}

TfrmNewMessage::~TfrmNewMessage() {
  auto& windows = Registry();
  // Must match the push_back in the constructor, or the registry would keep a pointer to a deleted
  // window.
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

// Returned as a copy, so a caller can close windows while walking the list.
std::vector<TfrmNewMessage*> TfrmNewMessage::OpenWindows() { return Registry(); }

// --- Building ----------------------------------------------------------------

void TfrmNewMessage::BuildFields() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);

  account_pane_ = new QWidget(central);
  auto* account_layout = new QHBoxLayout(account_pane_);
  account_layout->setContentsMargins(0, 0, 0, 0);
  auto* account_label = new QLabel(QStringLiteral("&Account:"), account_pane_);
  accounts_ = new QComboBox(account_pane_);
  accounts_->setObjectName(QStringLiteral("cmbAccounts"));
  accounts_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  account_label->setBuddy(accounts_);
  account_layout->addWidget(account_label);
  account_layout->addWidget(accounts_, 1);
  layout->addWidget(account_pane_);

  auto* grid = new QGridLayout;
  // The label comes back through a reference because the recipient labels are needed later, to
  // catch clicks and to be hidden together with their fields.
  auto add_row = [this, grid, central](int row, const char* caption, const char* name, QLabel*& label) {
    label = new QLabel(QString::fromLatin1(caption), central);
    auto* field = new QLineEdit(central);
    field->setObjectName(QString::fromLatin1(name));
    // The letter after "&" in the caption moves the focus to the buddy: Alt+O goes to the To
    // field.
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    // textChanged also reports text set by the program, so completed or appended addresses count
    // as changes. Fill holds this off with filling_.
    connect(field, &QLineEdit::textChanged, this, &TfrmNewMessage::MarkModified);
    field->installEventFilter(this);
    return field;
  };
  to_ = add_row(0, "T&o", "edtTo", to_label_);
  cc_ = add_row(1, "&CC", "edtCC", cc_label_);
  bcc_ = add_row(2, "&BCC", "edtBCC", bcc_label_);
  // Not kept in a member, as the subject row is neither hidden nor clickable.
  QLabel* subject_label = nullptr;
  subject_ = add_row(3, "&Subject", "edtSubject", subject_label);
  connect(subject_, &QLineEdit::textChanged, this, &TfrmNewMessage::UpdateCaption);
  // A click on a recipient label opens "Browse contacts" for its field.
  for (QLabel* label : {to_label_, cc_label_, bcc_label_}) {
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
  }
  layout->addLayout(grid);

  auto* splitter = new QSplitter(Qt::Vertical, central);
  body_ = new QPlainTextEdit(splitter);
  body_->setObjectName(QStringLiteral("RichEdit"));
  body_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  body_->installEventFilter(this);
  // A text edit gets its keys itself but its mouse and drop events through the viewport, so both
  // need the filter.
  body_->viewport()->installEventFilter(this);
  body_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(body_, &QPlainTextEdit::textChanged, this, &TfrmNewMessage::MarkModified);
  splitter->addWidget(body_);
  attachment_pane_ = new QWidget(splitter);
  splitter->addWidget(attachment_pane_);
  // The body has the only stretch factor above zero, so extra height goes to it and not to the
  // attachments.
  splitter->setStretchFactor(0, 1);
  layout->addWidget(splitter, 1);
  setCentralWidget(central);
  // Filtered so that Shift+Tab is caught in the account list as well.
  accounts_->installEventFilter(this);
}

void TfrmNewMessage::BuildAttachmentPane() {
  auto* layout = new QVBoxLayout(attachment_pane_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Attachments:"), attachment_pane_));
  attachments_ = new QListWidget(attachment_pane_);
  attachments_->setObjectName(QStringLiteral("lstAttachments"));
  // Several attachments can be selected and removed in one go.
  attachments_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  attachments_->setViewMode(QListView::IconMode);
  attachments_->setResizeMode(QListView::Adjust);
  attachments_->setWrapping(true);
  attachments_->setMaximumHeight(96);
  attachments_->setContextMenuPolicy(Qt::CustomContextMenu);
  attachments_->installEventFilter(this);
  layout->addWidget(attachments_);
  // Shown only while there are attachments; adding and removing set this anew from the path list.
  attachment_pane_->hide();
  connect(attachments_, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedAttachment(); });
  // The actions do not exist yet when this is connected, since BuildCommands runs later. They are
  // looked up each time the menu opens.
  connect(attachments_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    QMenu menu(this);
    menu.addAction(Action(QStringLiteral("openAttachment")));
    menu.addAction(Action(QStringLiteral("removeAttachment")));
    menu.exec(attachments_->viewport()->mapToGlobal(position));
  });
}

void TfrmNewMessage::BuildCommands() {
  // Creates a command and returns it for menus and the toolbar. Its object name is what Action()
  // searches for, so a name must be used once in the window.
  auto add = [this](const char* name, const char* text, auto handler, const QKeySequence& shortcut = {}) {
    auto* action = new QAction(QString::fromLatin1(text), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  // Connected to toggled and not to triggered, so setChecked from code runs the handler as well
  // unless the action's signals are blocked.
  auto checkable = [this](const char* name, const char* text, auto handler) {
    auto* action = new QAction(QString::fromLatin1(text), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    connect(action, &QAction::toggled, this, handler);
    return action;
  };
  // The edit commands act on whichever text field has the focus.
  auto on_focused = [this](auto line_edit_call, auto body_call) {
    // The two arguments are member functions of the line edit and of the body. When the focus is
    // on anything but a line edit, such as the attachment list, the body's function is called.
    // Captured by value, as the result outlives this method.
    return [this, line_edit_call, body_call] {
      QWidget* focused = focusWidget();
      if (auto* line = qobject_cast<QLineEdit*>(focused))
        (line->*line_edit_call)();
      else
        (body_->*body_call)();
    };
  };

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* send_now = add("sendNow", "Send Now", [this] { SendNowCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_Return));
  send_now->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  QAction* send_later = add("sendLater", "Send Later", [this] { SendLaterCommand(); });
  send_later->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  QAction* save = add("save", "Save", [this] { Save(); }, QKeySequence::Save);
  save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  file->addActions({send_now, send_later, save, add("finishLater", "&Finish later", [this] { FinishLater(); })});
  file->addSeparator();
  file->addAction(add("close", "Close", [this] { close(); }));

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  // The text fields know these keys themselves; the menu shows them and
  // carries them out wherever else the focus is.
  QAction* undo = add("undo", "Undo", on_focused(&QLineEdit::undo, &QPlainTextEdit::undo), QKeySequence::Undo);
  QAction* redo = add("redo", "Redo", on_focused(&QLineEdit::redo, &QPlainTextEdit::redo), QKeySequence::Redo);
  QAction* cut = add("cut", "Cut", on_focused(&QLineEdit::cut, &QPlainTextEdit::cut), QKeySequence::Cut);
  QAction* copy = add("copy", "Copy", on_focused(&QLineEdit::copy, &QPlainTextEdit::copy), QKeySequence::Copy);
  QAction* paste = add("paste", "Paste", on_focused(&QLineEdit::paste, &QPlainTextEdit::paste), QKeySequence::Paste);
  QAction* paste_quoted = add("pasteQuoted", "Paste &Quoted", [this] { PasteQuoted(); });
  // Works on the body's selection wherever the focus is. textCursor() returns a copy, but removing
  // through it changes the document.
  QAction* erase = add("deleteSelection", "&Delete", [this] { body_->textCursor().removeSelectedText(); });
  QAction* select_all = add("selectAll", "&Select all",
                            on_focused(&QLineEdit::selectAll, &QPlainTextEdit::selectAll), QKeySequence::SelectAll);
  edit->addActions({undo, redo});
  edit->addSeparator();
  edit->addActions({cut, copy, paste, paste_quoted, erase});
  edit->addSeparator();
  edit->addAction(select_all);
  edit->addSeparator();
  edit->addAction(add("find", "&Find...", [this] { FindCommand(); }, QKeySequence::Find));
  edit->addAction(add("findNext", "Find &next", [this] { FindNextCommand(); }, QKeySequence::FindNext));
  connect(body_, &QWidget::customContextMenuRequested, this,
          [this, undo, redo, cut, copy, paste, paste_quoted, erase, select_all](const QPoint& position) {
            // The menu's shared actions look at the focused field, so the body has to have the
            // focus before one is chosen.
            body_->setFocus();
            QMenu menu(this);
            menu.addActions({undo, redo});
            menu.addSeparator();
            menu.addActions({cut, copy, paste, paste_quoted, erase});
            menu.addSeparator();
            menu.addAction(select_all);
            menu.exec(body_->viewport()->mapToGlobal(position));
          });

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  // The text passed on is both the part's name for ShowPart and its key in the options file.
  view->addAction(checkable("ccField", "&CC field", [this](bool on) { SetPartVisible("CCField", on); }));
  view->addAction(checkable("bccField", "&BCC field", [this](bool on) { SetPartVisible("BCCField", on); }));
  view->addAction(checkable("statusBar", "&Status bar", [this](bool on) { SetPartVisible("StatusBar", on); }));
  view->addAction(
      checkable("accountPane", "&Account information pane", [this](bool on) { SetPartVisible("AccountPane", on); }));

  QMenu* insert = menuBar()->addMenu(QStringLiteral("&Insert"));
  insert->addAction(add("textFile", "&Text file...", [this] {
    QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Text file"), QString(),
                                                QStringLiteral("Text files (*.txt);;All files (*)"));
    // The path is empty when the dialog was cancelled. encodeName gives the name in the bytes the
    // file system uses.
    if (!path.isEmpty()) InsertTextFile(QFile::encodeName(path).toStdString());
  }));
  QAction* add_attachment = add("addAttachment", "&Add...", [this] {
    QStringList paths =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Attachment"), QString(), QStringLiteral("All files (*)"));
    std::vector<std::string> chosen;
    for (const QString& path : paths) chosen.push_back(QFile::encodeName(path).toStdString());
    AddAttachments(chosen);
  });
  add_attachment->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  QMenu* attachment = insert->addMenu(QStringLiteral("Attachment"));
  attachment->addAction(add_attachment);
  attachment->addAction(add("openAttachment", "&Open", [this] { OpenSelectedAttachment(); }));
  attachment->addAction(add("removeAttachment", "&Remove", [this] { RemoveSelectedAttachments(); }));
  insert->addSeparator();
  insert->addAction(add("date", "Date", [this] { InsertDateTime(true, false); }));
  insert->addAction(add("time", "Time", [this] { InsertDateTime(false, true); }));
  // A doubled "&" shows as one character; a single one would mark a shortcut letter.
  insert->addAction(add("dateTime", "Date&&Time", [this] { InsertDateTime(true, true); }));
  insert->addSeparator();
  insert->addAction(add("systemInfo", "&Insert System Info", [this] { InsertSystemInformation(); }));
  // The handler inserts only when the chooser returns a name.
  QAction* choose_signature = add("signature", "&Signature...", [this] {
    if (std::optional<std::string> name = ChooseSignature(this)) AddSignature(*name);
  });
  insert->addAction(choose_signature);

  QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
  tools->addAction(add("selectRecipients", "Select &recipients...", [this] { SelectRecipients(); },
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)));
  tools->addSeparator();
  tools->addAction(checkable("autoComplete", "Auto-Complete addresses", [this](bool on) { SetAutoComplete(on); }));
  tools->addSeparator();
  tools->addAction(add("manageSignatures", "&Manage signatures", [this] { ShowSignaturesWindow(this); }));
  tools->addAction(add("addressBook", "&Address book", [] { TfrmAddressBook::Open(); }));
  tools->addSeparator();
  // Encoding and decoding run the same code, since two rotations by 13 make a full turn of 26.
  tools->addAction(add("encodeRot13", "&Encode ROT13", [this] { ApplyRot13(); }));
  tools->addAction(add("decodeRot13", "&Decode ROT13", [this] { ApplyRot13(); }));

  QToolBar* bar = addToolBar(QStringLiteral("Composition"));
  bar->setObjectName(QStringLiteral("compositionToolbar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->setMovable(false);
  // The same action objects as in the File menu, so text, icon and shortcut are set in one place.
  bar->addActions({send_now, send_later, save});
  bar->addSeparator();
  signatures_button_ = new QToolButton(bar);
  signatures_button_->setObjectName(QStringLiteral("btnSignatures"));
  signatures_button_->setText(QStringLiteral("Signatures"));
  signatures_button_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  signatures_button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A click on the button itself inserts the default signature; the arrow beside it opens the
  // menu.
  signatures_button_->setPopupMode(QToolButton::MenuButtonPopup);
  auto* signatures_menu = new QMenu(signatures_button_);
  signatures_button_->setMenu(signatures_menu);
  // Filled again at each opening, so a default signature changed in the meantime shows up.
  connect(signatures_menu, &QMenu::aboutToShow, this, &TfrmNewMessage::FillSignaturesMenu);
  connect(signatures_button_, &QToolButton::clicked, this, [this] { AddDefaultSignature(); });
  bar->addWidget(signatures_button_);
  bar->addAction(add_attachment);
  // Filled once now, so the menu has entries before it is first opened.
  FillSignaturesMenu();
}

void TfrmNewMessage::FillSignaturesMenu() {
  QMenu* menu = signatures_button_->menu();
  // Deletes the entries the menu owns together with their connections, so refilling does not pile
  // up old ones.
  menu->clear();
  std::string default_name = GetDefaultSignature();
  if (default_name.empty()) {
    // A disabled entry takes the default's place, so the menu keeps its shape when no default is
    // set.
    menu->addAction(QStringLiteral("No default signature set/avaliable"))->setEnabled(false);
  } else {
    connect(menu->addAction(StoredText(default_name) + QStringLiteral(" (default)")), &QAction::triggered, this,
            [this] { AddDefaultSignature(); });
  }
  menu->addSeparator();
  connect(menu->addAction(QStringLiteral("More signatures...")), &QAction::triggered, this, [this] {
    if (std::optional<std::string> name = ChooseSignature(this)) AddSignature(*name);
  });
}

void TfrmNewMessage::BuildStatusBar() {
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(this);
    status_panels_.push_back(panel);
    // The first panel gets the stretch and takes the spare width; the others stay as wide as their
    // text.
    statusBar()->addWidget(panel, i == 0 ? 1 : 0);
  }
  status_panels_[2]->setText(QStringLiteral(" INS "));
  connect(body_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    QTextCursor cursor = body_->textCursor();
    status_panels_[0]->setText(
        QStringLiteral("Line %1, Col %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
  });
}

QLabel* TfrmNewMessage::StatusPanel(int number) const {
  // A number outside the panels gives nullptr, which the caller has to expect.
  return number >= 0 && number < static_cast<int>(status_panels_.size()) ? status_panels_[number] : nullptr;
}

// Searches the window's children by object name and gives nullptr for an unknown one; callers here
// use the result unchecked, so the names must match BuildCommands exactly.
QAction* TfrmNewMessage::Action(const QString& name) const { return findChild<QAction*>(name); }

void TfrmNewMessage::FillAccountList() {
  // Row n of the combo box stands for element n of this list. The shown text may carry the address
  // as well, so the account is found by row and not by text.
  account_sections_ = ListAccounts();
  for (const std::string& section : account_sections_) {
    std::string email = ReadAccount(section).Email;
    accounts_->addItem(StoredText(email.empty() ? section : section + " (" + email + ")"));
  }
}

std::string TfrmNewMessage::GetSelectedAccountName() const {
  int row = accounts_->currentIndex();
  // The current index is -1 when nothing is selected or there are no accounts; the result is then
  // empty.
  return row >= 0 && row < static_cast<int>(account_sections_.size()) ? account_sections_[row] : "";
}

void TfrmNewMessage::SelectAccountByName(const std::string& name) {
  // The qualifier picks the free function, which settles on an existing account; the bare name
  // would find this method again.
  std::string section = tw::SelectAccountByName(name);
  auto found = std::find(account_sections_.begin(), account_sections_.end(), section);
  // Index -1 clears the selection when the account is not among those listed when the window was
  // built.
  accounts_->setCurrentIndex(found == account_sections_.end() ? -1
                                                                : static_cast<int>(found - account_sections_.begin()));
}

void TfrmNewMessage::ApplyFontAndSize() {
  IniFile options = OptionsFile();
  if (options.SectionExists("MsgCompFont")) {
    QFont font = FontFromRecord(ReadFont(options, "MsgCompFont"), QFontDatabase::FixedFont);
    body_->setFont(font);
    // The header fields take the body's face, at their own size.
    for (QLineEdit* field : {to_, cc_, bcc_, subject_}) {
      // A copy of the field's own font with just the family replaced, so size and style stay.
      QFont header = field->font();
      header.setFamily(font.family());
      field->setFont(header);
    }
  } else {
    body_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  }
  RestoreWindowSize(*this, kSection, QSize(640, 480), QSize(320, 240));
}

void TfrmNewMessage::ApplyVisibility() {
  IniFile options = OptionsFile();
  for (const char* key : {"CCField", "BCCField", "StatusBar", "AccountPane"}) {
    bool on = options.ReadBool(kSection, key, true);
    QAction* action = PartAction(key);
    // Without the block, setChecked would run the toggled handler and write the setting just read
    // back to the options file. ShowPart is therefore called directly.
    QSignalBlocker block(action);
    action->setChecked(on);
    ShowPart(key, on);
  }
}

QAction* TfrmNewMessage::PartAction(const std::string& key) const {
  if (key == "CCField") return Action(QStringLiteral("ccField"));
  if (key == "BCCField") return Action(QStringLiteral("bccField"));
  if (key == "StatusBar") return Action(QStringLiteral("statusBar"));
  // Any other key means the account pane, here and in ShowPart; a new part needs a branch in both.
  return Action(QStringLiteral("accountPane"));
}

void TfrmNewMessage::ShowPart(const std::string& key, bool visible) {
  if (key == "CCField") {
    // A hidden field keeps its text, and Fields() still reads it, so hiding CC does not drop its
    // recipients.
    cc_label_->setVisible(visible);
    cc_->setVisible(visible);
  } else if (key == "BCCField") {
    bcc_label_->setVisible(visible);
    bcc_->setVisible(visible);
  } else if (key == "StatusBar") {
    statusBar()->setVisible(visible);
  } else {
    account_pane_->setVisible(visible);
  }
}

// The choice is kept at once, for the windows opened after this one.
void TfrmNewMessage::SetPartVisible(const char* key, bool visible) {
  // Called directly by the toggled handlers, so the action's tick already matches when the part
  // changes.
  ShowPart(key, visible);
  OptionsFile().WriteBool(kSection, key, visible);
}

// --- Filling and reading -----------------------------------------------------

void TfrmNewMessage::Fill(const CompositionStart& start) {
  // The assignments below emit textChanged; while this is set, MarkModified ignores them and a
  // freshly opened reply does not count as edited.
  filling_ = true;
  to_->setText(StoredText(start.to));
  cc_->setText(StoredText(start.cc));
  bcc_->setText(StoredText(start.bcc));
  subject_->setText(StoredText(start.subject));
  SelectAccountByName(start.account);
  QStringList lines;
  for (const std::string& line : start.body) lines << StoredText(line);
  // The core gives the body as separate lines; the editor makes one block of each, so line n of
  // the start is block n.
  body_->setPlainText(lines.join(QLatin1Char('\n')));
  // The block is invalid when the line number lies outside the body; the caret then goes to the
  // first line.
  QTextBlock block = body_->document()->findBlockByNumber(start.caret_line);
  QTextCursor cursor(block.isValid() ? block : body_->document()->firstBlock());
  body_->setTextCursor(cursor);
  // Adds to the list and does not replace it, so Fill is meant for a window that has no
  // attachments yet.
  AddAttachments(start.attachments);
  // Handed to each later save and send and to the question on closing.
  save_info_ = start.save_info;
  filling_ = false;
  modified_ = false;
  UpdateCaption();
  // The caret was placed before this, so focusing the body shows it on the chosen line.
  FocusOn(start.focus);
}

void TfrmNewMessage::FocusOn(FocusField field) {
  switch (field) {
    case FocusField::kBody:
      body_->setFocus();
      break;
    case FocusField::kSubject:
      subject_->setFocus();
      break;
    case FocusField::kTo:
      to_->setFocus();
      break;
    case FocusField::kCC:
      cc_->setFocus();
      break;
    case FocusField::kBCC:
      bcc_->setFocus();
      break;
  }
}

ComposedFields TfrmNewMessage::Fields() const {
  ComposedFields fields;
  fields.to = RecordText(to_->text());
  fields.cc = RecordText(cc_->text());
  fields.bcc = RecordText(bcc_->text());
  fields.subject = RecordText(subject_->text());
  fields.account = GetSelectedAccountName();
  // toPlainText separates lines with "\n" and leaves out the breaks made by wrapping, so each
  // element is a line as the user typed it.
  QString text = body_->toPlainText();
  // Splitting an empty text would give one empty line; an empty body is to have none.
  if (!text.isEmpty())
    for (const QString& line : text.split(QLatin1Char('\n'))) fields.body.push_back(RecordText(line));
  fields.attachments = attachment_paths_;
  return fields;
}

void TfrmNewMessage::MarkModified() {
  if (!filling_) modified_ = true;
}

void TfrmNewMessage::UpdateCaption() {
  QString subject = subject_->text();
  setWindowTitle(subject.isEmpty() ? QString::fromLatin1(kCaption)
                                   : subject + QStringLiteral(" - ") + QString::fromLatin1(kCaption));
}

// --- Saving and sending --------------------------------------------------------

void TfrmNewMessage::AfterSave() {
  // Called only once the message is stored. From here on closing no longer counts it as changed,
  // and the recovery is told that the text is kept elsewhere.
  modified_ = false;
  recovery_->Saved();
}

bool TfrmNewMessage::Save() {
  // On failure the modified flag stays set, so closing still knows of the unsaved text.
  if (!SaveComposition(data_, Fields(), SaveKind::kForLater, save_info_)) return false;
  AfterSave();
  return true;
}

void TfrmNewMessage::FinishLater() {
  // A failed save keeps the window open with its text.
  if (Save()) CloseWithoutAsking();
}

void TfrmNewMessage::SendNowCommand() {
  if (!send_tasks_) {
    // Without the program's send tasks the message waits in Unsent.
    SendLaterCommand();
    return;
  }
  // The callback leaves the moment of hiding the window to SendNow.
  SendNowOutcome outcome = SendNow(data_, *send_tasks_, Fields(), save_info_, [this] { hide(); });
  // Just this outcome keeps the window; every other one counts as saved.
  if (outcome == SendNowOutcome::kNotSaved) return;
  AfterSave();
  CloseWithoutAsking();
}

void TfrmNewMessage::SendLaterCommand() {
  if (!SendLater(data_, Fields(), save_info_)) return;
  AfterSave();
  CloseWithoutAsking();
}

void TfrmNewMessage::CloseWithoutAsking() {
  // Tells closeEvent to skip its question, because the message has already been stored.
  closing_without_asking_ = true;
  close();
}

void TfrmNewMessage::RecoveryTick() { recovery_->Tick(Fields(), modified_); }

void TfrmNewMessage::closeEvent(QCloseEvent* event) {
  // The flag is tested first, so nothing is asked after a save or send. A refused close returns
  // before anything is stopped, and the window works on with its timers.
  if (!closing_without_asking_ && !ConfirmClose(data_, Fields(), modified_, save_info_)) {
    event->ignore();
    return;
  }
  closing_without_asking_ = false;
  hide();
  // Both timers stop before the objects they use are closed or released, so no later tick reaches
  // them.
  recovery_timer_->stop();
  completion_timer_->stop();
  recovery_->Close();
  loader_.reset();  // waits for the loader thread
  SaveWindowSize(*this, kSection);
  event->accept();
}

// --- Body commands -------------------------------------------------------------

void TfrmNewMessage::InsertAtCaretKeepingIt(const std::string& text) {
  QTextCursor cursor = body_->textCursor();
  // Inserting moves the cursor behind the new text. Setting the old position again leaves the
  // caret in front of it, as InsertAtCaret describes.
  int position = cursor.position();
  cursor.insertText(BodyText(text));
  cursor.setPosition(position);
  body_->setTextCursor(cursor);
}

void TfrmNewMessage::PasteQuoted() {
  // Read at each paste, so a changed quote string applies to windows already open.
  std::string quote = OptionsFile().ReadString("Message", "MsgQuoteChar", kDefaultQuoteString);
  std::string clipboard = RecordText(QGuiApplication::clipboard()->text());
  InsertAtCaretKeepingIt(QuotedPasteText(clipboard, quote));
}

void TfrmNewMessage::InsertTextFile(const std::string& path) {
  if (std::optional<std::string> text = TextFileForInsertion(path)) InsertAtCaretKeepingIt(*text);
}

void TfrmNewMessage::InsertDateTime(bool date, bool time) {
  // One reading of the clock serves both parts, so date and time cannot fall on different sides of
  // midnight.
  double now = NowAsOleDate();
  std::string text;
  if (date) text = FormatShortDate(now);
  if (date && time) text += " ";
  if (time) text += FormatLongTime(now);
  // A separate cursor, so the line goes to the top of the body wherever the user's caret is.
  QTextCursor cursor(body_->document());
  cursor.movePosition(QTextCursor::Start);
  cursor.insertText(StoredText(text) + QLatin1Char('\n'));
}

void TfrmNewMessage::InsertSystemInformation() {
  QTextCursor cursor(body_->document());
  cursor.movePosition(QTextCursor::End);
  // The block begins with an empty line, so its first line break ends whatever line the body
  // stopped in.
  cursor.insertText(BodyText(CurrentSystemInformation()));
}

void TfrmNewMessage::AddSignature(const std::string& name) {
  std::optional<std::vector<std::string>> lines = LoadSignature(name);
  // Nothing is inserted for an unknown name or a missing or unreadable file.
  if (!lines) return;
  // A body with text gets a line break first, so the signature starts on its own line: "Hi" and
  // the signature line "Bye" become "Hi\nBye\n".
  QString text = body_->document()->isEmpty() ? QString() : QStringLiteral("\n");
  for (const std::string& line : *lines) text += StoredText(line) + QLatin1Char('\n');
  QTextCursor cursor(body_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
}

void TfrmNewMessage::AddDefaultSignature() {
  std::string name = GetDefaultSignature();
  // Without a default signature the toolbar button does nothing.
  if (!name.empty()) AddSignature(name);
}

void TfrmNewMessage::ApplyRot13() {
  std::string rotated = Rot13(RecordText(body_->toPlainText()));
  QTextCursor cursor(body_->document());
  // Replacing the selected document with one insertion keeps it a single undo step; setPlainText
  // would clear the undo history.
  cursor.select(QTextCursor::Document);
  cursor.insertText(StoredText(rotated));
}

void TfrmNewMessage::ToggleOverwrite() {
  body_->setOverwriteMode(!body_->overwriteMode());
  // Read after the switch, so the panel shows the mode now in force.
  status_panels_[2]->setText(body_->overwriteMode() ? QStringLiteral(" OVR ") : QStringLiteral(" INS "));
}

// --- Attachments ---------------------------------------------------------------

void TfrmNewMessage::AddAttachments(const std::vector<std::string>& paths) {
  QFileIconProvider icons;
  for (const std::string& path : paths) {
    // Paths and list rows grow together: row n shows path n, and opening and removing rely on it.
    // A path given twice is listed twice.
    attachment_paths_.push_back(path);
    QFileInfo info(QFile::decodeName(path.c_str()));
    auto* item = new QListWidgetItem(icons.icon(info), info.fileName(), attachments_);
    // The list shows only the file name, so the tooltip tells apart equal names from different
    // folders.
    item->setToolTip(QFile::decodeName(path.c_str()));
  }
  attachment_pane_->setVisible(!attachment_paths_.empty());
}

void TfrmNewMessage::RemoveSelectedAttachments() {
  // Goes from the last row up, so a removal does not shift the rows still to come: with 1 and 3
  // selected, 3 goes first and row 1 is still the same item.
  for (int row = attachments_->count() - 1; row >= 0; --row) {
    if (!attachments_->item(row)->isSelected()) continue;
    // takeItem hands the item over to the caller, who must delete it. The path at the same row
    // goes with it to keep both lists in step.
    delete attachments_->takeItem(row);
    attachment_paths_.erase(attachment_paths_.begin() + row);
  }
  attachment_pane_->setVisible(!attachment_paths_.empty());
}

void TfrmNewMessage::OpenSelectedAttachment() {
  int row = attachments_->currentRow();
  // The current row is -1 when no item is current.
  if (row >= 0 && row < static_cast<int>(attachment_paths_.size())) OpenWithDesktop(attachment_paths_[row]);
}

void TfrmNewMessage::dragEnterEvent(QDragEnterEvent* event) {
  // A drag that is not accepted here cannot be dropped on the window.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmNewMessage::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  // Only local files become attachments; a dragged web link is passed over.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  AddAttachments(paths);
  event->acceptProposedAction();
}

// --- Addresses -----------------------------------------------------------------

void TfrmNewMessage::SetAutoComplete(bool on) {
  auto_complete_ = on;
  // The stored setting is the opposite of the tick: ticked writes false.
  OptionsFile().WriteBool("Options", "DisableAutoComplete", !on);
  // A completion already waiting must not run after the user has switched it off.
  if (!on) completion_timer_->stop();
}

void TfrmNewMessage::StartCompletionTimer(int key) {
  // Every key cancels a waiting completion, even one that starts no new one: Backspace soon after
  // a letter leaves the field as it is.
  completion_timer_->stop();
  if (!auto_complete_ || KeyLeavesCompletionAlone(key)) return;
  RefreshAddressList();
  completion_timer_->start();
}

// Contacts added while the window is open (address book, "Add sender")
// complete too: the list is read again once the address books changed,
// ready long before the completion timer fires.
void TfrmNewMessage::RefreshAddressList() {
  // A loader still reading is left to finish. After a replacement, completion pauses until the new
  // list is ready.
  if (loader_ && loader_->Ready() && loader_->Outdated())
    loader_ = std::make_unique<AddressListLoader>(AddressBookFiles());
}

void TfrmNewMessage::CompleteFocusedField() {
  auto* field = qobject_cast<QLineEdit*>(focusWidget());
  // The focus may have moved during the delay. The subject, the body or no focus at all ends the
  // call here, the last two because the cast gives nullptr.
  if (field != to_ && field != cc_ && field != bcc_) return;
  // The loader is gone once the window has closed, and not ready while the address books are being
  // read; either way nothing is completed.
  if (!loader_ || !loader_->Ready()) return;
  std::shared_ptr<const CompletionList> list = loader_->List();
  std::optional<Completion> completion = CompleteAddress(RecordText(field->text()), *list);
  if (!completion) return;
  // The text must be set before the selection, because setText removes any selection.
  field->setText(StoredText(completion->text));
  int start = CharsBefore(completion->text, completion->selection_start);
  int end = CharsBefore(completion->text, completion->selection_start + completion->selection_length);
  // Qt takes a start and a length in characters, hence the two conversions and the difference. The
  // next typed character replaces the selected part.
  field->setSelection(start, end - start);
}

void TfrmNewMessage::AppendAddresses(QLineEdit* field, const std::string& addresses) {
  if (addresses.empty()) return;
  QString text = field->text();
  // A comma is put only between existing and new text: "one" and "two" give "one,two", while an
  // empty field gets no leading comma.
  field->setText(text.isEmpty() ? StoredText(addresses) : text + QLatin1Char(',') + StoredText(addresses));
}

void TfrmNewMessage::SelectRecipients() {
  QWidget* focused = focusWidget();
  // To is also the target when the focus is in the body or the subject.
  BrowseContactsFor(focused == cc_ || focused == bcc_ ? static_cast<QLineEdit*>(focused) : to_);
}

void TfrmNewMessage::BrowseContactsFor(QLineEdit* field) {
  // Emitted before the dialog is opened, so a listener knows the target field while the contacts
  // are shown.
  emit BrowsingContacts(field);
  std::string addresses;
  if (BrowseContacts(addresses, this)) AppendAddresses(field, addresses);
}

// --- Finding in the body -------------------------------------------------------

bool TfrmNewMessage::FindInBody(const QString& text) {
  if (text.isEmpty()) return false;
  // Searches from the caret down and selects the match, so the same call made again goes on behind
  // it.
  if (body_->find(text)) return true;
  // Once more from the top, so the search wraps around the body.
  QTextCursor kept = body_->textCursor();
  body_->moveCursor(QTextCursor::Start);
  if (body_->find(text)) return true;
  // Nothing was found in the whole body, so the caret and selection return to where they were
  // before the jump to the top.
  body_->setTextCursor(kept);
  return false;
}

void TfrmNewMessage::FindCommand() {
  bool ok = false;
  QString text = QInputDialog::getText(this, QStringLiteral("Find"), QStringLiteral("Find what:"), QLineEdit::Normal,
                                       find_text_, &ok);
  // Cancelling or entering nothing keeps the earlier search text for the next "Find next".
  if (!ok || text.isEmpty()) return;
  find_text_ = text;
  FindNextCommand();
}

void TfrmNewMessage::FindNextCommand() {
  // The two find commands call each other. This ends because FindCommand comes back only after
  // storing a text that is not empty.
  if (find_text_.isEmpty()) {
    FindCommand();
    return;
  }
  if (!FindInBody(find_text_)) CurrentPrompt().Inform("Find", "Cannot find \"" + RecordText(find_text_) + "\".");
}

// --- Events --------------------------------------------------------------------

bool TfrmNewMessage::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps an event from its widget; whatever is not handled below goes on to the
  // base class.
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift+Tab goes to the Subject wherever the focus is.
    if (key->key() == Qt::Key_Backtab) {
      subject_->setFocus(Qt::BacktabFocusReason);
      return true;
    }
    // With a modifier the key stays with the editor, which knows combinations such as
    // Shift+Insert.
    if (watched == body_ && key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
      ToggleOverwrite();
      return true;
    }
    if (watched == attachments_ && key->key() == Qt::Key_Delete) {
      RemoveSelectedAttachments();
      return true;
    }
  } else if (type == QEvent::KeyRelease && (watched == to_ || watched == cc_ || watched == bcc_)) {
    // Taken at the release, when the field already holds the typed character.
    StartCompletionTimer(static_cast<QKeyEvent*>(event)->key());
  } else if (type == QEvent::MouseButtonRelease) {
    if (watched == to_label_) BrowseContactsFor(to_);
    if (watched == cc_label_) BrowseContactsFor(cc_);
    if (watched == bcc_label_) BrowseContactsFor(bcc_);
  } else if (watched == body_->viewport() && (type == QEvent::DragEnter || type == QEvent::DragMove)) {
    // Files dropped on the body are attachments, not text.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    // A drag enter event is derived from the drag move event, so one cast serves both. Drags
    // without URLs go on to the editor as text.
    if (drag->mimeData()->hasUrls()) {
      drag->acceptProposedAction();
      return true;
    }
  } else if (watched == body_->viewport() && type == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (drop->mimeData()->hasUrls()) {
      // Handled as a drop on the window itself; returning true then keeps the editor from
      // inserting the URLs.
      dropEvent(drop);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Opening and closing all ---------------------------------------------------

TfrmNewMessage* OpenCompositionWindow(TDataMain& data, SendTaskRegistry* send_tasks, const CompositionStart& start,
                                      const QWidget* opened_from) {
  // No parent is passed: opened_from is used just for placing the window. The window deletes
  // itself on closing, so the returned pointer must not be used after that.
  auto* window = new TfrmNewMessage(data, send_tasks);
  window->Fill(start);
  CentreOnParent(*window, opened_from);
  qCInfo(lcWindows).nospace() << "composition window opened: To " << StoredText(start.to) << ", CC "
                              << StoredText(start.cc) << ", BCC " << StoredText(start.bcc) << ", Subject "
                              << StoredText(start.subject);
  window->show();
  window->activateWindow();
  // Fill set the focus while the window was still hidden; it is set again now that the window is
  // shown and activated.
  window->FocusOn(start.focus);
  return window;
}

bool CloseAllCompositionWindows() {
  // A QPointer turns null when its window is deleted, so one that disappears while another is
  // closing is skipped below.
  std::vector<QPointer<TfrmNewMessage>> windows;
  for (TfrmNewMessage* window : TfrmNewMessage::OpenWindows()) windows.emplace_back(window);
  // The first window whose closing is refused ends the loop; those closed before it stay closed.
  for (const QPointer<TfrmNewMessage>& window : windows)
    if (window && !window->close()) return false;
  return true;
}

}  // namespace tw
