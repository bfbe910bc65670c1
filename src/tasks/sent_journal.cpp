/*
 * Keeps a list of filings in a locked file, one line for each, and reads such a file back. Add and
 * MarkDestinationsWritten write through Append, which makes the file when there is none yet and
 * refuses to write once anything has failed. Sync brings the lines, and once the file's name, to
 * the disk. Remove and Release both close the file and forget its path; the first deletes it, the
 * second leaves it for a later reader.
 */
#include "tasks/sent_journal.h"

#include "platform/percent_encoding.h"
#include "platform/file_system.h"

namespace tw {
namespace {

constexpr const char* kDestinationsWrittenLine = "=";

// Empty fields count: "a\t\tb" gives three, and a line without a tab gives one. The views point
// into `line`, so its text must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

bool IsSentJournalName(const std::string& name) { return name.starts_with(kSentJournalPrefix); }

bool ReadSentJournal(const std::string& path, const std::string& mail_folder, SentJournalContents& contents) {
  contents = SentJournalContents{};
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  const std::string folder = WithTrailingSlash(mail_folder);
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line == kDestinationsWrittenLine) {
      contents.destinations_written = true;
      continue;
    }
    std::vector<std::string_view> fields = Fields(line);
    // A line of any other shape is passed over, and the reading goes on with the next.
    if (fields.size() != 3) continue;
    std::string mailbox = PercentDecoded(std::string(fields[0]));
    // The reverse of what Add cuts off: with the folder "/m/", "/m/Sent" is stored as "Sent" and
    // becomes "/m/Sent" again here.
    if (!mailbox.starts_with('/')) mailbox = folder + mailbox;
    contents.entries.push_back({mailbox, PercentDecoded(std::string(fields[1])), std::string(fields[2])});
  }
  return true;
}

SentJournal::SentJournal(const std::string& mail_folder) : mail_folder_(WithTrailingSlash(ExpandPath(mail_folder))) {}

bool SentJournal::Add(const std::string& mailbox_path, const std::string& key, const std::string& fingerprint) {
  std::string mailbox =
      mailbox_path.starts_with(mail_folder_) ? mailbox_path.substr(mail_folder_.size()) : mailbox_path;
  return Append(PercentEncodedForIni(mailbox) + "\t" + PercentEncodedForIni(key) + "\t" + fingerprint + "\n");
}

bool SentJournal::Sync() {
  // Without a file there is nothing to sync, which counts as success unless making or writing it
  // failed.
  if (path_.empty() || failed_) return !failed_;
  if (!file_.Sync()) return false;
  // The file's name must survive too, once.
  if (!folder_synced_) folder_synced_ = FsyncDirectory(mail_folder_);
  return folder_synced_;
}

bool SentJournal::MarkDestinationsWritten() {
  if (path_.empty()) return true;
  return Append(std::string(kDestinationsWrittenLine) + "\n") && Sync();
}

void SentJournal::Remove() {
  if (path_.empty()) return;
  file_.Close();
  RemoveFile(path_);
  path_.clear();
}

void SentJournal::Release() {
  if (path_.empty()) return;
  Sync();
  file_.Close();
  path_.clear();
}

bool SentJournal::Create() {
  path_ = MakeTempFile(kSentJournalPrefix, mail_folder_);
  // A file that cannot be locked is given up like one that cannot be made, since another task
  // could take it for an abandoned one. failed_ then keeps Append from trying again.
  if (path_.empty() || !file_.Open(path_, FileHandle::Mode::kReadWrite) || !file_.TryLockExclusive()) {
    if (!path_.empty()) RemoveFile(path_);
    path_.clear();
    failed_ = true;
    return false;
  }
  return true;
}

bool SentJournal::Append(const std::string& line) {
  if (failed_) return false;
  if (path_.empty() && !Create()) return false;
  // Written at once: a killed process still leaves it to the kernel.
  if (!file_.Write(line.data(), line.size())) failed_ = true;
  return !failed_;
}

}  // namespace tw
