// TQDB: the keyed database engine that holds one mailbox file. Items are byte
// strings under unique keys of at most 255 characters, kept in key order.
// Opening unpacks the database file into a working data file and a working
// index file beside it (hidden names); all changes go there and into the
// in-memory index, and closing (or Flush) assembles a new database file, which
// is fsynced and renamed over the old one so a crash leaves either the old or
// the new file. The caller works through a current item: find a key or move to
// a position, then Get, Change or Delete it, or Add a new one.
//
// Failures raise the EQDBError family of qdb_errors.h. Events and progress are
// plain callbacks; long passes let the current event loop run at each progress
// step, so callbacks may run in the middle of an operation.
//
// While such a pass runs the database is Busy(): whoever owns it must not
// close or free it from a callback, and PassesRunning() tells whether any
// pass in the process is on the stack.
//
// Threading: one thread only (the user-interface thread); no locks. One TQDB
// per database file; a second TQDB on the same file works on its own copy and
// the last one closed decides the file's content.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qdb/qdb_errors.h"

namespace tw {

class TIndexList;
class TCacheList;
class WorkingDataFile;
struct TIndex;
struct IndexProgress;

// The kinds of long operation reported through ProgressUpdate, in this order.
enum TProgressOrigin { poOpen, poClose, poSave, poPack, poKeyList, poCompress };

class TQDB {
 public:
  using TNotifyEvent = std::function<void(TQDB& sender)>;
  // The handler may set `password`; an empty one means the user cancelled.
  using TPasswordEvent = std::function<void(TQDB& sender, std::string& password)>;
  using TProgressEvent = std::function<void(TQDB& sender, int percent, TProgressOrigin kind)>;

  static constexpr size_t kMaxKeyLength = 255;

  TQDB();
  // Closes the file as assigning an empty FileName does; errors are swallowed.
  virtual ~TQDB();
  TQDB(const TQDB&) = delete;
  TQDB& operator=(const TQDB&) = delete;

  // --- The file -----------------------------------------------------------
  const std::string& FileName() const { return file_name_; }
  // Closes the current file (writing it back) and opens `value`; empty closes.
  // A name without extension gets ".QDB". On failure FileName becomes empty.
  virtual void SetFileName(const std::string& value);
  bool Ready() const { return ready_; }
  // Inside a pass that lets the event loop run (opening, closing, Flush,
  // Save, GetKeyList, Pack, CompressAll), including its callbacks.
  bool Busy() const { return busy_depth_ > 0; }
  // How many such passes, over every database, are on the stack now.
  static int PassesRunning() { return passes_running_; }
  // Writes the database file now, exactly as closing would, and stays open
  // with the working files unchanged. Does nothing when read-only.
  void Flush();

  // --- Published properties -----------------------------------------------
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value);
  bool SaveOnClose() const { return save_on_close_; }
  void SetSaveOnClose(bool value) { save_on_close_ = value; }
  bool ExpandedFileNames() const { return expanded_file_names_; }
  void SetExpandedFileNames(bool value) { expanded_file_names_ = value; }
  bool Compression() const { return compression_; }
  void SetCompression(bool value) { compression_ = value; }
  int CacheSize() const;
  // Empties the cache and sets its limit in bytes.
  void SetCacheSize(int bytes);
  // The cache's hit percentage; writing any value resets its statistics.
  int CacheFrequency() const;
  void SetCacheFrequency(int ignored);
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& pattern);
  bool Filtered() const { return !filter_.empty(); }
  bool UseGrepMatch() const { return use_grep_match_; }
  void SetUseGrepMatch(bool value) { use_grep_match_ = value; }
  bool AggressiveUpdate() const { return aggressive_update_; }
  void SetAggressiveUpdate(bool value) { aggressive_update_ = value; }
  std::string AboutVersion() const { return "2.11"; }
  void SetAboutVersion(const std::string&) {}
  std::string AboutAuthor() const { return "Tidewing QDB engine"; }
  void SetAboutAuthor(const std::string&) {}
  // Takes effect when the database is written back; empty means unprotected.
  const std::string& Password() const { return password_; }
  void SetPassword(const std::string& value);

  // --- The current item and the index -------------------------------------
  int Count() const;
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  const std::string& Key() const { return key_; }
  // The current item's stored flags, as the index holds them (bit 0
  // administrative, bit 1 compressed; other bits mean damage).
  uint32_t ItemFlags() const;
  bool Dirty() const { return dirty_; }
  // Whether ordinary keys compare case-sensitively ("QDBCaseSensitive").
  bool CaseSensitive() const;
  // BOF and EOF of the navigation (EOF is a C macro, hence the names).
  bool IsBOF() const { return bof_; }
  bool IsEOF() const { return eof_; }
  bool Editing() const { return editing_; }
  bool Inserting() const { return inserting_; }

  // Moves to `key` when it exists (firing OnFound); false when it does not.
  bool FindKey(const std::string& key);
  // Fills `body` with the current item's plain body.
  void Get(std::string& body);
  // Adds an item; it becomes current. A key that exists raises EQDBIndexError.
  void Add(const std::string& key, const std::string& body);
  // Replaces the current item's body.
  void Change(const std::string& body);
  // Deletes the current item between BeforeDelete and AfterDelete.
  void Delete();
  // The keys of all ordinary items in key order, filtered when Filtered.
  void GetKeyList(std::vector<std::string>& list);
  // Writes the in-memory index to the working index file.
  void Save();
  // Rewrites the working data file with only the live bodies.
  void Pack();
  // Bytes of the working data file that no item uses any more (bodies
  // deleted or replaced since the last pack), and all its bytes.
  int64_t UnusedDataBytes() const;
  int64_t DataBytes() const;
  // Stores every uncompressed item compressed, then packs.
  void CompressAll();
  void BeginUpdate();
  void EndUpdate();

  // The body of an administrative item; EQDBBadKey when there is none.
  std::string AdminItem(const std::string& key) const;
  bool HasAdminItem(const std::string& key) const;
  // Stores an administrative item (kept uncompressed, written back on close).
  void SetAdminItem(const std::string& key, const std::string& body);

  // --- Navigation and editing states --------------------------------------
  virtual void First();
  virtual void Last();
  virtual void Next();
  virtual void Prev();
  virtual void Refresh() {}
  virtual void Cancel();
  virtual void Edit();
  virtual void Insert();
  virtual void Post();
  // Deletes the current item without the Before/After events.
  virtual void DoDelete();

  // --- Events (called only when assigned) ---------------------------------
  TNotifyEvent OnFileAssigned;
  TNotifyEvent OnAdded;
  TNotifyEvent OnChanged;
  TNotifyEvent OnDeleted;
  TNotifyEvent BeforeDelete;
  TNotifyEvent AfterDelete;
  TNotifyEvent OnFound;
  TNotifyEvent OnNavigate;
  TPasswordEvent OnDemandPassword;
  TProgressEvent ProgressUpdate;
  TNotifyEvent WarnReadOnly;
  TNotifyEvent WarnNoData;
  TNotifyEvent WarnOutOfBounds;

 private:
  // Marks a pass for its lifetime; passes nest.
  class PassGuard {
   public:
    explicit PassGuard(TQDB& database) : database_(database) {
      ++database_.busy_depth_;
      ++passes_running_;
    }
    ~PassGuard() {
      --database_.busy_depth_;
      --passes_running_;
    }
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;

   private:
    TQDB& database_;
  };

  struct Progress {
    int step = 1;
    TProgressOrigin kind = poOpen;
  };

  void Open();
  void Close();
  void ApplyCaseSensitivity();
  void DiscardWorkingFiles();
  void WriteIndexFile(TProgressOrigin kind);
  void RequireReady() const;
  void ReadOnlyCase();
  void NoDataCase();
  void OutOfBoundsCase();
  bool HasCurrentItem();
  void MoveTo(int index);
  void FireNavigate();
  void RefreshStates();
  bool Accepts(const std::string& key) const;
  int AcceptedFrom(int position, int direction) const;
  std::string ReadStoredBody(const TIndex& record) const;
  std::string PlainBody(const TIndex& record) const;
  // The body as stored: `plain` itself, or its compressed form in `compressed`.
  const std::string& StoredBody(const std::string& plain, std::string& compressed) const;
  int64_t PlaceFor(int64_t size) const;
  void WriteBody(int64_t offset, const std::string& stored);
  void WriteOutData();
  void MarkChanged();
  struct PackedFile;
  void CopyLiveBody(const TIndex& record, PackedFile& packed);
  void WritePending(PackedFile& packed);
  void StartProgress(int total, TProgressOrigin kind);
  void StepProgress(int item);
  void EndProgress();
  IndexProgress ProgressFor(TProgressOrigin kind);
  void Fire(const TNotifyEvent& event);

  std::string file_name_;
  bool ready_ = false;
  bool read_only_ = false;
  bool save_on_close_ = true;
  bool expanded_file_names_ = true;
  bool compression_ = false;
  std::string filter_;
  bool use_grep_match_ = false;
  bool aggressive_update_ = false;
  std::string password_;
  int item_index_ = 0;
  std::string key_;
  bool dirty_ = false;
  uint64_t changes_ = 0;  // counts changes, so a long pass can tell it was overtaken
  bool bof_ = false;
  bool eof_ = false;
  bool editing_ = false;
  bool inserting_ = false;
  int update_count_ = 0;
  int busy_depth_ = 0;
  static inline int passes_running_ = 0;
  Progress progress_;
  std::unique_ptr<TIndexList> index_;
  std::unique_ptr<TIndexList> admin_index_;
  std::unique_ptr<TCacheList> cache_;
  std::unique_ptr<WorkingDataFile> data_file_;
  std::string data_file_name_;
  std::string index_file_name_;
};

}  // namespace tw
