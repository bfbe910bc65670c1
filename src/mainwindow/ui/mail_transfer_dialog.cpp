/*
 * Collects a format, a disk path and a tree node, and turns them into a MailTransferRequest. The
 * tree choice is held as a path in node_path_, and SetNodePath is the one place that sets it, so
 * the label and the OK button stay in step with it. UpdateOk checks only that both places are
 * filled in; accept builds the request and looks for problems before it lets the window close. No
 * mail is transferred here.
 */
#include "mainwindow/ui/mail_transfer_dialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/ui/stored_text.h"
#include "app/user_prompt.h"
#include "mainwindow/ui/browse_folder_dialog.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "platform/file_system.h"
#include "store/folder_tree.h"

namespace tw {
namespace {

bool IsImport(TransferKind kind) { return kind == TransferKind::kImport; }

const char* Caption(TransferKind kind) { return IsImport(kind) ? "Import mail" : "Export mail"; }

// "Tidewing Mail/Work/Lists": where a node sits in the tree.
QString NodeText(const FolderNode* node) {
  if (node == nullptr) return QStringLiteral("(none)");
  QString text = StoredText(node->caption);
  // Walks up to the root, putting each caption in front: "Lists", then "Work/Lists", then
  // "Tidewing Mail/Work/Lists".
  for (const FolderNode* parent = node->Parent(); parent; parent = parent->Parent())
    text = StoredText(parent->caption) + QLatin1Char('/') + text;
  return text;
}

// A folder's path gets a trailing slash, which tells it from a mailbox file: "a/Work" becomes
// "a/Work/". No node gives an empty path, which keeps OK disabled.
std::string NodeRequestPath(const FolderNode* node) {
  if (node == nullptr) return "";
  return node->IsMailbox() ? node->info.path : WithTrailingSlash(node->info.path);
}

}  // namespace

MailTransferDialog::MailTransferDialog(TransferKind kind, FolderTreeModel& model, const FolderNode* selected,
                                       QWidget* parent)
    : QDialog(parent), kind_(kind), model_(model) {
  setWindowTitle(QString::fromLatin1(Caption(kind)));
  auto* form = new QFormLayout(this);

  auto* formats = new QHBoxLayout;
  mbox_ = new QRadioButton(QStringLiteral("&mbox"));
  maildir_ = new QRadioButton(QStringLiteral("Mail&dir"));
  mbox_->setChecked(true);
  formats->addWidget(mbox_);
  formats->addWidget(maildir_);
  formats->addStretch();
  form->addRow(QStringLiteral("Format:"), formats);

  auto* path_row = new QHBoxLayout;
  path_ = new QLineEdit;
  path_->setMinimumWidth(320);
  auto* browse_path = new QPushButton(QStringLiteral("&Browse..."));
  path_row->addWidget(path_);
  path_row->addWidget(browse_path);
  form->addRow(QString::fromLatin1(IsImport(kind) ? "From file or folder:" : "To file or folder:"), path_row);

  auto* node_row = new QHBoxLayout;
  node_label_ = new QLabel;
  auto* browse_node = new QPushButton(QStringLiteral("B&rowse..."));
  node_row->addWidget(node_label_, 1);
  node_row->addWidget(browse_node);
  form->addRow(QString::fromLatin1(IsImport(kind) ? "Into mailbox or folder:" : "Mailbox or folder:"), node_row);

  auto* buttons = new QDialogButtonBox;
  ok_ = buttons->addButton(QString::fromLatin1(IsImport(kind) ? "&Import" : "&Export"),
                           QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  form->addRow(buttons);
  // Return in the path field runs the import or export, not a Browse.
  browse_path->setAutoDefault(false);
  browse_node->setAutoDefault(false);
  ok_->setDefault(true);
  path_->setFocus();

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse_path, &QPushButton::clicked, this, [this] { BrowsePath(); });
  connect(browse_node, &QPushButton::clicked, this, [this] { BrowseNode(); });
  connect(path_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });

  // Comes last because it writes to node_label_ and, through UpdateOk, reads path_ and sets ok_;
  // all three must exist by now.
  SetNodePath(NodeRequestPath(selected));
}

MailTransferRequest MailTransferDialog::Request() const {
  MailTransferRequest request;
  request.format = maildir_->isChecked() ? MailFileFormat::kMaildir : MailFileFormat::kMbox;
  // Trimmed just as UpdateOk trims it, then put into the byte encoding Qt uses for file names
  // before the path is expanded.
  request.outside = ExpandPath(QFile::encodeName(path_->text().trimmed()).toStdString());
  request.mailbox = node_path_;
  return request;
}

void MailTransferDialog::SetNodePath(const std::string& path) {
  node_path_ = path;
  node_label_->setText(NodeText(model_.NodeWithPath(path)));
  UpdateOk();
}

// The accept button leads here through the button box. Returning without calling QDialog::accept
// keeps the window open with its entries, so the user can correct them.
void MailTransferDialog::accept() {
  MailTransferRequest request = Request();
  std::string problem = IsImport(kind_) ? ImportProblem(request) : ExportProblem(request);
  if (!problem.empty()) {
    CurrentPrompt().Warn(Caption(kind_), problem);
    return;
  }
  QDialog::accept();
}

void MailTransferDialog::BrowsePath() {
  bool maildir = maildir_->isChecked();
  QString current = path_->text();
  QString chosen;
  // An export asks for a name to save under in either format; an import asks for an existing
  // folder for Maildir and an existing file for mbox.
  if (!IsImport(kind_))
    chosen = QFileDialog::getSaveFileName(this, QString::fromLatin1(Caption(kind_)), current);
  else if (maildir)
    chosen = QFileDialog::getExistingDirectory(this, QString::fromLatin1(Caption(kind_)), current);
  else
    chosen = QFileDialog::getOpenFileName(this, QString::fromLatin1(Caption(kind_)), current);
  // A cancelled file dialog returns an empty string, which leaves the typed path as it was. A new
  // text reaches UpdateOk through textChanged.
  if (!chosen.isEmpty()) path_->setText(chosen);
}

void MailTransferDialog::BrowseNode() {
  BrowseFolderDialog browse(model_, "", this);
  browse.SetAccepts([](const FolderNode* node) { return node != nullptr; });
  // Starts from the present choice; cancelling leaves node_path_ unchanged.
  browse.SelectPath(node_path_);
  if (browse.exec() == QDialog::Accepted) SetNodePath(NodeRequestPath(browse.SelectedNode()));
}

// Spaces alone count as no path.
void MailTransferDialog::UpdateOk() { ok_->setEnabled(!path_->text().trimmed().isEmpty() && !node_path_.empty()); }

}  // namespace tw
