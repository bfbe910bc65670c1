#include "tasks/filing_holds.h"

#include <algorithm>
#include <exception>

#include "rules/after_send_filing.h"

namespace tw {
namespace {

void AddOnce(std::vector<std::string>& paths, const std::string& path) {
  if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
}

}  // namespace

FilingHolds::~FilingHolds() {
  WriteDestinations();
  WriteSourcesAndRelease();
  // Still held when a destination could not be written: whoever closes the
  // mailbox last writes it then.
  Release();
}

TQDB* FilingHolds::Hold(const std::string& path) {
  Held* held = Find(path);
  if (!held) {
    held_.push_back({path, nullptr, false});
    held = &held_.back();
  }
  // Tried once: a mailbox that cannot be opened is reported once, not for
  // every message. One that a forced release (the program closing its
  // mailboxes) took away is opened again.
  if (!held->database && !held->failed && !data_.OpenMailbox(path, owner_tag_, held->database)) {
    held->database = nullptr;
    held->failed = true;
  }
  return held->database;
}

FilingHolds::Held* FilingHolds::Find(const std::string& path) {
  auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.path == path; });
  if (held == held_.end()) return nullptr;
  if (held->database && !data_.IsStillOpen(held->database, path)) held->database = nullptr;
  return &*held;
}

void FilingHolds::Filed(const std::string& source, const std::vector<std::string>& destinations) {
  for (const std::string& destination : destinations) {
    AddOnce(unwritten_destinations_, destination);
    data_.WriteBefore(destination, source);
  }
  AddOnce(unwritten_sources_, source);
}

bool FilingHolds::FileAfterSend(const cTW3Message& message, const std::string& source, const std::string& key) {
  std::vector<std::string> destinations = AfterSendDestinations();
  Hold(source);
  Hold(destinations.front());  // Sent Items, where most go
  bool filed = ProcessMessagesAfterSend(data_, message, source, key, rule_problems_);
  Filed(source, destinations);
  return filed;
}

bool FilingHolds::WriteDestinations() {
  std::vector<std::string> failed;
  for (const std::string& path : unwritten_destinations_)
    if (!Write(path)) failed.push_back(path);
  unwritten_destinations_ = std::move(failed);
  return unwritten_destinations_.empty();
}

bool FilingHolds::WriteSourcesAndRelease() {
  // A mailbox messages left is never written before the ones they went to:
  // while those fail, it stays held, unwritten, for the next try.
  if (!unwritten_destinations_.empty()) return false;
  bool written = true;
  for (const std::string& path : unwritten_sources_) {
    PackIfMostlyUnused(path);
    written = Write(path) && written;
  }
  unwritten_sources_.clear();
  Release();
  return written;
}

void FilingHolds::Release() {
  for (Held& held : held_)
    if (held.database && data_.IsStillOpen(held.database, held.path)) data_.ReleaseMailbox(held.database);
  held_.clear();
}

void FilingHolds::PackIfMostlyUnused(const std::string& path) {
  Held* held = Find(path);
  if (!held || !held->database || held->database->Busy()) return;
  TQDB& database = *held->database;
  try {
    int64_t unused = database.UnusedDataBytes();
    if (unused >= kPackAtUnusedBytes && unused * 2 > database.DataBytes()) database.Pack();
  } catch (const std::exception&) {
    // Written unpacked then; the write reports what is wrong with the file.
  }
}

bool FilingHolds::Write(const std::string& path) {
  Held* held = Find(path);
  if (held && held->database && data_.UseCount(path) == 1) return data_.ReleaseMailbox(held->database);
  // A mailbox nobody holds any more was written back when it was let go.
  if (path.empty() || !data_.IsOpenAt(path)) return true;
  TQDB* database = nullptr;
  if (!data_.OpenMailbox(path, owner_tag_, database)) return false;
  bool written = data_.FlushMailbox(*database);
  data_.ReleaseMailbox(database);
  return written;
}

}  // namespace tw
