/*
 * Runs a keyed store over two working files and an in-memory index. Open unpacks the database
 * file, loads the ordinary and administrative indexes and picks up the key order; from then on
 * bodies live in the working data file, while their offsets, sizes and flags change in memory.
 * Close and Flush write the index file, then the data, then assemble both into the database file.
 * Item calls work on item_index_, and plain bodies pass through the cache. Progress steps run the
 * event loop, so callbacks can change the index in mid-pass; changes_ lets Pack notice that.
 */
#include "qdb/qdb.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>

#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "qdb/cache_list.h"
#include "qdb/compression.h"
#include "qdb/database_file.h"
#include "platform/background_release.h"
#include "platform/file_handle.h"
#include "qdb/index_list.h"
#include "qdb/index_section.h"
#include "qdb/key_filter.h"
#include "qdb/working_data_file.h"
#include "qdb/working_files.h"

namespace tw {
namespace {

constexpr const char* kCaseSensitiveKey = "QDBCaseSensitive";

std::string FullPath(const std::string& path) { return path.empty() ? path : ExpandPath(path); }

bool HasExtension(const std::string& path) { return FileNameOf(path).find('.') != std::string::npos; }

}  // namespace

// The packed data file being written: bodies gathered into large writes, and
// each body's new offset, applied only once the file is complete.
struct TQDB::PackedFile {
  static constexpr size_t kWriteSize = 1 << 20;
  FileHandle file;
  std::string pending;
  // Counts the bytes in pending too, so an offset is known before its body reaches the file.
  int64_t end = 0;
  std::vector<int32_t> offsets;
};

TQDB::TQDB()
    : index_(std::make_unique<TIndexList>()),
      admin_index_(std::make_unique<TIndexList>()),
      cache_(std::make_unique<TCacheList>()),
      data_file_(std::make_unique<WorkingDataFile>()) {
  admin_index_->SetSorted(true);
  index_->SetSorted(true);
}

TQDB::~TQDB() {
  if (!ready_) return;
  PassGuard pass(*this);
  try {
    Close();
  } catch (const std::exception&) {
    // Nobody is left to tell; the working files stay behind so nothing that
    // was written in this session is lost.
  }
}

// --- Events, cases and progress ----------------------------------------------

void TQDB::Fire(const TNotifyEvent& event) {
  if (event) event(*this);
}

void TQDB::RequireReady() const {
  if (!ready_) throw EQDBNoFile(qdb_messages::kNoFile);
}

// An assigned handler replaces the exception. Callers return right after this, so the refused
// write then ends quietly with nothing stored; the two cases below follow the same pattern.
void TQDB::ReadOnlyCase() {
  if (!WarnReadOnly) throw EQDBReadOnly(QdbMessage(qdb_messages::kReadOnly, file_name_));
  WarnReadOnly(*this);
}

void TQDB::NoDataCase() {
  if (!WarnNoData) throw EQDBNoData(QdbMessage(qdb_messages::kNoData, file_name_));
  WarnNoData(*this);
}

void TQDB::OutOfBoundsCase() {
  if (!WarnOutOfBounds) throw EQDBOutOfBounds(qdb_messages::kOutOfBounds);
  WarnOutOfBounds(*this);
}

// The step is about a tenth of the total, and the 1 added keeps it above zero for short passes.
// 250 items give 25 + 1 = 26, so items 26, 52 and on to 234 report 10, 20 and on to 90 percent.
void TQDB::StartProgress(int total, TProgressOrigin kind) {
  progress_.step = total / 10 + 1;
  progress_.kind = kind;
}

void TQDB::StepProgress(int item) {
  if (item % progress_.step != 0) return;
  // Events run before the report, and either may call back into this object, so a loop must
  // recheck its position against Count after this call.
  CurrentEventLoop().ProcessPendingEvents();
  if (ProgressUpdate) ProgressUpdate(*this, item * 10 / progress_.step, progress_.kind);
}

void TQDB::EndProgress() {
  if (ProgressUpdate) ProgressUpdate(*this, 0, progress_.kind);
}

IndexProgress TQDB::ProgressFor(TProgressOrigin kind) {
  return IndexProgress{[this, kind](int total) { StartProgress(total, kind); },
                       [this](int item) { StepProgress(item); }};
}

// --- Properties ---------------------------------------------------------------

void TQDB::SetReadOnly(bool value) {
  read_only_ = value;
  RefreshStates();
}

int TQDB::CacheSize() const { return static_cast<int>(cache_->CacheSize()); }
void TQDB::SetCacheSize(int bytes) { cache_->SetCacheSize(bytes); }
int TQDB::CacheFrequency() const { return cache_->Frequency(); }
void TQDB::SetCacheFrequency(int) { cache_->ResetStatistics(); }

void TQDB::SetFilter(const std::string& pattern) { filter_ = pattern.substr(0, kMaxKeyLength); }

void TQDB::SetPassword(const std::string& value) { password_ = value.substr(0, kMaxKeyLength); }

int TQDB::Count() const { return index_->Count(); }

uint32_t TQDB::ItemFlags() const {
  RequireReady();
  if (item_index_ < 0 || item_index_ >= Count()) return 0;
  return index_->Index(item_index_)->Flags;
}

bool TQDB::CaseSensitive() const { return index_->CaseSensitive(); }

// --- Opening and closing --------------------------------------------------------

void TQDB::SetFileName(const std::string& value) {
  std::string name = (expanded_file_names_ && !value.empty()) ? ExpandPath(value) : value;
  if (FullPath(file_name_) == FullPath(name)) return;
  PassGuard pass(*this);
  // A database that cannot be written back stays open under its old name
  // (Close raises), so the session's changes are not thrown away.
  if (ready_) Close();
  try {
    file_name_ = name;
    if (!file_name_.empty() && !HasExtension(file_name_)) file_name_ += ".QDB";
    if (!file_name_.empty()) Open();
    Fire(OnFileAssigned);
  } catch (...) {
    file_name_.clear();
    throw;
  }
}

void TQDB::Open() {
  try {
    if (DirectoryExists(file_name_)) throw EQDBFileError(QdbMessage(qdb_messages::kIsFolder, file_name_));
    if (!FileExists(file_name_)) CreateEmptyDatabaseFile(file_name_);
    if (HasReadOnlyAttribute(file_name_)) read_only_ = true;
    data_file_name_ = NewTransientFile("QDB", file_name_);
    index_file_name_ = IndexFileNameFor(data_file_name_);
    // The password handler may fill in this copy. password_ takes it over only after the index has
    // loaded, so a failed opening keeps the earlier password.
    std::string password = password_;
    UnpackDatabaseFile(file_name_, data_file_name_, index_file_name_, password, [this](std::string& asked) {
      if (OnDemandPassword) OnDemandPassword(*this, asked);
    });
    if (!data_file_->Open(data_file_name_)) throw FileErrorFor(errno, file_name_);
    LoadIndexSection(index_file_name_, file_name_, *index_, *admin_index_, ProgressFor(poOpen));
    EndProgress();
    password_ = password;
    // Needs both the loaded administrative index and the open data file, hence its place after
    // them.
    ApplyCaseSensitivity();
  } catch (...) {
    data_file_->Close();
    index_->EmptyAndClear();
    index_->SetSorted(true);
    admin_index_->EmptyAndClear();
    DiscardWorkingFiles();
    throw;
  }
  ready_ = true;
  dirty_ = false;
  item_index_ = 0;
  key_ = Count() > 0 ? index_->Keys(0) : std::string();
  RefreshStates();
}

// Only a one-byte body counts as the setting: 1 turns case-sensitive order on and another value
// turns it off. A missing item or another size leaves the order as it was.
void TQDB::ApplyCaseSensitivity() {
  int position = 0;
  if (!admin_index_->Find(kCaseSensitiveKey, position)) return;
  const TIndex& record = *admin_index_->Index(position);
  if (record.Size != 1) return;
  std::string body = ReadStoredBody(record);
  index_->SetCaseSensitive(body[0] == 1);
}

void TQDB::DiscardWorkingFiles() {
  if (!data_file_name_.empty()) RemoveFileLater(data_file_name_);
  if (!index_file_name_.empty()) RemoveFileLater(index_file_name_);
  data_file_name_.clear();
  index_file_name_.clear();
}

void TQDB::WriteIndexFile(TProgressOrigin kind) {
  WriteIndexSection(index_file_name_, file_name_, *index_, *admin_index_, ProgressFor(kind));
}

void TQDB::Close() {
  // Set here because without a write-back no StartProgress runs, and EndProgress reports whatever
  // kind is stored.
  progress_.kind = poClose;
  const bool write_back = !read_only_ && save_on_close_;
  if (write_back) {
    // These three steps come before anything is cleared. If one raises, the indexes, the working
    // file names and ready_ are still in place and the database stays open.
    WriteIndexFile(poClose);
    WriteOutData();
    AssembleDatabaseFile(file_name_, data_file_name_, index_file_name_, password_);
  }
  index_->EmptyAndClear();
  admin_index_->EmptyAndClear();
  index_->SetSorted(true);
  // The next file has to start from the default order, since ApplyCaseSensitivity changes nothing
  // when the item is missing.
  index_->SetCaseSensitive(false);
  cache_->ClearCache();
  data_file_->Close();
  dirty_ = false;
  DiscardWorkingFiles();
  EndProgress();
  item_index_ = 0;
  key_.clear();
  ready_ = false;
  password_.clear();
  RefreshStates();
}

void TQDB::Flush() {
  RequireReady();
  if (read_only_) return;
  PassGuard pass(*this);
  WriteIndexFile(poSave);
  EndProgress();
  WriteOutData();
  AssembleDatabaseFile(file_name_, data_file_name_, index_file_name_, password_);
  dirty_ = false;
}

void TQDB::Save() {
  RequireReady();
  if (read_only_ || !dirty_) return;
  PassGuard pass(*this);
  // Refreshes the working index file alone; the database file itself is rewritten by Flush or
  // Close.
  WriteIndexFile(poSave);
  dirty_ = false;
  EndProgress();
}

// --- Bodies ---------------------------------------------------------------------

std::string TQDB::ReadStoredBody(const TIndex& record) const {
  const std::string not_valid = QdbMessage(qdb_messages::kNotValidFile, file_name_);
  // The sum is taken in 64 bits: offset 2147483000 plus size 1000 would overflow a 32-bit int and
  // could slip past the test.
  if (record.Offset < 0 || record.Size < 0 || int64_t{record.Offset} + record.Size > data_file_->End())
    throw EQDBIndexError(not_valid);
  std::string stored;
  try {
    stored.resize(static_cast<size_t>(record.Size));
  } catch (const std::bad_alloc&) {
    throw EQDBNoCompress(qdb_messages::kNoCompressMemory);
  }
  if (!data_file_->ReadAt(record.Offset, stored.data(), stored.size())) throw EQDBIndexError(not_valid);
  return stored;
}

std::string TQDB::PlainBody(const TIndex& record) const {
  std::string stored = ReadStoredBody(record);
  if (!record.IsCompressed()) return stored;
  std::string plain;
  bool expanded = false;
  try {
    expanded = ExpandBody(stored, plain);
  } catch (const std::bad_alloc&) {
    // Lack of memory is kept apart from stored bytes that do not expand, which count as a damaged
    // file below.
    throw EQDBNoCompress(qdb_messages::kNoCompressMemory);
  }
  if (!expanded) throw EQDBIndexError(QdbMessage(qdb_messages::kNotValidFile, file_name_));
  return plain;
}

// The result refers to one of the two arguments, so both must outlive it.
const std::string& TQDB::StoredBody(const std::string& plain, std::string& compressed) const {
  if (!compression_) return plain;
  try {
    compressed = CompressBody(plain);
  } catch (const std::bad_alloc&) {
    throw EQDBNoCompress(qdb_messages::kNoCompressMemory);
  }
  return compressed;
}

// New bodies go at the end of the data file. Index records hold signed 32-bit offsets, so a body
// whose end would pass 2147483647 is refused before the callers narrow the values to int32_t.
int64_t TQDB::PlaceFor(int64_t size) const {
  const int64_t end = data_file_->End();
  if (end < 0 || end + size > INT32_MAX) throw EQDBFileError(QdbMessage(qdb_messages::kCannotExtend, file_name_));
  return end;
}

void TQDB::WriteBody(int64_t offset, const std::string& stored) {
  if (!data_file_->WriteAt(offset, stored)) throw FileErrorFor(errno, file_name_);
}

// Save and Flush reset dirty_ while changes_ keeps counting, so Pack can detect a change even if a
// callback has saved it meanwhile.
void TQDB::MarkChanged() {
  dirty_ = true;
  ++changes_;
}

void TQDB::WriteOutData() {
  if (!data_file_->WriteOut()) throw FileErrorFor(errno, file_name_);
}

// --- Items -----------------------------------------------------------------------

bool TQDB::FindKey(const std::string& key) {
  int position = 0;
  if (!index_->Find(key, position)) return false;
  MoveTo(position);
  Fire(OnFound);
  return true;
}

void TQDB::SetItemIndex(int index) {
  if (Count() == 0) return NoDataCase();
  if (index < 0 || index > Count() - 1) return OutOfBoundsCase();
  MoveTo(index);
}

// Expects an index in range. Position and key are both set before the event, so an OnNavigate
// handler sees the new item.
void TQDB::MoveTo(int index) {
  item_index_ = index;
  key_ = index_->Keys(index);
  FireNavigate();
}

void TQDB::FireNavigate() {
  if (update_count_ == 0) Fire(OnNavigate);
}

// Returns false only when a warning handler is assigned; without one the case call throws. Callers
// have to return on false, since item_index_ names no entry then.
bool TQDB::HasCurrentItem() {
  if (Count() == 0) {
    NoDataCase();
    return false;
  }
  if (item_index_ < 0 || item_index_ >= Count()) {
    OutOfBoundsCase();
    return false;
  }
  return true;
}

void TQDB::Get(std::string& body) {
  RequireReady();
  if (!HasCurrentItem()) return;
  body.clear();
  const std::string& key = index_->Keys(item_index_);
  int cached = 0;
  // The cache holds plain bodies, the form in which Get, Add and Change put them, so a hit skips
  // both the file read and the expansion.
  if (cache_->Find(key, cached)) {
    cache_->Fetch(cached, body);
    return;
  }
  body = PlainBody(*index_->Index(item_index_));
  cache_->Put(key, body);
}

void TQDB::Add(const std::string& key, const std::string& body) {
  RequireReady();
  if (read_only_) return ReadOnlyCase();
  // Keys are zero-terminated in the index section, so a zero byte inside one would cut it short
  // when read back.
  if (key.find('\0') != std::string::npos) throw EQDBIndexError(QdbMessage(qdb_messages::kBadKeyCharacter));
  const std::string stored_key = key.substr(0, kMaxKeyLength);
  std::string compressed;
  const std::string& stored = StoredBody(body, compressed);
  TIndex record;
  record.Offset = static_cast<int32_t>(PlaceFor(static_cast<int64_t>(stored.size())));
  record.Size = static_cast<int32_t>(stored.size());
  record.Flags = compression_ ? TIndex::kCompressed : 0;
  int position = 0;
  try {
    // The index takes the entry before the body is written, so a duplicate key is refused while
    // the data file is still unchanged.
    position = index_->AddIndex(stored_key, record);
  } catch (const EQDBListError& error) {
    throw EQDBIndexError(error.what());
  }
  try {
    WriteBody(record.Offset, stored);
  } catch (...) {
    index_->DeleteIndex(position);  // no entry may point at a body that was never written
    throw;
  }
  item_index_ = position;
  key_ = stored_key;
  cache_->Put(stored_key, body);
  MarkChanged();
  Fire(OnAdded);
  FireNavigate();
}

void TQDB::Change(const std::string& body) {
  RequireReady();
  if (!HasCurrentItem()) return;
  if (read_only_) return ReadOnlyCase();
  const std::string key = index_->Keys(item_index_);
  cache_->Remove(key);
  std::string compressed;
  const std::string& stored = StoredBody(body, compressed);
  TIndex& record = *index_->Index(item_index_);
  // A body that fits overwrites the old one in place; a longer one goes to the end. Room is judged
  // by the last stored size: once 100 bytes have been replaced by 80, a 90-byte body is compared
  // with 80 and goes to the end. The space given up stays unused until Pack.
  const int64_t offset = static_cast<int64_t>(stored.size()) > record.Size
                             ? PlaceFor(static_cast<int64_t>(stored.size()))
                             : int64_t{record.Offset};
  WriteBody(offset, stored);
  // The record changes only after the write has succeeded, so a failed append leaves the entry
  // pointing at the old body.
  record.Offset = static_cast<int32_t>(offset);
  record.Size = static_cast<int32_t>(stored.size());
  record.Flags = compression_ ? (record.Flags | TIndex::kCompressed) : (record.Flags & ~TIndex::kCompressed);
  cache_->Put(key, body);
  MarkChanged();
  Fire(OnChanged);
}

void TQDB::Delete() {
  Fire(BeforeDelete);
  DoDelete();
  Fire(AfterDelete);
}

void TQDB::DoDelete() {
  RequireReady();
  if (read_only_) return ReadOnlyCase();
  if (!HasCurrentItem()) return;
  editing_ = false;
  inserting_ = false;
  const int position = item_index_;
  cache_->Remove(index_->Keys(position));
  index_->DeleteIndex(position);
  // The item before the deleted one becomes current: deleting position 3 moves to 2. Position 0
  // has none before it, so key_ is cleared and no OnNavigate fires.
  if (position == 0) {
    key_.clear();
    item_index_ = 0;
  } else {
    MoveTo(position - 1);
  }
  MarkChanged();
  RefreshStates();
  Fire(OnDeleted);
}

void TQDB::GetKeyList(std::vector<std::string>& list) {
  list.clear();
  PassGuard pass(*this);
  StartProgress(Count(), poKeyList);
  // The loop re-reads Count: progress steps let callbacks change the index.
  for (int position = 0; position < Count(); ++position) {
    StepProgress(position + 1);
    if (position >= Count()) break;
    const std::string& key = index_->Keys(position);
    if (!Filtered() || Accepts(key)) list.push_back(key);
  }
  EndProgress();
}

// --- Packing and compressing --------------------------------------------------------

void TQDB::CopyLiveBody(const TIndex& record, PackedFile& packed) {
  // Stored bytes are copied as they are, so Size and Flags stay true and just the offset changes.
  // Bodies of 10, 20 and 5 bytes get offsets 0, 10 and 30.
  packed.offsets.push_back(static_cast<int32_t>(packed.end));
  packed.pending += ReadStoredBody(record);
  packed.end += record.Size;
  if (packed.pending.size() >= PackedFile::kWriteSize) WritePending(packed);
}

void TQDB::WritePending(PackedFile& packed) {
  if (!packed.file.Write(packed.pending.data(), packed.pending.size())) throw FileErrorFor(errno, file_name_);
  packed.pending.clear();
}

int64_t TQDB::DataBytes() const {
  RequireReady();
  return data_file_->End();
}

int64_t TQDB::UnusedDataBytes() const {
  // What the current sizes in both indexes do not cover is unused, including the tail left when a
  // shorter body overwrote a longer one.
  int64_t used = 0;
  for (const TIndexList* list : {admin_index_.get(), index_.get()})
    for (int position = 0; position < list->Count(); ++position) used += list->Index(position)->Size;
  return std::max<int64_t>(DataBytes() - used, 0);
}

// Copies the live bodies into a second file, moves that over the working data file and then gives
// each entry its new offset. Until the move succeeds the index still describes the old file, so a
// failed copy leaves index and data matching.
void TQDB::Pack() {
  RequireReady();
  if (read_only_) return ReadOnlyCase();
  PassGuard pass(*this);
  const int noted = item_index_;
  const uint64_t changes_before = changes_;
  const std::string packed_name = NewTransientFile("QDB", data_file_name_);
  PackedFile packed;
  try {
    if (!packed.file.Open(packed_name, FileHandle::Mode::kCreate)) throw EQDBIndexError(qdb_messages::kNoTempFile);
    packed.file.TryLockExclusive();
    StartProgress(Count(), poPack);
    for (int position = 0; position < admin_index_->Count(); ++position)
      CopyLiveBody(*admin_index_->Index(position), packed);
    for (int position = 0; position < Count(); ++position) {
      StepProgress(position + 1);
      CopyLiveBody(*index_->Index(position), packed);
    }
    WritePending(packed);
    if (!packed.file.Close()) throw FileErrorFor(errno, file_name_);
    if (changes_ != changes_before) {
      // A callback changed items during the pass; its copy is stale and the
      // working data file, which holds those changes, stays as it is.
      RemoveFile(packed_name);
      EndProgress();
      return;
    }
    // The working file is closed before it is replaced; the handler below reopens it if the move
    // fails.
    data_file_->Close();
    if (!MoveWorkingFile(packed_name, data_file_name_)) throw FileErrorFor(errno, file_name_);
  } catch (...) {
    RemoveFile(packed_name);
    if (!data_file_->IsOpen()) data_file_->Open(data_file_name_);
    throw;
  }
  // The new offsets take effect only once the packed file is in place.
  size_t next = 0;
  for (int position = 0; position < admin_index_->Count(); ++position)
    admin_index_->Index(position)->Offset = packed.offsets[next++];
  for (int position = 0; position < Count(); ++position) index_->Index(position)->Offset = packed.offsets[next++];
  if (!data_file_->Open(data_file_name_)) throw FileErrorFor(errno, file_name_);
  // The working index file still holds the old offsets, so Save has to write it again.
  dirty_ = true;
  if (noted > 0 && noted < Count()) MoveTo(noted);
  EndProgress();
}

void TQDB::CompressAll() {
  RequireReady();
  if (read_only_) return ReadOnlyCase();
  PassGuard pass(*this);
  // Change compresses according to this setting, which stays on afterwards for later writes.
  compression_ = true;
  BeginUpdate();
  StartProgress(Count(), poCompress);
  std::string body;
  for (int position = 0; position < Count(); ++position) {
    StepProgress(position + 1);
    // The bounds check comes first, because an event in StepProgress may have shortened the index.
    if (position >= Count() || index_->Index(position)->IsCompressed()) continue;
    item_index_ = position;
    key_ = index_->Keys(position);
    Get(body);
    Change(body);
  }
  EndProgress();
  Pack();
  EndUpdate();
}

void TQDB::BeginUpdate() { ++update_count_; }

// Calls nest, and the outermost one fires OnNavigate whether or not the item moved.
void TQDB::EndUpdate() {
  if (update_count_ > 0) --update_count_;
  if (update_count_ == 0) Fire(OnNavigate);
}

// --- Administrative items ---------------------------------------------------------

bool TQDB::HasAdminItem(const std::string& key) const {
  int position = 0;
  return admin_index_->Find(key, position);
}

std::string TQDB::AdminItem(const std::string& key) const {
  int position = 0;
  if (!admin_index_->Find(key, position)) throw EQDBBadKey(QdbMessage(qdb_messages::kBadKey, key));
  return ReadStoredBody(*admin_index_->Index(position));
}

void TQDB::SetAdminItem(const std::string& key, const std::string& body) {
  RequireReady();
  if (read_only_) return ReadOnlyCase();
  if (key.find('\0') != std::string::npos) throw EQDBIndexError(QdbMessage(qdb_messages::kBadKeyCharacter));
  int position = 0;
  const bool exists = admin_index_->Find(key, position);
  const int64_t size = static_cast<int64_t>(body.size());
  // Reuses the old place when the new body fits, by the same rule as Change.
  const int64_t offset =
      (exists && size <= admin_index_->Index(position)->Size) ? admin_index_->Index(position)->Offset : PlaceFor(size);
  WriteBody(offset, body);
  TIndex record{static_cast<int32_t>(offset), static_cast<int32_t>(size), TIndex::kAdministrative};
  if (exists)
    *admin_index_->Index(position) = record;
  else
    admin_index_->AddIndex(key.substr(0, kMaxKeyLength), record);
  MarkChanged();
}

// --- Navigation -------------------------------------------------------------------

bool TQDB::Accepts(const std::string& key) const {
  if (!Filtered()) return true;
  return use_grep_match_ ? GrepFilterMatch(key, filter_, CaseSensitive())
                         : SimpleFilterMatch(key, filter_, CaseSensitive());
}

// The start position itself may be the answer. With no match the result lies just outside the
// index, Count() going forward and -1 going back, which callers test or pass to SetItemIndex.
int TQDB::AcceptedFrom(int position, int direction) const {
  for (; position >= 0 && position < Count(); position += direction)
    if (Accepts(index_->Keys(position))) return position;
  return direction > 0 ? Count() : -1;
}

void TQDB::First() {
  bof_ = true;
  eof_ = false;
  // When no key passes the filter this index equals Count(), so SetItemIndex ends in
  // OutOfBoundsCase, or in NoDataCase for an empty database.
  SetItemIndex(AcceptedFrom(0, 1));
  RefreshStates();
}

void TQDB::Last() {
  bof_ = false;
  eof_ = true;
  SetItemIndex(AcceptedFrom(Count() - 1, -1));
  RefreshStates();
}

void TQDB::Next() {
  bof_ = false;
  eof_ = false;
  int position = AcceptedFrom(item_index_ + 1, 1);
  if (position < Count())
    MoveTo(position);
  else
    eof_ = true;
  RefreshStates();
}

void TQDB::Prev() {
  bof_ = false;
  eof_ = false;
  int position = AcceptedFrom(item_index_ - 1, -1);
  if (position >= 0)
    MoveTo(position);
  else
    bof_ = true;
  RefreshStates();
}

void TQDB::RefreshStates() {
  // Without a filter both flags follow from the position alone: with 3 items, Next from index 1 to
  // 2 sets eof_ at once.
  if (!Filtered()) {
    bof_ = Count() > 0 && item_index_ == 0;
    eof_ = Count() > 0 && item_index_ == Count() - 1;
    return;
  }
  if (!aggressive_update_) return;
  // These searches can test every remaining key, and they set flags without clearing them; Next
  // and Prev clear both beforehand.
  if (AcceptedFrom(item_index_ - 1, -1) < 0) bof_ = true;
  if (AcceptedFrom(item_index_ + 1, 1) >= Count()) eof_ = true;
}

void TQDB::Cancel() {
  editing_ = false;
  inserting_ = false;
}

void TQDB::Edit() { editing_ = true; }

void TQDB::Insert() { inserting_ = true; }

// Ends the editing state without storing anything; bodies are written by Add and Change.
void TQDB::Post() {
  editing_ = false;
  inserting_ = false;
}

}  // namespace tw
