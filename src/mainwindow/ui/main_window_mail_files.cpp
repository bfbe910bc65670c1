// The main window's "Import..." and "Export...": the choosing window, then a
// run of the core's importer or exporter on this thread with the progress
// window letting events run, and a summary at the end. The tree and the
// shown list follow what the import wrote.
#include <set>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/user_prompt.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/mail_transfer_dialog.h"
#include "mainwindow/ui/mail_transfer_progress.h"
#include "mainwindow/ui/main_window.h"
#include "platform/file_system.h"

namespace tw {
namespace {

const char* CaptionOf(TransferKind kind) { return kind == TransferKind::kImport ? "Import" : "Export"; }

void ShowSummary(TransferKind kind, const TransferCounts& counts) {
  std::string text = TransferSummaryText(kind, counts);
  if (counts.failed > 0 || counts.cancelled || !counts.warnings.empty())
    CurrentPrompt().Warn(CaptionOf(kind), text);
  else
    CurrentPrompt().Inform(CaptionOf(kind), text);
}

// A request refused before it starts: the same box as a summary.
TransferCounts Refuse(TransferKind kind, const std::string& text) {
  CurrentPrompt().Warn(CaptionOf(kind), text);
  return {};
}

}  // namespace

void TfrmMain::ImportMail() {
  MailTransferDialog dialog(TransferKind::kImport, *folder_model_, SelectedNode(), this);
  if (dialog.exec() == QDialog::Accepted) RunMailImport(dialog.Request());
}

void TfrmMain::ExportMail() {
  MailTransferDialog dialog(TransferKind::kExport, *folder_model_, SelectedNode(), this);
  if (dialog.exec() == QDialog::Accepted) RunMailExport(dialog.Request());
}

TransferCounts TfrmMain::RunMailImport(const MailTransferRequest& request) {
  const TransferKind kind = TransferKind::kImport;
  if (std::string problem = ImportProblem(request); !problem.empty()) return Refuse(kind, problem);
  std::string target = ImportTargetMailbox(request);
  // A compress or a get-mail pass that holds the mailbox finishes first.
  if (data_.IsBusy(target.empty() ? request.mailbox : target))
    return Refuse(kind, MailboxBusyText(target.empty() ? request.mailbox : target));
  std::string attachments = WithTrailingSlash(AppLocations().attachments_folder);
  if (!CreateDirectories(attachments)) return Refuse(kind, "The attachments folder " + attachments + " cannot be created.");

  std::vector<std::string> known_mailboxes;
  for (const FolderNode* node : tree_.MailboxNodes()) known_mailboxes.push_back(node->info.path);
  bool makes_nodes = target.empty() || !tree_.MapHasPath(target);

  TransferCounts counts;
  {
    MailTransferProgress progress(kind, this);
    MailImporter importer(data_, attachments, [&progress](const TransferProgress& p) { return progress.Report(p); });
    RunImport(importer, request);
    counts = importer.Counts();
  }
  // Messages added to the listed mailbox appeared as they were stored; a tree
  // import may have made the mailboxes and folders it filled.
  if (makes_nodes) RebuildTreeAfterImport(known_mailboxes);
  UpdateCommands();
  ShowSummary(kind, counts);
  return counts;
}

TransferCounts TfrmMain::RunMailExport(const MailTransferRequest& request) {
  const TransferKind kind = TransferKind::kExport;
  if (std::string problem = ExportProblem(request); !problem.empty()) return Refuse(kind, problem);
  if (data_.IsBusy(request.mailbox)) return Refuse(kind, MailboxBusyText(request.mailbox));
  TransferCounts counts;
  {
    MailTransferProgress progress(kind, this);
    MailExporter exporter(data_, [&progress](const TransferProgress& p) { return progress.Report(p); });
    RunExport(exporter, request);
    counts = exporter.Counts();
  }
  ShowSummary(kind, counts);
  return counts;
}

void TfrmMain::RebuildTreeAfterImport(const std::vector<std::string>& known_mailboxes) {
  // The marks live in the tree; the options file carries them across the rebuild.
  tree_.SaveBoldedFolders();
  state_.BuildFolderTree();
  std::set<std::string> known(known_mailboxes.begin(), known_mailboxes.end());
  // Paths, not nodes: opening a mailbox lets events run, which may rebuild the tree.
  std::vector<std::string> made;
  for (const FolderNode* node : tree_.MailboxNodes())
    if (!known.count(node->info.path) && FileExists(node->info.path)) made.push_back(node->info.path);
  for (const std::string& path : made) {
    TQDB* mailbox = nullptr;
    if (!data_.OpenMailbox(path, kImportOwnerTag, mailbox)) continue;
    state_.RecountUnread(*mailbox);
    data_.ReleaseMailbox(mailbox);
  }
}

}  // namespace tw
