// What the program's Import and Export commands ask for, checked before
// anything is touched and then run through MailImporter or MailExporter. The
// window collects a format, a path on disk and a node of the folder tree;
// this decides which import or export that means: an mbox file into a
// mailbox (or, into a folder, into a new mailbox named after the file), a
// folder of mbox files or a Maildir++ tree into a folder, a mailbox or a
// folder out to an mbox file, a folder of mbox files or a Maildir.
#pragma once

#include <string>

#include "mailfiles/mail_export.h"
#include "mailfiles/mail_import.h"

namespace tw {

enum class MailFileFormat { kMbox, kMaildir };

struct MailTransferRequest {
  MailFileFormat format = MailFileFormat::kMbox;
  std::string outside;  // the mbox file, folder or Maildir on disk
  std::string mailbox;  // a mailbox file (".twm"), or a folder of the tree ending in '/'
};

// Empty when the request can run; else why not, as the user is told.
std::string ImportProblem(const MailTransferRequest& request);
std::string ExportProblem(const MailTransferRequest& request);

// The mailbox file an import writes into when `request.mailbox` is one, or
// the mailbox an mbox file gets inside a folder; "" for a tree import.
std::string ImportTargetMailbox(const MailTransferRequest& request);

// Run a request that passed its check.
void RunImport(MailImporter& importer, const MailTransferRequest& request);
void RunExport(MailExporter& exporter, const MailTransferRequest& request);

}  // namespace tw
