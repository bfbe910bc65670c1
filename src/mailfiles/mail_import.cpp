/*
 * Feeds messages from a MessageSource into a mailbox. The mbox and Maildir methods open a reader
 * and pass it to ImportFrom, which does the work; the tree methods turn directory names into
 * mailbox paths and call those once per source. ImportFrom loads the identities already stored,
 * then checks, parses, compares and stores message by message, and syncs at the end. counts_ adds
 * up over all calls on one importer, and a cancel recorded there stops later ones too.
 */
#include "mailfiles/mail_import.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "mailfiles/import_attachments.h"
#include "mailfiles/maildir_reader.h"
#include "mailfiles/mbox_reader.h"
#include "mime/pim_msg.h"
#include "platform/file_system.h"
#include "rules/received_message_conversion.h"
#include "store/special_mailboxes.h"

namespace tw {
namespace {

// What makes two messages the same for a repeated import.
std::string IdentityOf(const cTW3Message& record) {
  // The date enters as the raw bytes of the double, so two dates match only when they are equal to
  // the bit.
  char date[sizeof(double)];
  std::memcpy(date, &record.DateTime, sizeof date);
  std::string identity(date, sizeof date);
  identity += '\n' + record.MessageID;
  if (record.MessageID.empty()) identity += '\n' + record.From + '\n' + record.Subject;
  return identity;
}

std::set<std::string> IdentitiesIn(TDataMain& data, TQDB& mailbox) {
  std::set<std::string> identities;
  cTW3Message record;
  // Records that cannot be read are left out, so another copy of one would be imported.
  for (int i = 0; i < mailbox.Count(); ++i)
    if (data.FetchMessage(mailbox, "", i, false, record)) identities.insert(IdentityOf(record));
  return identities;
}

void RemoveFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) RemoveFile(path);
}

// Names a mail file set gives that are not mail: Thunderbird's indexes and
// summaries, dot files.
bool IsNotMailFile(const std::string& name) {
  // ImportMboxTree asks this before it looks whether the entry is a directory, so dot folders are
  // passed over as well.
  return name.empty() || name[0] == '.' || name.ends_with(".msf") || name.ends_with(".dat") ||
         name.ends_with(".json") || name.ends_with(".sqlite");
}

// A reason ("... would take too much memory.") as the warning of a message left out.
std::string NotImported(std::string reason) {
  if (reason.ends_with('.')) reason.pop_back();
  return reason + "; not imported";
}

std::string MailboxNameOf(const std::string& file_name) {
  // "Lists.mbox" has 10 characters; less 5 leaves "Lists".
  if (file_name.ends_with(".mbox")) return file_name.substr(0, file_name.size() - 5);
  return file_name;
}

}  // namespace

void MailImporter::Warn(const std::string& where, const std::string& text) {
  counts_.warnings.push_back(where + ": " + text);
}

bool MailImporter::Report(const std::string& source_name, const MessageSource& source) {
  if (!progress_) return true;
  TransferProgress progress{source_name, source.Done(), source.Total(), &counts_};
  if (progress_(progress)) return true;
  // Kept in counts_ so that the tree loops stop as well, not only the running source.
  counts_.cancelled = true;
  return false;
}

void MailImporter::ImportMbox(const std::string& mbox_path, const std::string& mailbox_path) {
  MboxReader reader;
  std::string error;
  // The mailbox is opened in ImportFrom, so a source that fails here leaves no empty mailbox
  // behind.
  if (!reader.Open(mbox_path, error)) {
    ++counts_.failed;
    counts_.warnings.push_back(error);
    return;
  }
  ImportFrom(reader, mbox_path, mailbox_path);
}

void MailImporter::ImportMaildir(const std::string& maildir, const std::string& mailbox_path) {
  MaildirReader reader;
  std::string error;
  if (!reader.Open(maildir, error)) {
    ++counts_.failed;
    counts_.warnings.push_back(error);
    return;
  }
  ImportFrom(reader, maildir, mailbox_path);
}

void MailImporter::ImportFrom(MessageSource& source, const std::string& source_name,
                              const std::string& mailbox_path) {
  if (counts_.cancelled) return;
  CreateDirectories(DirectoryOf(mailbox_path));
  TQDB* mailbox = nullptr;
  if (!data_.OpenMailbox(mailbox_path, kImportOwnerTag, mailbox)) {
    ++counts_.failed;
    counts_.warnings.push_back("the mailbox " + mailbox_path + " could not be opened");
    return;
  }
  // Read once up front; stored messages are added below, so a repeat inside the same source is
  // skipped too.
  std::set<std::string> known = IdentitiesIn(data_, *mailbox);
  ImportAttachments attachments(attachments_folder_);
  SourceMessage message;
  while (source.Next(message)) {
    const std::string& where = message.where;
    if (message.problem.empty() && !StartsWithHeader(message.lines))
      message.problem = "it has no header lines (not a mail message)";
    if (!message.problem.empty()) {
      ++counts_.failed;
      Warn(where, NotImported(message.problem));
      if (!Report(source_name, source)) break;
      continue;
    }
    try {
      TPimMsg parsed;
      // Only the lines are moved out; `where` refers to another field of the message and stays
      // good for the warning in the catch below.
      parsed.RawMail = std::move(message.lines);
      parsed.ParseRawMail();
      cTW3Message record = ConvertToStoredMessage(parsed, "");
      record.IsRead = message.is_read;
      std::string identity = IdentityOf(record);
      if (known.count(identity)) {
        ++counts_.skipped;
      } else {
        attachments.Save(parsed, mailbox_path, record);
        std::string key;
        // Fewer paths than attached files means that one was not saved. The message is then
        // refused whole: the files that were saved are removed, and the throw ends in the catch
        // below as one failure.
        if (static_cast<int>(record.Attachments.size()) != parsed.AttachedFiles.Count()) {
          RemoveFiles(record.Attachments);
          throw std::runtime_error("an attachment could not be saved");
        }
        if (!data_.AddMessage(*mailbox, record, "", key)) {
          RemoveFiles(record.Attachments);
          throw std::runtime_error("it could not be added to " + mailbox_path);
        }
        // Entered only after the message is stored, so a failed copy does not keep a later good
        // one out.
        known.insert(identity);
        ++counts_.transferred;
      }
    } catch (const std::exception& error) {
      ++counts_.failed;
      Warn(where, NotImported(error.what()));
    }
    if (!Report(source_name, source)) break;
  }
  // A cancelled run gets here too and keeps what it added. The attachments are synced before the
  // mailbox that names them is flushed, and the journal is cleared last, because until then it is
  // the record of files that no stored message may name yet.
  if (!attachments.Sync())
    counts_.warnings.push_back("the attachments saved in " + attachments_folder_ + " could not be synced to disk");
  if (!data_.FlushMailbox(*mailbox)) counts_.warnings.push_back("the mailbox " + mailbox_path + " could not be written");
  // Written, or still held open by this process, which writes it later.
  attachments.Stored();
  data_.ReleaseMailbox(mailbox);
}

void MailImporter::ImportMboxTree(const std::string& folder, const std::string& target_folder) {
  std::string source = WithTrailingSlash(folder);
  std::string target = WithTrailingSlash(target_folder);
  std::vector<std::string> names = ListDirectory(source);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (counts_.cancelled) return;
    if (IsNotMailFile(name)) continue;
    std::string path = source + name;
    if (DirectoryExists(path)) {
      // "Work.sbd" becomes "Work.FLD/", beside the mailbox made from a file "Work".
      std::string folder_name = name.ends_with(".sbd") ? name.substr(0, name.size() - 4) : name;
      ImportMboxTree(path, target + folder_name + kFolderExtension + "/");
    } else {
      ImportMbox(path, target + MailboxNameOf(name) + kMailboxExtension);
    }
  }
}

void MailImporter::ImportMaildirTree(const std::string& maildir, const std::string& target_folder) {
  std::string source = WithTrailingSlash(maildir);
  std::string target = WithTrailingSlash(target_folder);
  if (IsMaildir(source)) ImportMaildir(source, target + "Inbox" + kMailboxExtension);
  std::vector<std::string> names = ListDirectory(source);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (counts_.cancelled) return;
    // The length test rules out ".", and plain names such as "cur" fail the test for a leading
    // dot.
    if (name.size() < 2 || name[0] != '.' || name == ".." || !IsMaildir(source + name)) continue;
    // ".Work.Lists": the mailbox Lists in the folder Work.
    std::string path = target;
    size_t start = 1;
    // In ".Work.Lists" the dot at 5 ends "Work", so the path gains "Work.FLD/" and start becomes
    // 6. No dot follows, and "Lists" is left as the mailbox name.
    for (size_t dot = name.find('.', start); dot != std::string::npos; dot = name.find('.', start)) {
      path += name.substr(start, dot - start) + kFolderExtension + "/";
      start = dot + 1;
    }
    ImportMaildir(source + name, path + name.substr(start) + kMailboxExtension);
  }
}

}  // namespace tw
