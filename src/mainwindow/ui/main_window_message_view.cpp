// The main window's message view pane: the header pane, the message view
// and the attachment pane, what they show for the focused message, the
// full-screen view, and the commands on the shown message and its
// attachments.
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/desktop_opening.h"
#include "app/ui/stored_text.h"
#include "app/error_report.h"
#include "app/locations.h"
#include "app/options.h"
#include "mainwindow/message_display.h"
#include "mainwindow/message_operations.h"
#include "mainwindow/window_texts.h"
#include "mainwindow/ui/elided_label.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/message_list_model.h"
#include "mainwindow/ui/message_view.h"
#include "platform/file_system.h"
#include "platform/system_shell.h"

namespace tw {
namespace {

// Builds the reading side of the window and fills it from the message with the list's focus.
// ShowMessage fetches a message by key from the current mailbox, then sets the header labels, the
// view's content and the attachment list; ClearDisplay empties the same widgets. The other
// commands look up the focused key or the current attachment item afresh and do nothing without
// one. BuildMessageViewPane has to run first, since the rest use its widgets unchecked. The
// full_screen_ flag decides which panes are visible and where the keyboard focus goes.
ElidedLabel* MakeValueLabel() {
  auto* label = new ElidedLabel;
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// Reads back the path bytes ShowAttachments stored on the item. The item must not be null; both
// callers test it first.
std::string AttachmentPathOf(const QListWidgetItem* item) {
  return item->data(Qt::UserRole).toByteArray().toStdString();
}

}  // namespace

// The widgets are created without parents and are adopted by the layouts and the splitter they are
// added to. Only view_pane_, which holds them all, has no parent when this returns.
void TfrmMain::BuildMessageViewPane() {
  header_pane_ = new QFrame;
  header_pane_->setAutoFillBackground(true);
  header_pane_->setFrameShape(QFrame::StyledPanel);
  auto* header_layout = new QVBoxLayout(header_pane_);
  header_layout->setContentsMargins(6, 3, 6, 3);
  header_layout->setSpacing(2);
  auto* subject_line = new QHBoxLayout;
  subject_caption_ = new QLabel(QStringLiteral("Subject:"));
  subject_value_ = MakeValueLabel();
  subject_line->addWidget(subject_caption_);
  subject_line->addWidget(subject_value_, 1);
  auto* from_line = new QHBoxLayout;
  // No automatic spacing on this line, so the gaps are exactly the ones added below and the blank
  // inside "From: ".
  from_line->setSpacing(0);
  from_caption_ = new QLabel(QStringLiteral("From: "));
  from_value_ = MakeValueLabel();
  to_caption_ = new QLabel(QStringLiteral("To:"));
  to_value_ = MakeValueLabel();
  // "To:" one pixel after the sender, the recipients four after "To:".
  from_line->addWidget(from_caption_);
  from_line->addWidget(from_value_);
  from_line->addSpacing(1);
  from_line->addWidget(to_caption_);
  from_line->addSpacing(4);
  from_line->addWidget(to_value_, 1);
  header_layout->addLayout(subject_line);
  header_layout->addLayout(from_line);

  view_ = new MessageView;
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->installEventFilter(this);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    ShowContextMenu(CommandSurface::kViewMenu, view_->viewport(), position);
  });

  attachment_pane_ = new QWidget;
  auto* attachment_layout = new QVBoxLayout(attachment_pane_);
  attachment_layout->setContentsMargins(0, 0, 0, 0);
  attachment_list_ = new QListWidget;
  attachment_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  attachment_list_->setViewMode(QListView::ListMode);
  attachment_layout->addWidget(attachment_list_);
  connect(attachment_list_, &QListWidget::itemDoubleClicked, this, [this] { OpenAttachment(); });
  connect(attachment_list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    ShowContextMenu(CommandSurface::kAttachmentMenu, attachment_list_->viewport(), position);
  });
  attachment_pane_->hide();

  view_splitter_ = new QSplitter(Qt::Vertical);
  view_splitter_->addWidget(view_);
  view_splitter_->addWidget(attachment_pane_);
  // Extra height goes to the message view, while the attachment pane keeps its own.
  view_splitter_->setStretchFactor(0, 1);
  view_pane_ = new QWidget;
  auto* view_layout = new QVBoxLayout(view_pane_);
  view_layout->setContentsMargins(0, 0, 0, 0);
  view_layout->setSpacing(0);
  view_layout->addWidget(header_pane_);
  view_layout->addWidget(view_splitter_, 1);
}

// Empties the list as well as the message panes. MessageChangeAction follows the clearing so that
// it finds no focused row and stops the mark-read delay, and ShowCounts comes last to show the
// total of 0. Without reset_caption the window title stays, as for an open mailbox whose last
// message was removed.
void TfrmMain::ClearDisplay(bool reset_caption) {
  list_model_->Clear();
  MessageChangeAction();
  subject_value_->SetFullText({});
  from_value_->SetFullText({});
  to_value_->SetFullText({});
  if (reset_caption) setWindowTitle(QString::fromLatin1(kProductTitle));
  view_->clear();
  attachment_list_->clear();
  attachment_pane_->hide();
  ShowCounts();
}

void TfrmMain::ShowMessage(const std::string& key) {
  TQDB* mailbox = data_.CurrentMailbox();
  if (mailbox == nullptr) return;
  cTW3Message message;
  // A failed fetch is reported and returns before any label or pane is changed.
  if (!data_.FetchMessage(*mailbox, key, -1, true, message)) {
    ReportError(ErrorWhile("The message " + key + " is not in the mailbox", "bringing a message to screen."));
    return;
  }
  subject_value_->SetFullText(StoredText(message.Subject));
  from_value_->SetFullText(StoredText(message.FromName));
  to_value_->SetFullText(StoredText(message.SendTo));
  // The options are read for each message shown, so a changed setting applies from the next call
  // without the window keeping a copy.
  IniFile options = OptionsFile();
  bool scan = options.ReadBool("Options", "AutoScanForLinks", true);
  bool prefer_plain = options.ReadBool("Options", kPreferPlainTextKey, false);
  view_->ShowContent(ViewContentFor(message, scan, prefer_plain));
  ShowAttachments(message);
}

void TfrmMain::ShowAttachments(const cTW3Message& message) {
  attachment_list_->clear();
  // The message's flag decides, not the length of its attachment list: without it the pane is
  // hidden even if paths are present.
  if (!message.HasAttachments) {
    attachment_pane_->hide();
    return;
  }
  for (const std::string& path : message.Attachments) {
    auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), QFile::decodeName(path.c_str()));
    // The stored path itself, so opening or saving finds the file whatever its name's bytes.
    item->setData(Qt::UserRole, QByteArray::fromStdString(path));
    attachment_list_->addItem(item);
  }
  attachment_pane_->show();
}

bool TfrmMain::MessageSummary(bool raw_headers, std::vector<std::string>& lines) {
  std::string key = FocusedKey();
  TQDB* mailbox = data_.CurrentMailbox();
  if (key.empty() || mailbox == nullptr) return false;
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function and takes other arguments.
  return tw::MessageSummary(data_, *mailbox, key, raw_headers, lines);
}

// Scans on request, whatever AutoScanForLinks says. An HTML message is left as shown, and a failed
// fetch is passed over without a report.
void TfrmMain::ScanForLinks() {
  std::string key = FocusedKey();
  TQDB* mailbox = data_.CurrentMailbox();
  if (key.empty() || mailbox == nullptr) return;
  cTW3Message message;
  if (!data_.FetchMessage(*mailbox, key, -1, true, message)) return;
  if (!message.IsHTML) view_->ShowContent(tw::ScanForLinks(message));
}

void TfrmMain::SetPreferPlainText(bool prefer) {
  IniFile options = OptionsFile();
  options.WriteBool("Options", kPreferPlainTextKey, prefer);
  std::string key = FocusedKey();
  // Shows the focused message again, because ShowMessage is where this option is read and applied.
  if (!key.empty()) ShowMessage(key);
}

void TfrmMain::RewrapFocused() {
  std::string key = FocusedKey();
  TQDB* mailbox = data_.CurrentMailbox();
  if (key.empty() || mailbox == nullptr) return;
  cTW3Message message;
  // The display is refreshed through ShowMessage, which fetches the message again, and only when
  // the rewrap reports success.
  if (RewrapStoredMessage(data_, *mailbox, key, message)) ShowMessage(key);
}

void TfrmMain::LaunchSelectedText() { OpenLink(RecordText(view_->textCursor().selectedText().trimmed())); }

// Entering needs a focused message to show; leaving is always possible, so ListMailbox can bring
// the list back at any time.
void TfrmMain::ToggleFullScreen() {
  if (!full_screen_ && FocusedRow() < 0) return;
  full_screen_ = !full_screen_;
  folder_view_->setVisible(!full_screen_);
  list_pane_->setVisible(!full_screen_);
  if (full_screen_) {
    // Each mode has its own checkable action for the headers, so switching back restores the
    // normal view's choice.
    header_pane_->setVisible(Action("showHeadersWhenMaximized")->isChecked());
    view_->setFocus();
  } else {
    header_pane_->setVisible(Action("messageHeaders")->isChecked());
    message_list_->setFocus();
  }
}

void TfrmMain::ShowAdjacentMessage(int step) {
  int row = FocusedRow() + step;
  // The focus is tested apart from the target row: with nothing focused, a step of 1 gives -1 + 1
  // = 0, which would otherwise pass as a valid row.
  if (FocusedRow() < 0 || row < 0 || row >= list_model_->RowCount()) return;
  SelectRowAt(row);
  // SelectRowAt gave the focus to the list, which is hidden in full screen, so the view takes it
  // back.
  if (full_screen_) view_->setFocus();
}

// --- Attachments -----------------------------------------------------------------

void TfrmMain::OpenAttachment() {
  QListWidgetItem* item = attachment_list_->currentItem();
  if (item) OpenWithDesktop(AttachmentPathOf(item));
}

void TfrmMain::SaveAttachmentAs() {
  QListWidgetItem* item = attachment_list_->currentItem();
  if (item == nullptr) return;
  std::string source = AttachmentPathOf(item);
  // Proposed in the attachments folder (or the attachment's own, while that
  // one is missing): a bare name opens the dialog in whatever folder the
  // program was started from.
  std::string folder = AppLocations().attachments_folder;
  if (!DirectoryExists(folder)) folder = DirectoryOf(source);
  std::string proposal = WithTrailingSlash(folder) + FileNameOf(source);
  QString target = QFileDialog::getSaveFileName(this, QStringLiteral("Save as..."), QFile::decodeName(proposal.c_str()),
                                                QStringLiteral("All files (*)"));
  // An empty name means the user cancelled the dialog.
  if (target.isEmpty()) return;
  // encodeName undoes decodeName, turning the chosen name back into the file system's bytes. The
  // source is used as stored, without passing through a QString.
  if (!CopyFile(source, QFile::encodeName(target).toStdString())) {
    ReportError(ErrorWhile(LastSystemError(), "saving the attachment " + QuoteForReport(source) + "."));
  }
}

void TfrmMain::OpenAttachmentFolder() {
  OpenOnDesktopOrSay(AppLocations().attachments_folder, "the attachment folder");
}

}  // namespace tw
