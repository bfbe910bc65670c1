/*
 * Turns a request into either a refusal text or one call on the importer or exporter.
 * ImportProblem and ExportProblem look at the disk and return the first obstacle they find;
 * RunImport and RunExport do not repeat those checks, so they are for requests whose answer was
 * empty. A trailing '/' on `request.mailbox` separates a tree from a single mailbox, and
 * ImportTargetMailbox carries that choice into RunImport, where "" selects the tree calls.
 */
#include "mailfiles/mail_transfer_request.h"

#include "mailfiles/maildir_reader.h"
#include "platform/file_system.h"
#include "store/special_mailboxes.h"

namespace tw {
namespace {

bool IsFolder(const std::string& mailbox) { return mailbox.ends_with('/'); }

// "Archive.mbox" and Thunderbird's plain "Archive" both become "Archive".
std::string MailboxNameForFile(const std::string& path) {
  std::string name = FileNameOf(WithoutTrailingSlash(path));
  // The size test keeps a name that is nothing but an extension. The extensions are tried in this
  // order on the same string, so "a.mbx.mbox" loses both and becomes "a".
  for (const char* extension : {".mbox", ".mbx"})
    if (name.size() > std::string(extension).size() && name.ends_with(extension))
      name.resize(name.size() - std::string(extension).size());
  // No mailbox gets an empty name or one with a leading dot: ".mbox" becomes "Imported.mbox".
  if (name.empty() || name[0] == '.') name = "Imported" + name;
  return name;
}

}  // namespace

std::string ImportProblem(const MailTransferRequest& request) {
  const std::string& source = request.outside;
  if (source.empty()) return "Choose the file or folder to import from.";
  if (request.mailbox.empty()) return "Choose the mailbox or folder to import into.";
  bool source_is_folder = DirectoryExists(source);
  if (!source_is_folder && !FileExists(source)) return "There is no file or folder " + source + ".";
  // IsMaildir already demands a folder, and a Maildir may go into a mailbox as well as a folder,
  // so the mbox rule below does not apply.
  if (request.format == MailFileFormat::kMaildir) {
    if (!IsMaildir(source)) return source + " is not a Maildir: it has no cur/ or new/ folder.";
    return "";
  }
  if (source_is_folder && !IsFolder(request.mailbox))
    return "A folder of mbox files goes into a folder of the tree, not into a mailbox.";
  return "";
}

std::string ExportProblem(const MailTransferRequest& request) {
  const std::string& target = request.outside;
  if (request.mailbox.empty()) return "Choose the mailbox or folder to export.";
  if (target.empty()) return "Choose where to write the export.";
  bool folder = IsFolder(request.mailbox);
  if (folder ? !DirectoryExists(request.mailbox) : !FileExists(request.mailbox))
    return "There is nothing to export in " + request.mailbox + " yet.";
  if (FileExists(target)) return target + " already exists: choose a new name.";
  // An existing folder is refused only for a single mbox file; a tree export or a Maildir may name
  // one.
  if (request.format == MailFileFormat::kMbox && !folder && DirectoryExists(target))
    return target + " is a folder: choose a new file name.";
  return "";
}

std::string ImportTargetMailbox(const MailTransferRequest& request) {
  if (!IsFolder(request.mailbox)) return request.mailbox;
  // "Work/" with "/tmp/Archive.mbox" gives "Work/Archive" plus kMailboxExtension.
  if (request.format == MailFileFormat::kMbox && !DirectoryExists(request.outside))
    return request.mailbox + MailboxNameForFile(request.outside) + kMailboxExtension;
  return "";
}

void RunImport(MailImporter& importer, const MailTransferRequest& request) {
  std::string mailbox = ImportTargetMailbox(request);
  if (request.format == MailFileFormat::kMbox) {
    // For a request that passed its check, an empty name means `request.mailbox` is a folder.
    if (mailbox.empty())
      importer.ImportMboxTree(request.outside, request.mailbox);
    else
      importer.ImportMbox(request.outside, mailbox);
  } else {
    if (mailbox.empty())
      importer.ImportMaildirTree(request.outside, request.mailbox);
    else
      importer.ImportMaildir(request.outside, mailbox);
  }
}

void RunExport(MailExporter& exporter, const MailTransferRequest& request) {
  bool folder = IsFolder(request.mailbox);
  if (request.format == MailFileFormat::kMbox)
    folder ? exporter.ExportTreeToMbox(request.mailbox, request.outside)
           : exporter.ExportToMbox(request.mailbox, request.outside);
  else
    folder ? exporter.ExportTreeToMaildir(request.mailbox, request.outside)
           : exporter.ExportToMaildir(request.mailbox, request.outside);
}

}  // namespace tw
