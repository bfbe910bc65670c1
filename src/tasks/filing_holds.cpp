#include "tasks/filing_holds.h"

#include <algorithm>
#include <exception>

namespace tw {
namespace {

void AddOnce(std::vector<std::string>& paths, const std::string& path) {
  if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
}

}  // namespace

FilingHolds::~FilingHolds() {
  WriteDestinations();
  WriteSourcesAndRelease();
}

TQDB* FilingHolds::Hold(const std::string& path) {
  for (const Held& held : held_)
    if (held.path == path) return held.database;
  held_.push_back({path, nullptr});
  if (!data_.OpenMailbox(path, owner_tag_, held_.back().database)) held_.back().database = nullptr;
  return held_.back().database;
}

void FilingHolds::Filed(const std::string& source, const std::vector<std::string>& destinations) {
  for (const std::string& destination : destinations) {
    AddOnce(unwritten_destinations_, destination);
    data_.WriteBefore(destination, source);
  }
  AddOnce(unwritten_sources_, source);
}

bool FilingHolds::WriteDestinations() {
  bool written = true;
  for (const std::string& path : unwritten_destinations_) written = Write(path) && written;
  unwritten_destinations_.clear();
  return written;
}

bool FilingHolds::WriteSourcesAndRelease() {
  bool written = true;
  for (const std::string& path : unwritten_sources_) {
    PackIfMostlyUnused(path);
    written = Write(path) && written;
  }
  unwritten_sources_.clear();
  for (Held& held : held_)
    if (held.database) data_.ReleaseMailbox(held.database);
  held_.clear();
  return written;
}

void FilingHolds::PackIfMostlyUnused(const std::string& path) {
  auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.path == path; });
  if (held == held_.end() || !held->database || held->database->Busy()) return;
  TQDB& database = *held->database;
  try {
    int64_t unused = database.UnusedDataBytes();
    if (unused >= kPackAtUnusedBytes && unused * 2 > database.DataBytes()) database.Pack();
  } catch (const std::exception&) {
    // Written unpacked then; the write reports what is wrong with the file.
  }
}

bool FilingHolds::Write(const std::string& path) {
  auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.path == path; });
  if (held != held_.end() && held->database && data_.UseCount(path) == 1) return data_.ReleaseMailbox(held->database);
  // A mailbox nobody holds any more was written back when it was let go.
  if (path.empty() || !data_.IsOpenAt(path)) return true;
  TQDB* database = nullptr;
  if (!data_.OpenMailbox(path, owner_tag_, database)) return false;
  bool written = data_.FlushMailbox(*database);
  data_.ReleaseMailbox(database);
  return written;
}

}  // namespace tw
