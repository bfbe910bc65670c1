#include "mainwindow/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/column_layout.h"
#include "app/error_report.h"
#include "app/options.h"
#include "app/options_listeners.h"
#include "app/ui/options_window.h"
#include "app/ui/qt_user_prompt.h"
#include "mainwindow/mailbox_listing.h"
#include "mainwindow/message_display.h"
#include "mainwindow/window_texts.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/message_list_model.h"
#include "mainwindow/ui/message_view.h"
#include "app/ui/option_colours.h"
#include "mainwindow/ui/window_images.h"
#include "platform/file_system.h"

namespace tw {
namespace {

constexpr const char* kColumnSection = "MainWnd.MessageList";
constexpr const char* kPositions = "Positions";
constexpr const char* kVisibility = "MainWndVisibility";
// Not among the described [Positions] keys: whether the window was maximized.
constexpr const char* kMaximizedKey = "Maximized";

// The designed sizes, used until the user has moved anything.
constexpr int kDefaultLeft = 60, kDefaultTop = 40, kDefaultWidth = 1000, kDefaultHeight = 680;
constexpr int kDefaultLeftPaneWidth = 210, kDefaultListHeight = 260, kDefaultAttachPane = 70;
constexpr int kDefaultContactPaneHeight = 150;
constexpr int kDefaultColumnWidths[kMessageColumnCount] = {280, 180, 24, 150, 110};

QLabel* MakeValueLabel() {
  auto* label = new QLabel;
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

TfrmMain::TfrmMain(ProgramState& state, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      data_(state.Data()),
      tree_(state.Tree()),
      commands_(tree_, data_, [this](FolderNode& node) { SelectNode(&node); }) {
  setWindowTitle(QString::fromLatin1(kProductTitle));
  data_.SetViewListener(this);
  tree_.SetListener(this);

  BuildPanes();
  BuildStatusBar();
  BuildActions();
  BuildMenus();
  BuildTray();

  // 1. The folder tree.
  state_.BuildFolderTree();
  folder_view_->expand(folder_model_->index(0, 0));
  // 2. No row yet: every message command disabled.
  MessageChangeAction();
  EnableNodeCommands(nullptr);
  // 4. Column layout; 5. fonts; 6. panes; 7. geometry.
  LoadColumnLayout();
  ApplyFonts();
  ApplyVisibility();
  ApplyGeometry();
  // 8. The tray icon in its idle state.
  ApplyTray();
  SetTrayState(kTrayIdleImage, QString::fromLatin1(kApplicationTitle));
  // 9. Offline flag, shown but not written back.
  offline_listener_ = state_.OfflineChanged().Add([this](bool) { ShowOffline(); });
  state_.ReadOfflineFlag();
  ShowOffline();
  IniFile options = OptionsFile();
  // 10. Check marks, flags and timers; 11. toolbar images; 12. colours.
  headers_when_maximized_action_->setChecked(options.ReadBool("Options", "ShowHeadersWhenMaximized", false));
  ApplyTimers();
  LoadCustomGlyphs();
  ApplyColours();
  ShowCounts();
}

TfrmMain::~TfrmMain() {
  OptionsAppliedListenerList().Remove(options_listener_);
  state_.OfflineChanged().Remove(offline_listener_);
  data_.SetViewListener(nullptr);
  tree_.SetListener(nullptr);
}

// --- Creation --------------------------------------------------------------

void TfrmMain::BuildPanes() {
  folder_model_ = new FolderTreeModel(tree_, this);
  folder_view_ = new FolderTreeView;
  folder_view_->SetFolderModel(folder_model_);
  folder_view_->SetRowsTargetCheck(
      [this](const FolderNode& node) { return IsTransferTarget(&node, data_.CurrentMailboxFile()); });
  folder_view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(folder_view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { FolderChangeAction(); });
  connect(folder_view_, &QTreeView::expanded, this,
          [this](const QModelIndex& index) { expanded_paths_.insert(ToQt(folder_model_->NodeAt(index)->info.path)); });
  connect(folder_view_, &QTreeView::collapsed, this,
          [this](const QModelIndex& index) { expanded_paths_.remove(ToQt(folder_model_->NodeAt(index)->info.path)); });
  connect(folder_model_, &FolderTreeModel::RenameRequested, this, &TfrmMain::RenameNode);
  connect(folder_view_, &FolderTreeView::RowsDropped, this, &TfrmMain::DropRowsOn);
  connect(folder_view_, &FolderTreeView::MailboxDropped, this, &TfrmMain::MoveMailboxNode);
  connect(folder_view_, &QWidget::customContextMenuRequested, this, &TfrmMain::ShowContextMenuForTree);

  list_model_ = new MessageListModel(this);
  message_list_ = new QTreeView;
  message_list_->setModel(list_model_);
  message_list_->setRootIsDecorated(false);
  message_list_->setUniformRowHeights(true);
  message_list_->setAllColumnsShowFocus(true);
  message_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  message_list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  message_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  message_list_->setDragEnabled(true);
  message_list_->setDragDropMode(QAbstractItemView::DragOnly);
  message_list_->setSortingEnabled(true);
  message_list_->header()->setSectionsMovable(true);
  message_list_->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  message_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  message_list_->installEventFilter(this);
  connect(message_list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { MessageChangeAction(); });
  connect(message_list_, &QWidget::customContextMenuRequested, this, &TfrmMain::ShowContextMenuForList);
  connect(message_list_->header(), &QWidget::customContextMenuRequested, this, &TfrmMain::ShowHeaderMenu);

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
  connect(view_, &QWidget::customContextMenuRequested, this, &TfrmMain::ShowContextMenuForView);

  attachment_pane_ = new QWidget;
  auto* attachment_layout = new QVBoxLayout(attachment_pane_);
  attachment_layout->setContentsMargins(0, 0, 0, 0);
  attachment_list_ = new QListWidget;
  attachment_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  attachment_list_->setViewMode(QListView::ListMode);
  attachment_layout->addWidget(attachment_list_);
  connect(attachment_list_, &QListWidget::itemDoubleClicked, this, [this] { OpenAttachment(); });
  connect(attachment_list_, &QWidget::customContextMenuRequested, this, &TfrmMain::ShowContextMenuForAttachments);
  attachment_pane_->hide();

  view_splitter_ = new QSplitter(Qt::Vertical);
  view_splitter_->addWidget(view_);
  view_splitter_->addWidget(attachment_pane_);
  view_splitter_->setStretchFactor(0, 1);
  view_pane_ = new QWidget;
  auto* view_layout = new QVBoxLayout(view_pane_);
  view_layout->setContentsMargins(0, 0, 0, 0);
  view_layout->setSpacing(0);
  view_layout->addWidget(header_pane_);
  view_layout->addWidget(view_splitter_, 1);

  list_pane_ = message_list_;
  right_splitter_ = new QSplitter(Qt::Vertical);
  right_splitter_->addWidget(list_pane_);
  right_splitter_->addWidget(view_pane_);
  right_splitter_->setStretchFactor(1, 1);

  main_splitter_ = new QSplitter(Qt::Horizontal);
  main_splitter_->addWidget(folder_view_);
  main_splitter_->addWidget(right_splitter_);
  main_splitter_->setStretchFactor(1, 1);
  setCentralWidget(main_splitter_);
}

void TfrmMain::BuildStatusBar() {
  for (int number = 1; number <= 4; ++number) {
    auto* panel = new QLabel;
    panel->setObjectName(QStringLiteral("statusPanel%1").arg(number));
    panel->setFrameShape(QFrame::NoFrame);
    panel->installEventFilter(this);
    status_panels_.push_back(panel);
  }
  status_panels_[0]->setMinimumWidth(180);
  status_panels_[1]->setMinimumWidth(180);
  statusBar()->addWidget(status_panels_[0], 2);
  statusBar()->addWidget(status_panels_[1], 2);
  statusBar()->addPermanentWidget(status_panels_[2]);
  statusBar()->addPermanentWidget(status_panels_[3]);
}

QLabel* TfrmMain::StatusPanel(int number) const {
  if (number < 1 || number > static_cast<int>(status_panels_.size())) return nullptr;
  return status_panels_[static_cast<size_t>(number - 1)];
}

void TfrmMain::LoadColumnLayout() {
  std::vector<ColumnState> columns;
  for (int column = 0; column < kMessageColumnCount; ++column) {
    ColumnState state;
    state.name = ColumnName(static_cast<MessageColumn>(column));
    state.position = column;
    state.width = kDefaultColumnWidths[column];
    state.sort = column == static_cast<int>(MessageColumn::kDateTime) ? ColumnSort::kDown : ColumnSort::kNone;
    columns.push_back(state);
  }
  IniFile options = OptionsFile();
  bool saved = options.SectionExists(kColumnSection);
  if (saved) {
    // A saved layout decides the sort on its own: only a column saved as
    // sorted is sorted.
    for (ColumnState& column : columns) column.sort = ColumnSort::kNone;
    ReadColumnLayout(options, kColumnSection, columns);
  }
  QHeaderView* header = message_list_->header();
  std::vector<const ColumnState*> by_position;
  for (const ColumnState& column : columns) by_position.push_back(&column);
  std::stable_sort(by_position.begin(), by_position.end(),
                   [](const ColumnState* a, const ColumnState* b) { return a->position < b->position; });
  RowOrder order;
  bool sorted = false;
  for (size_t visual = 0; visual < by_position.size(); ++visual) {
    const ColumnState& column = *by_position[visual];
    int logical = static_cast<int>(&column - columns.data());
    header->moveSection(header->visualIndex(logical), static_cast<int>(visual));
    header->resizeSection(logical, column.width > 0 ? column.width : kDefaultColumnWidths[logical]);
    header->setSectionHidden(logical, !column.visible);
    if (column.sort != ColumnSort::kNone && !sorted) {
      sorted = true;
      order.column = static_cast<MessageColumn>(logical);
      order.direction = column.sort == ColumnSort::kUp ? SortDirection::kUp : SortDirection::kDown;
    }
  }
  StretchLastColumn();
  list_model_->SetOrder(order);
  message_list_->header()->setSortIndicator(static_cast<int>(order.column), order.direction == SortDirection::kUp
                                                                                  ? Qt::AscendingOrder
                                                                                  : Qt::DescendingOrder);
}

// The last visible column takes the rest of the list's width. The width it
// stretches from is its floor: a width saved while stretched across a wide
// window would keep it that wide in a narrower one, past the list's edge.
void TfrmMain::StretchLastColumn() {
  QHeaderView* header = message_list_->header();
  header->setStretchLastSection(true);
  for (int visual = kMessageColumnCount - 1; visual >= 0; --visual) {
    int logical = header->logicalIndex(visual);
    if (header->isSectionHidden(logical)) continue;
    header->resizeSection(logical, std::min(header->sectionSize(logical), kDefaultColumnWidths[logical]));
    return;
  }
}

void TfrmMain::SaveColumnLayout() {
  QHeaderView* header = message_list_->header();
  std::vector<ColumnState> columns;
  for (int visual = 0; visual < kMessageColumnCount; ++visual) {
    int logical = header->logicalIndex(visual);
    ColumnState state;
    state.name = ColumnName(static_cast<MessageColumn>(logical));
    state.position = visual;
    state.visible = !header->isSectionHidden(logical);
    state.width = header->isSectionHidden(logical) ? kDefaultColumnWidths[logical] : header->sectionSize(logical);
    const RowOrder& order = list_model_->Order();
    if (static_cast<int>(order.column) == logical) {
      state.sort = order.direction == SortDirection::kUp ? ColumnSort::kUp : ColumnSort::kDown;
    }
    columns.push_back(state);
  }
  IniFile options = OptionsFile();
  WriteColumnLayout(options, kColumnSection, columns);
}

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
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Text, ColourFromOption(preview_record.color));
  view_->setPalette(palette);
}

void TfrmMain::ApplyColours() {
  IniFile options = OptionsFile();
  QPalette view_palette = view_->palette();
  view_palette.setColor(QPalette::Base, ReadColourOption(options, "PreviewPaneBackground", 16777215));
  QColor link = ReadColourOption(options, "LinkColour", 16711680);
  view_palette.setColor(QPalette::Link, link);
  view_palette.setColor(QPalette::LinkVisited, link);
  view_->setPalette(view_palette);
  QPalette header_palette = header_pane_->palette();
  header_palette.setColor(QPalette::Window, ReadColourOption(options, "HeaderPaneBackground", -2147483633));
  header_pane_->setPalette(header_palette);
  auto colour_label = [&options](QLabel* label, const char* key, int default_value) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ReadColourOption(options, key, default_value));
    label->setPalette(palette);
  };
  colour_label(subject_value_, "SubjectHeaderColour", 8388608);
  colour_label(from_value_, "FromHeaderColour", 8388736);
  colour_label(to_value_, "DateTimeHeaderColour", 16711680);
}

void TfrmMain::ApplyVisibility() {
  IniFile options = OptionsFile();
  bool headers = options.ReadBool(kVisibility, "MessageHeaders", true);
  bool status = options.ReadBool(kVisibility, "StatusBar", true);
  message_headers_action_->setChecked(headers);
  status_bar_action_->setChecked(status);
  header_pane_->setVisible(headers);
  statusBar()->setVisible(status);
}

void TfrmMain::ApplyGeometry() {
  IniFile options = OptionsFile();
  QRect window = RestoreWindowGeometry(options);
  int width = window.width(), height = window.height();
  int left_pane = std::max(40, options.ReadInteger(kPositions, "LeftPaneWidth", kDefaultLeftPaneWidth));
  main_splitter_->setSizes({left_pane, std::max(100, width - left_pane)});
  int list_height = std::max(40, options.ReadInteger(kPositions, "MessageListHeight", kDefaultListHeight));
  right_splitter_->setSizes({list_height, std::max(100, height - list_height)});
  int attach = std::max(30, options.ReadInteger(kPositions, "AttachPane", kDefaultAttachPane));
  view_splitter_->setSizes({std::max(100, height - list_height - attach), attach});
  contact_pane_height_ = options.ReadInteger(kPositions, "ContactPanePanelHeight", kDefaultContactPaneHeight);
  last_selected_group_ = options.ReadString("ContactPane", "LastSelectedGroup", "");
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
  setGeometry(window);
  if (options.ReadBool(kPositions, kMaximizedKey, false)) setWindowState(windowState() | Qt::WindowMaximized);
  return window;
}

std::vector<IniValue> TfrmMain::WindowGeometryValues() const {
  QRect window = normalGeometry().isValid() ? normalGeometry() : geometry();
  bool maximized = (windowState() & Qt::WindowMaximized) != 0;
  return {{kPositions, "Left", std::to_string(window.left())},
          {kPositions, "Top", std::to_string(window.top())},
          {kPositions, "Height", std::to_string(window.height())},
          {kPositions, "Width", std::to_string(window.width())},
          {kPositions, kMaximizedKey, maximized ? "1" : "0"}};
}

void TfrmMain::SavePositions() {
  IniFile options = OptionsFile();
  QList<int> left = main_splitter_->sizes();
  QList<int> right = right_splitter_->sizes();
  QList<int> view = view_splitter_->sizes();
  int attach = attachment_pane_->isVisible() ? view.value(1) : options.ReadInteger(kPositions, "AttachPane",
                                                                                      kDefaultAttachPane);
  int list_height = full_screen_ ? options.ReadInteger(kPositions, "MessageListHeight", kDefaultListHeight)
                                 : right.value(0);
  int left_width = full_screen_ ? options.ReadInteger(kPositions, "LeftPaneWidth", kDefaultLeftPaneWidth)
                                : left.value(0);
  std::vector<IniValue> values = WindowGeometryValues();
  values.insert(values.end(),
                {{kPositions, "ContactPanePanelHeight", std::to_string(contact_pane_height_)},
                 {kPositions, "LeftPaneWidth", std::to_string(left_width)},
                 {kPositions, "MessageListHeight", std::to_string(list_height)},
                 {kPositions, "AttachPane", std::to_string(attach)},
                 {"ContactPane", "LastSelectedGroup", last_selected_group_},
                 {"Options", "ShowHeadersWhenMaximized", headers_when_maximized_action_->isChecked() ? "1" : "0"}});
  options.WriteValues(values);
}

void TfrmMain::ApplyTimers() {
  IniFile options = OptionsFile();
  mark_read_ = options.ReadBool("Options", "MarkMsgRead", true);
  int seconds = options.ReadInteger("Options", "MarkMsgReadTimeout", 3);
  mark_read_timer_->setInterval(std::clamp(seconds, 1, 60) * 1000);
  if (!mark_read_) mark_read_timer_->stop();
  row_options_.full_from = options.ReadBool("Options", "ShowFullFrom", false);
}

void TfrmMain::ApplyOptions() {
  ApplyFonts();
  ApplyColours();
  ApplyTimers();
  ApplyTray();
}

void TfrmMain::LoadCustomGlyphs() {
  IniFile options = OptionsFile();
  if (!options.ReadBool("CustomGlyphs", "CustomMainWnd", false)) return;
  std::string path = options.ReadString("CustomGlyphs", "MainWndGlyphsFile", "");
  if (path.empty() || !FileExists(path)) return;
  QImage strip;
  if (!strip.load(ToQt(path)) || strip.height() <= 0) {
    ReportError(QuoteForReport("The file is not a bitmap that can be read") +
                " has occured while loading a bitmap into an imagelist from " + QuoteForReport(path));
    return;
  }
  // Square images side by side, magenta transparent.
  QPixmap pixmap = QPixmap::fromImage(strip);
  pixmap.setMask(pixmap.createMaskFromColor(QColor(0xFF, 0x00, 0xFF)));
  int size = strip.height();
  QList<QAction*> buttons = tool_bar_->actions();
  int image = 0;
  for (QAction* button : buttons) {
    if (button->isSeparator()) continue;
    if ((image + 1) * size > pixmap.width()) break;
    button->setIcon(QIcon(pixmap.copy(image * size, 0, size, size)));
    ++image;
  }
}

// --- Closing ---------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  ProgramState::ShutdownSteps steps;
  steps.before_mailboxes_close = [this] {
    mark_read_timer_->stop();
    SaveColumnLayout();
  };
  steps.after_bolded_folders = [this] {
    if (tray_) tray_->hide();
    SavePositions();
  };
  // Asked from inside a running operation's wait, the state closes nothing
  // (that would free the mailboxes, and this window, the operation works
  // on): the window closes once the operation has returned.
  auto close_later = [window = QPointer<TfrmMain>(this)] {
    if (window) window->close();
  };
  if (state_.Shutdown(steps, close_later) == ProgramState::ShutdownResult::kDeferred) {
    event->ignore();
    return;
  }
  closed_ = true;
  event->accept();
  emit Closed();
}

// --- Listener calls from the store ----------------------------------------

void TfrmMain::MessageAdded(const std::string& key, const cTW3Message& message) {
  int row = list_model_->AddRow(MakeMessageRow(message, key, row_options_));
  if (list_model_->RowCount() == 1) SelectRowAt(row);
}

void TfrmMain::RelistRequested() {
  // The store asks from inside one of its operations; list again once it
  // has returned, so the mailbox it works on is not closed under it.
  if (relist_pending_) return;
  relist_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    relist_pending_ = false;
    FolderChangeAction();
  });
}

void TfrmMain::ListCleared() { ClearDisplay(false); }

void TfrmMain::CountsChanged() { ShowCounts(); }

void TfrmMain::StructureChanged() {
  bool suspended = folder_change_suspended_;
  folder_change_suspended_ = true;
  folder_model_->Rebuilt();
  RestoreTreeState();
  folder_change_suspended_ = suspended;
}

void TfrmMain::RestoreTreeState() {
  QModelIndex root = folder_model_->index(0, 0);
  folder_view_->expand(root);
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int row = 0; row < folder_model_->rowCount(parent); ++row) {
      QModelIndex child = folder_model_->index(row, 0, parent);
      if (expanded_paths_.contains(ToQt(folder_model_->NodeAt(child)->info.path))) folder_view_->expand(child);
      walk(child);
    }
  };
  walk(root);
  QModelIndex selected = folder_model_->IndexOf(folder_model_->NodeWithPath(selected_path_));
  if (selected.isValid()) folder_view_->setCurrentIndex(selected);
}

void TfrmMain::NodeChanged(const FolderNode& node) {
  folder_model_->Redraw(node);
  if (&node == SelectedNode()) ShowCounts();
}

void TfrmMain::ShowNode(const FolderNode& node) { folder_view_->scrollTo(folder_model_->IndexOf(&node)); }

// --- Folder change, listing and showing -----------------------------------

FolderNode* TfrmMain::SelectedNode() const { return folder_model_->NodeAt(folder_view_->currentIndex()); }

void TfrmMain::SelectInbox() { SelectNode(tree_.SpecialNode(FolderImage::kInbox)); }

void TfrmMain::SelectNode(FolderNode* node) {
  QModelIndex index = folder_model_->IndexOf(node);
  if (!index.isValid()) return;
  folder_change_suspended_ = true;
  folder_view_->setCurrentIndex(index);
  folder_view_->scrollTo(index);
  folder_change_suspended_ = false;
  RunFolderChange(node);
}

void TfrmMain::FolderChangeAction() {
  if (folder_change_suspended_) return;
  RunFolderChange(SelectedNode());
}

void TfrmMain::RunFolderChange(FolderNode* node) {
  try {
    selected_path_ = node ? node->info.path : std::string();
    if (node && node->IsMailbox()) {
      row_options_.show_to = node->image == FolderImage::kUnsent || node->image == FolderImage::kSentItems;
      list_model_->SetShowTo(row_options_.show_to);
      ClearDisplay(false);
      ListMailbox(node->info.path);
    } else {
      data_.CloseCurrentMailbox();
      ClearDisplay(true);
    }
    EnableNodeCommands(SelectedNode());
  } catch (const std::exception& error) {
    ReportError(QuoteForReport(error.what()) + " has occured in the onChangeNode event of the folder list.");
  }
}

void TfrmMain::ListMailbox(const std::string& path) {
  if (full_screen_) ToggleFullScreen();
  data_.CloseCurrentMailbox();
  list_model_->Clear();
  MessageChangeAction();
  MailboxListing listing = ListMailboxRows(data_, path, row_options_);
  if (listing.overtaken) return;  // the click that took over shows its own mailbox
  if (!listing.opened) {
    SelectNode(tree_.Root());
    folder_view_->setFocus();
    return;
  }
  setWindowTitle(ToQt(MailboxCaption(path)));
  bool has_rows = !listing.rows.empty();
  list_model_->SetRows(std::move(listing.rows));
  state_.SetUnreadCount(path, listing.unread);
  ShowCounts();
  if (has_rows) SelectRowAt(0);
}

void TfrmMain::ClearDisplay(bool reset_caption) {
  list_model_->Clear();
  MessageChangeAction();
  subject_value_->clear();
  from_value_->clear();
  to_value_->clear();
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
  if (!data_.FetchMessage(*mailbox, key, -1, true, message)) {
    ReportError(ErrorWhile("The message " + key + " is not in the mailbox", "bringing a message to screen."));
    return;
  }
  subject_value_->setText(ToQt(message.Subject));
  from_value_->setText(ToQt(message.FromName));
  to_value_->setText(ToQt(message.SendTo));
  bool scan = OptionsFile().ReadBool("Options", "AutoScanForLinks", true);
  view_->ShowContent(ViewContentFor(message, scan));
  ShowAttachments(message);
}

void TfrmMain::ShowAttachments(const cTW3Message& message) {
  attachment_list_->clear();
  if (!message.HasAttachments) {
    attachment_pane_->hide();
    return;
  }
  for (const std::string& path : message.Attachments) {
    auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), ToQt(path));
    attachment_list_->addItem(item);
  }
  attachment_pane_->show();
}

void TfrmMain::ShowCounts() {
  FolderNode* node = SelectedNode();
  int unread = (node && node->IsMailbox()) ? node->info.unread : 0;
  status_panels_[3]->setText(ToQt(CountsText(list_model_->RowCount(), unread)));
}

void TfrmMain::SetTrayState(int image, const QString& tooltip) {
  if (tray_ == nullptr) return;
  tray_->setIcon(WindowImage(image));
  tray_->setToolTip(tooltip);
  tray_->setProperty("image", image);
}

void TfrmMain::SetNewMail(int new_messages) {
  new_mail_ = new_messages > 0;
  new_mail_total_ += new_messages;
}

bool TfrmMain::MessageSummary(bool raw_headers, std::vector<std::string>& lines) {
  std::string key = FocusedKey();
  TQDB* mailbox = data_.CurrentMailbox();
  if (key.empty() || mailbox == nullptr) return false;
  return tw::MessageSummary(data_, *mailbox, key, raw_headers, lines);
}

void TfrmMain::ScanForLinks() {
  std::string key = FocusedKey();
  TQDB* mailbox = data_.CurrentMailbox();
  if (key.empty() || mailbox == nullptr) return;
  cTW3Message message;
  if (!data_.FetchMessage(*mailbox, key, -1, true, message)) return;
  if (!message.IsHTML) view_->ShowContent(tw::ScanForLinks(message));
}

void TfrmMain::MessageChangeAction() {
  int row = FocusedRow();
  bool focused = row >= 0;
  if (focused) ShowMessage(list_model_->Row(row).key);
  EnableMessageCommands(focused);
  mark_read_timer_->stop();
  if (focused && mark_read_) mark_read_timer_->start();
  if (focused && list_model_->Row(row).Unread()) {
    new_mail_ = false;
    new_mail_total_ = 0;
    SetTrayState(kTrayIdleImage, QString::fromLatin1(kApplicationTitle));
  }
}

void TfrmMain::OnMarkReadTimer() {
  mark_read_timer_->stop();
  if (message_list_->selectionModel()->selectedRows().size() == 1) MarkSelected(true);
}

int TfrmMain::FocusedRow() const {
  QModelIndex current = message_list_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

std::string TfrmMain::FocusedKey() const {
  int row = FocusedRow();
  return row >= 0 ? list_model_->Row(row).key : std::string();
}

void TfrmMain::SelectRowAt(int row) {
  if (row < 0 || row >= list_model_->RowCount()) return;
  QModelIndex index = list_model_->index(row, 0);
  message_list_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  message_list_->scrollTo(index);
  message_list_->setFocus();
}

// --- Event routing -----------------------------------------------------------

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == status_panels_[2]) {
    ToggleOffline();
    return true;
  }
  if (event->type() == QEvent::KeyPress && (watched == message_list_ || watched == view_)) {
    auto* key = static_cast<QKeyEvent*>(event);
    bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && key->modifiers() == Qt::NoModifier && FocusedRow() >= 0) {
      ToggleFullScreen();
      return true;
    }
    if (full_screen_ && watched == view_) {
      if (key->key() == Qt::Key_Escape) {
        ToggleFullScreen();
        return true;
      }
      if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        ShowAdjacentMessage(key->key() == Qt::Key_Up ? -1 : 1);
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  if (TrayHoldsWindow() && OptionsFile().ReadBool("Options", "MinToTray", false)) {
    QTimer::singleShot(0, this, [this] { hide(); });
  }
}

}  // namespace tw
