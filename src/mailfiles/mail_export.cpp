/*
 * Copies mailboxes message by message into one of two formats. ExportMailbox holds the shared
 * loop: open the mailbox, open the sink, then fetch, rebuild, flag and write each message, and
 * finish the sink. MboxSink and MaildirSink decide where the lines go, and the tree methods walk
 * folders and start the loop once per mailbox. Results and warnings add up in counts_ over all
 * calls on one exporter; once counts_.cancelled is set, no more mail is exported.
 */
#include "mailfiles/mail_export.h"

#include <algorithm>
#include <ctime>

#include "mailfiles/message_rebuild.h"
#include "platform/clock.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "store/special_mailboxes.h"

namespace tw {
namespace {

constexpr size_t kWriteChunk = 1 << 20;

// The rebuilt header ends at the first empty line; the flags go before it.
void AddFlagFields(std::vector<std::string>& lines, bool is_read) {
  // Without an empty line this is end() and the fields go last. insert() invalidates the old
  // iterator, so the second insert starts from the returned one and puts X-Mozilla-Status right
  // after Status.
  auto end = std::find(lines.begin(), lines.end(), std::string());
  end = lines.insert(end, is_read ? "Status: RO" : "Status: O");
  lines.insert(end + 1, is_read ? "X-Mozilla-Status: 0001" : "X-Mozilla-Status: 0000");
}

bool NeedsMboxrdQuote(const std::string& line) {
  // ">>From x" has its first other character at 2, where "From " matches, so it is quoted to
  // ">>>From x". "From: x" fails on the colon, and an empty line or one of only ">" gives npos and
  // stays as it is.
  size_t quotes = line.find_first_not_of('>');
  return quotes != std::string::npos && line.compare(quotes, 5, "From ") == 0;
}

std::string DisplayName(const std::string& file_name) {
  // Only the last dot counts: "a.b.FLD" gives "a.b".
  size_t dot = file_name.rfind('.');
  return dot == std::string::npos ? file_name : file_name.substr(0, dot);
}

std::vector<std::string> SortedEntries(const std::string& folder) {
  std::vector<std::string> names = ListDirectory(folder);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string MboxSeparatorFor(const std::string& address, double ole_date) {
  std::string sender = address;
  // Blanks separate the fields of this line, so an address that holds one would shift the date;
  // MAILER-DAEMON takes its place.
  if (sender.empty() || sender.find_first_of(" \t\r\n") != std::string::npos) sender = "MAILER-DAEMON";
  // A date of zero or less falls back to the epoch, and %e pads the day with a space: with no
  // address the line is then "From MAILER-DAEMON Thu Jan  1 00:00:00 1970".
  std::time_t seconds = ole_date > 0 ? UnixTimeFromOleDate(ole_date) : 0;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char date[64];
  std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", &utc);
  return "From " + sender + " " + date;
}

// Where the rebuilt messages of one mailbox go.
class MailExporter::Sink {
 public:
  virtual ~Sink() = default;
  // ExportMailbox calls Open, then Write per message, then Finish. Finish is left out once Open or
  // Write has failed, so cleaning up cannot wait for it.
  virtual bool Open(std::string& error) = 0;
  virtual bool Write(const cTW3Message& record, std::vector<std::string> lines, std::string& error) = 0;
  virtual bool Finish(std::string& error) = 0;
};

class MailExporter::MboxSink : public MailExporter::Sink {
 public:
  explicit MboxSink(std::string path) : path_(std::move(path)) {}
  ~MboxSink() override {
    // temp_ still holds a path here only when Finish did not succeed, so this removes the partial
    // file of an export that stopped early.
    if (!temp_.empty()) {
      file_.Close();
      RemoveFile(temp_);
    }
  }
  bool Open(std::string& error) override {
    if (FileExists(path_) || DirectoryExists(path_)) {
      error = path_ + " already exists: choose a new file name";
      return false;
    }
    CreateDirectories(DirectoryOf(path_));
    // The temporary file lies in the target's own directory because a rename works only within one
    // file system.
    temp_ = MakeTempFile(FileNameOf(path_) + ".", DirectoryOf(path_));
    if (temp_.empty() || !file_.Open(temp_, FileHandle::Mode::kCreate)) {
      error = "cannot create " + path_ + ": " + LastSystemError();
      temp_.clear();
      return false;
    }
    return true;
  }
  bool Write(const cTW3Message& record, std::vector<std::string> lines, std::string&) override {
    buffer_ += MboxSeparatorFor(record.FromAddress, record.DateTime) + "\n";
    for (const std::string& line : lines) {
      if (NeedsMboxrdQuote(line)) buffer_ += '>';
      buffer_ += line;
      buffer_ += '\n';
    }
    buffer_ += '\n';
    // Text gathers in buffer_ until it holds 1 MiB (1 << 20 bytes), so a small message may reach
    // the file only with a later Write or with Finish.
    return buffer_.size() < kWriteChunk || Flush();
  }
  bool Finish(std::string& error) override {
    // The order matters: the last buffered bytes, the sync, and the rename at the end, so that the
    // target name appears only on complete data. On a failure temp_ stays set for the destructor.
    if (!Flush() || !file_.Sync() || !file_.Close() || !RenamePath(temp_, path_)) {
      error = "cannot write " + path_ + ": " + LastSystemError();
      return false;
    }
    temp_.clear();
    FsyncDirectory(DirectoryOf(path_));
    return true;
  }

 private:
  bool Flush() {
    bool written = file_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
    return written;
  }
  std::string path_;
  std::string temp_;
  FileHandle file_;
  std::string buffer_;
};

class MailExporter::MaildirSink : public MailExporter::Sink {
 public:
  explicit MaildirSink(std::string folder) : folder_(WithTrailingSlash(std::move(folder))) {}
  bool Open(std::string& error) override {
    for (const char* sub : {"cur", "new", "tmp"}) {
      if (!CreateDirectories(folder_ + sub)) {
        error = "cannot create the Maildir " + folder_ + ": " + LastSystemError();
        return false;
      }
    }
    stamp_ = std::to_string(UnixTimeFromOleDate(NowAsOleDate()));
    return true;
  }
  bool Write(const cTW3Message& record, std::vector<std::string> lines, std::string& error) override {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    char sequence[16];
    // The count is raised first, so the first message is "00000001"; the leading zeros keep the
    // names of one export in message order when sorted.
    std::snprintf(sequence, sizeof sequence, "%08d", ++written_);
    std::string temp = MakeTempFile(stamp_ + "." + sequence + ".", folder_ + "tmp");
    FileHandle file;
    bool ok = !temp.empty() && file.Open(temp, FileHandle::Mode::kCreate) && file.Write(text.data(), text.size()) &&
              file.Sync();
    // Close() stands first so that it runs even when an earlier step failed.
    ok = file.Close() && ok;
    std::string name = FileNameOf(temp) + (record.IsRead ? ":2,S" : ":2,");
    if (!ok || !RenamePath(temp, folder_ + "cur/" + name)) {
      // The error text is built before RemoveFile, whose own system calls could change the last
      // error.
      error = "cannot write a message into " + folder_ + ": " + LastSystemError();
      if (!temp.empty()) RemoveFile(temp);
      return false;
    }
    return true;
  }
  bool Finish(std::string& error) override {
    if (FsyncDirectory(folder_ + "cur")) return true;
    error = "cannot sync " + folder_ + "cur: " + LastSystemError();
    return false;
  }

 private:
  std::string folder_;
  std::string stamp_;
  int written_ = 0;
};

void MailExporter::ExportMailbox(const std::string& mailbox_path, Sink& sink) {
  if (counts_.cancelled) return;
  std::string error;
  TQDB* mailbox = nullptr;
  if (!data_.OpenMailbox(mailbox_path, kExportOwnerTag, mailbox)) {
    ++counts_.failed;
    counts_.warnings.push_back("the mailbox " + mailbox_path + " could not be opened");
    return;
  }
  // The sink is opened after the mailbox, so a mailbox that cannot be opened leaves no file or
  // folder behind. From here on each way out has to release the mailbox.
  if (!sink.Open(error)) {
    ++counts_.failed;
    counts_.warnings.push_back(error);
    data_.ReleaseMailbox(mailbox);
    return;
  }
  const int total = mailbox->Count();
  bool sink_failed = false;
  for (int i = 0; i < total && !sink_failed; ++i) {
    cTW3Message record;
    // An unreadable message costs one failure and the loop goes on. The warning counts from 1, so
    // i = 0 is "message 1".
    if (!data_.FetchMessage(*mailbox, "", i, true, record)) {
      ++counts_.failed;
      counts_.warnings.push_back(mailbox_path + ", message " + std::to_string(i + 1) + ": it could not be read");
      continue;
    }
    RebuiltMessage rebuilt = RebuildMessage(record);
    for (const std::string& missing : rebuilt.missing_attachments)
      counts_.warnings.push_back(mailbox_path + ", \"" + record.Subject + "\": the attachment " + missing +
                                 " could not be read and was left out");
    AddFlagFields(rebuilt.lines, record.IsRead);
    if (!sink.Write(record, std::move(rebuilt.lines), error)) {
      ++counts_.failed;
      counts_.warnings.push_back(error);
      sink_failed = true;
      break;
    }
    // Counted before the callback, which gets a pointer to counts_ and so sees this message
    // included.
    ++counts_.transferred;
    if (progress_) {
      TransferProgress progress{mailbox_path, static_cast<uint64_t>(i + 1), static_cast<uint64_t>(total), &counts_};
      if (!progress_(progress)) {
        // Cancelling leaves sink_failed false, so Finish still runs and the messages written so
        // far are kept.
        counts_.cancelled = true;
        break;
      }
    }
  }
  if (!sink_failed && !sink.Finish(error)) {
    counts_.warnings.push_back(error);
    sink_failed = true;
  }
  data_.ReleaseMailbox(mailbox);
}

void MailExporter::ExportToMbox(const std::string& mailbox_path, const std::string& mbox_path) {
  MboxSink sink(mbox_path);
  ExportMailbox(mailbox_path, sink);
}

void MailExporter::ExportToMaildir(const std::string& mailbox_path, const std::string& maildir) {
  MaildirSink sink(maildir);
  ExportMailbox(mailbox_path, sink);
}

void MailExporter::ExportTreeToMbox(const std::string& folder, const std::string& target_folder) {
  std::string source = WithTrailingSlash(folder);
  std::string target = WithTrailingSlash(target_folder);
  CreateDirectories(target);
  for (const std::string& name : SortedEntries(source)) {
    if (counts_.cancelled) return;
    // An entry has to fit by its ending and by its kind; anything else in the folder is passed
    // over.
    if (name.ends_with(kMailboxExtension) && FileExists(source + name))
      ExportToMbox(source + name, target + DisplayName(name));
    else if (name.ends_with(kFolderExtension) && DirectoryExists(source + name))
      ExportTreeToMbox(source + name, target + DisplayName(name) + ".sbd");
  }
}

void MailExporter::ExportTreeToMaildir(const std::string& folder, const std::string& maildir) {
  // The top is a Maildir even when no Inbox fills it.
  for (const char* sub : {"/cur", "/new", "/tmp"}) CreateDirectories(WithoutTrailingSlash(maildir) + sub);
  ExportTreeToMaildirUnder(folder, maildir, "");
}

void MailExporter::ExportTreeToMaildirUnder(const std::string& folder, const std::string& maildir,
                                           const std::string& prefix) {
  std::string source = WithTrailingSlash(folder);
  std::string target = WithTrailingSlash(maildir);
  for (const std::string& name : SortedEntries(source)) {
    if (counts_.cancelled) return;
    std::string level = DisplayName(name);
    // A mailbox "v1.2" would otherwise read as "2" inside "v1"; it becomes "v1_2".
    std::replace(level.begin(), level.end(), '.', '_');
    if (name.ends_with(kMailboxExtension) && FileExists(source + name)) {
      // An empty prefix marks the top level; an Inbox inside the folder A becomes ".A.Inbox".
      bool top_inbox = prefix.empty() && level == "Inbox";
      ExportToMaildir(source + name, top_inbox ? target : target + prefix + "." + level);
    } else if (name.ends_with(kFolderExtension) && DirectoryExists(source + name)) {
      // The Maildir root is passed on unchanged, because the tree is flat on disk: only the prefix
      // grows, from "" to ".A" to ".A.B".
      ExportTreeToMaildirUnder(source + name, maildir, prefix + "." + level);
    }
  }
}

}  // namespace tw
