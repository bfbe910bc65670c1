// The engine as the rest of the program uses it: opening and closing files,
// the current-item operations, positions, cache, read-only files, progress,
// navigation and filters, Flush, and refusal of damaged files.
#include "qdb/qdb.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>

#include "qdb/compression.h"
#include "qdb_test_support.h"

namespace tw {
namespace {

using testing::DatabaseBytes;
using testing::EntryBytes;
using testing::Int32Bytes;
using testing::ReadBytes;
using testing::WriteBytes;

// Exercises TQDB through its public calls and compares the results with files built or read back
// byte by byte. Most of the tests follow one path: open a file by name, change items through the
// current position, close by destruction or with an empty name, then look at the bytes or open the
// file again. The helpers work on the current item or the visible keys, so a test positions the
// database before it calls Body. Child processes stand in for crashes and a full disk, because
// those need an end without destructors.
class QdbTest : public testing::TempFolderTest {
 protected:
  std::string Body(TQDB& db) {
    std::string body;
    db.Get(body);
    return body;
  }
  void AddAll(TQDB& db, std::initializer_list<const char*> keys) {
    for (const char* key : keys) db.Add(key, std::string("body of ") + key);
  }
  std::vector<std::string> Keys(TQDB& db) {
    std::vector<std::string> keys;
    db.GetKeyList(keys);
    return keys;
  }
  // Returns the permission bits, or 0 if the file cannot be examined, so a missing file never
  // matches an expected mode.
  static unsigned ModeOf(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
  }
  // Expects `action` to raise exactly `E` with `message`.
  template <typename E, typename Action>
  void ExpectError(Action action, const std::string& message) {
    // Only E and classes derived from it are caught; another type leaves the helper and fails the
    // whole test. ADD_FAILURE records a missing exception and lets the test go on.
    try {
      action();
      ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const E& error) {
      EXPECT_EQ(message, error.what());
    }
  }
};

TEST_F(QdbTest, MissingFileIsCreatedEmptyAndClosesToTwentyBytes) {
  std::string path = PathOf("new.qdb");
  {
    TQDB db;
    db.SetFileName(path);
    // An open new file has 8 bytes of data header, 8 of index header and a 5-byte index section:
    // 21. Closing writes a section with just the 4-byte entry count, which makes 20. The explicit
    // lengths are needed because the literals contain zero bytes.
    EXPECT_EQ(std::string("QDB\0\0\0\0\0QIX\0\5\0\0\0\0\0\0\0\0", 21), ReadBytes(path));
    EXPECT_TRUE(db.Ready());
    EXPECT_EQ(0, db.Count());
    EXPECT_EQ("", db.Key());
  }
  EXPECT_EQ(std::string("QDB\0\0\0\0\0QIX\0\4\0\0\0\0\0\0\0", 20), ReadBytes(path));
}

TEST_F(QdbTest, EntriesAreWrittenInDescendingOrder) {
  std::string path = PathOf("order.qdb");
  {
    TQDB db;
    db.SetFileName(path);
    db.Add("a", "1");
    db.Add("c", "3");
    db.Add("b", "2");
  }
  // Bodies lie in the order they were added, so the data is "132" and b has offset 2, while the
  // entries run from c down to a.
  std::string index = Int32Bytes(3) + EntryBytes("c", 1, 1, 0) + EntryBytes("b", 2, 1, 0) + EntryBytes("a", 0, 1, 0);
  EXPECT_EQ(DatabaseBytes("132", index), ReadBytes(path));
}

TEST_F(QdbTest, LongestAndEmptyKeysRoundTrip) {
  std::string path = PathOf("keys.qdb");
  std::string longest(255, 'k');
  {
    TQDB db;
    db.SetFileName(path);
    db.Add(longest, "long");
    db.Add("", "empty");
  }
  // 4 count + (256 + 12) + (1 + 12)
  EXPECT_EQ(4u + 268u + 13u, ReadBytes(path).size() - 8 - 9 - 8);
  TQDB db;
  db.SetFileName(path);
  ASSERT_TRUE(db.FindKey(longest));
  EXPECT_EQ("long", Body(db));
  ASSERT_TRUE(db.FindKey(""));
  EXPECT_EQ("empty", Body(db));
}

TEST_F(QdbTest, FileNameWithoutExtensionGetsQdbAndReassigningIsANoOp) {
  TQDB db;
  int assigned = 0;
  db.OnFileAssigned = [&](TQDB&) { ++assigned; };
  db.SetFileName(PathOf("box"));
  EXPECT_EQ(PathOf("box.QDB"), db.FileName());
  EXPECT_TRUE(FileExists(PathOf("box.QDB")));
  // This is the full name already in use, so nothing is reopened and the count stays at 1.
  db.SetFileName(PathOf("box.QDB"));
  EXPECT_EQ(1, assigned);
  db.SetFileName(PathOf("box"));  // compared before the extension is added: reopens
  EXPECT_EQ(2, assigned);
  db.SetFileName("");
  EXPECT_FALSE(db.Ready());
  EXPECT_EQ("", db.FileName());
}

TEST_F(QdbTest, AddPositionsFindKeyAndDuplicates) {
  TQDB db;
  db.SetFileName(PathOf("positions.qdb"));
  std::vector<int> positions;
  db.OnNavigate = [&](TQDB& sender) { positions.push_back(sender.ItemIndex()); };
  AddAll(db, {"a", "c", "b"});
  // c goes to position 1 after a; b is then inserted at 1 as well and pushes c to 2.
  EXPECT_EQ((std::vector<int>{0, 1, 1}), positions);
  EXPECT_EQ(1, db.ItemIndex());
  EXPECT_EQ("b", db.Key());
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Keys(db));
  EXPECT_TRUE(db.FindKey("A"));
  EXPECT_EQ(0, db.ItemIndex());
  EXPECT_FALSE(db.FindKey("zz"));
  // The string list raises EQDBListError with this text, but a caller of TQDB gets EQDBIndexError
  // and has to catch that.
  ExpectError<EQDBIndexError>([&] { db.Add("A", "x"); }, "Duplicate keys are not allowed");
  EXPECT_EQ(3, db.Count());
}

TEST_F(QdbTest, DeletePositions) {
  TQDB db;
  db.SetFileName(PathOf("delete.qdb"));
  AddAll(db, {"a", "b", "c"});
  db.SetItemIndex(0);
  int before = 0, after = 0;
  db.BeforeDelete = [&](TQDB&) { ++before; };
  db.AfterDelete = [&](TQDB&) { ++after; };
  db.Delete();
  EXPECT_EQ(0, db.ItemIndex());
  // Deleting at position 0 leaves the index at 0 but the key empty, so Key does not yet show the
  // item that moved up.
  EXPECT_EQ("", db.Key());
  EXPECT_EQ(2, db.Count());
  EXPECT_EQ("body of b", Body(db));  // position 0 now denotes the former second item
  db.Add("d", "body of d");
  // The list is now b, c, d. Deleting d at position 2 steps back to 1, and there Key does name the
  // item, c.
  db.SetItemIndex(2);
  db.Delete();
  EXPECT_EQ(1, db.ItemIndex());
  EXPECT_EQ("c", db.Key());
  EXPECT_EQ(2, before);
  EXPECT_EQ(2, after);
}

TEST_F(QdbTest, ChangeKeepsOffsetWhenNotLongerAndAppendsWhenLonger) {
  std::string path = PathOf("change.qdb");
  {
    TQDB db;
    db.SetFileName(path);
    db.Add("a", "12345");
    db.Add("b", "xy");
    db.FindKey("a");
    db.Change("abc");  // fits: same slot, old tail stays
    db.FindKey("b");
    db.Change("longer");  // moves to the end
  }
  // a shrinks from 5 to 3 bytes at offset 0 and leaves "45" behind. b no longer fits its 2 bytes
  // at offset 5, so it moves to 7, the old end of the data, and "xy" stays as a gap.
  std::string index = Int32Bytes(2) + EntryBytes("b", 7, 6, 0) + EntryBytes("a", 0, 3, 0);
  EXPECT_EQ(DatabaseBytes("abc45xylonger", index), ReadBytes(path));
  TQDB db;
  db.SetFileName(path);
  db.FindKey("a");
  EXPECT_EQ("abc", Body(db));
  // Packing moves bodies, so b has to be found again through its updated offset.
  db.Pack();
  db.FindKey("b");
  EXPECT_EQ("longer", Body(db));
}

TEST_F(QdbTest, GetIsServedFromTheCacheUntilCacheSizeIsWritten) {
  TQDB db;
  db.SetFileName(PathOf("cache.qdb"));
  db.Add("a", "cached body");
  EXPECT_EQ("cached body", Body(db));
  EXPECT_EQ(50, db.CacheFrequency());  // one put, one hit
  // Setting the size discards the cached bodies and the hit statistics. Other tests use the same
  // call to force a read from the working file.
  db.SetCacheSize(65536);
  EXPECT_EQ("cached body", Body(db));
  EXPECT_EQ(0, db.CacheFrequency());  // read from the working file, then cached
}

TEST_F(QdbTest, EmptyAndOutOfBoundsPositions) {
  TQDB db;
  db.SetFileName(PathOf("bounds.qdb"));
  ExpectError<EQDBNoData>([&] { db.SetItemIndex(0); }, "File " + PathOf("bounds.qdb") + " is empty");
  AddAll(db, {"a", "b", "c"});
  ExpectError<EQDBOutOfBounds>([&] { db.SetItemIndex(3); }, "The list index is out of bounds");
  int warned = 0;
  // With a handler set, a bad position calls it instead of raising, and the current position stays
  // at 2, where adding c had left it.
  db.WarnOutOfBounds = [&](TQDB&) { ++warned; };
  db.SetItemIndex(-1);
  EXPECT_EQ(1, warned);
  EXPECT_EQ(2, db.ItemIndex());
}

TEST_F(QdbTest, OperationsWithoutAFileRaise) {
  TQDB db;
  std::string body;
  ExpectError<EQDBNoFile>([&] { db.Get(body); }, "Illegal operation - no file assigned");
  ExpectError<EQDBNoFile>([&] { db.Add("a", ""); }, "Illegal operation - no file assigned");
  ExpectError<EQDBNoFile>([&] { db.Pack(); }, "Illegal operation - no file assigned");
  // A lookup without a file simply finds nothing, unlike the operations above, which raise.
  EXPECT_FALSE(db.FindKey("a"));
}

TEST_F(QdbTest, ReadOnlyFileRefusesChangesAndIsNeverRewritten) {
  std::string path = PathOf("readonly.qdb");
  {
    TQDB db;
    db.SetFileName(path);
    db.Add("a", "1");
  }
  std::string before = ReadBytes(path);
  ASSERT_EQ(0, ::chmod(path.c_str(), 0444));
  {
    TQDB db;
    db.SetFileName(path);
    EXPECT_TRUE(db.ReadOnly());
    ExpectError<EQDBReadOnly>([&] { db.Add("b", "2"); }, path + " is marked as read-only");
    int warned = 0;
    // The handler replaces the exception here too: Change returns normally but alters nothing, as
    // the next Body shows.
    db.WarnReadOnly = [&](TQDB&) { ++warned; };
    db.Change("changed");
    EXPECT_EQ(1, warned);
    EXPECT_EQ("1", Body(db));
  }
  EXPECT_EQ(before, ReadBytes(path));
}

TEST_F(QdbTest, ProgressStepsWithTwentyFiveItems) {
  TQDB db;
  db.SetFileName(PathOf("progress.qdb"));
  // Starting at 100 keeps all the numbers at three digits.
  for (int i = 0; i < 25; ++i) db.Add("key" + std::to_string(100 + i), "x");
  std::vector<int> percents;
  db.ProgressUpdate = [&](TQDB&, int percent, TProgressOrigin kind) {
    EXPECT_EQ(poKeyList, kind);
    percents.push_back(percent);
  };
  Keys(db);
  // Closing reports progress as well, and percents is destroyed before db, so the handler has to
  // be removed first.
  db.ProgressUpdate = nullptr;
  EXPECT_EQ((std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 0}), percents);
}

TEST_F(QdbTest, CompressAllStoresCompressedAndPacks) {
  std::string path = PathOf("compress.qdb");
  std::string text(5000, 'q');
  {
    TQDB db;
    db.SetFileName(path);
    db.Add("a", text);
    db.Add("b", "abc");
    db.CompressAll();
    EXPECT_TRUE(db.Compression());
  }
  std::string bytes = ReadBytes(path);
  // the 5000 equal bytes code to one run item; "abc" cannot shrink
  std::string a = CompressBody(text);
  // The compressed form of "abc" takes 6 bytes, more than the 3 it started with, yet it is stored
  // that way and flagged 2 like the other entry.
  std::string b = CompressBody("abc");
  std::string index = Int32Bytes(2) + EntryBytes("b", static_cast<int32_t>(a.size()), 6, 2) +
                      EntryBytes("a", 0, static_cast<int32_t>(a.size()), 2);
  EXPECT_EQ(DatabaseBytes(a + b, index), bytes);
  std::vector<TProgressOrigin> kinds;  // outlives the database, which reports on closing
  TQDB db;
  db.SetFileName(path);
  db.FindKey("a");
  EXPECT_EQ(text, Body(db));
  db.ProgressUpdate = [&](TQDB&, int, TProgressOrigin kind) { kinds.push_back(kind); };
  db.CompressAll();  // all compressed already: only packs
  // Even with nothing left to compress, the pass ends in a pack, so the last report is of that
  // kind.
  EXPECT_EQ(poPack, kinds.back());
}

TEST_F(QdbTest, FlushWritesTheFileAndStaysOpen) {
  std::string path = PathOf("flush.qdb");
  TQDB db;
  db.SetFileName(path);
  db.Add("a", "first");
  db.Flush();
  {
    TQDB other;
    other.SetFileName(path);
    ASSERT_EQ(1, other.Count());
    // No position was set in this instance: after opening, Get reads the first item.
    EXPECT_EQ("first", Body(other));
    // db still has the file open and will write it later, so this second instance must not write
    // its own view back on closing.
    other.SetSaveOnClose(false);
  }
  // Flush must leave the working files usable, so that later adds and reads go on as before.
  db.Add("b", "second");
  EXPECT_EQ("second", Body(db));
  db.SetFileName("");
  TQDB reopened;
  reopened.SetFileName(path);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Keys(reopened));
}

TEST_F(QdbTest, FailedWriteBackKeepsTheDatabaseOpenAndTheSessionsChanges) {
  std::string path = PathOf("stuck.qdb");
  TQDB db;
  db.SetFileName(path);
  db.Add("a", "kept");
  // A folder in the file's place makes the final rename fail.
  ASSERT_TRUE(RemoveFile(path));
  ASSERT_TRUE(CreateDirectory(path));
  EXPECT_THROW(db.SetFileName(""), EQDBFileError);
  EXPECT_TRUE(db.Ready());
  EXPECT_EQ(path, db.FileName());
  EXPECT_EQ("kept", Body(db));
  // Once the folder is gone the same close succeeds, and the item comes from the session that
  // survived the failed attempt.
  ASSERT_TRUE(RemoveDirectory(path));
  db.SetFileName("");
  TQDB reopened;
  reopened.SetFileName(path);
  EXPECT_EQ("kept", Body(reopened));
}

// Callbacks of every pass that runs the event loop see the database busy, so
// its owner can tell that it must not close or free it now; afterwards not.
TEST_F(QdbTest, EveryPassThatRunsTheEventLoopIsBusyForItsCallbacksOnly) {
  std::string path = PathOf("busy.qdb");
  {
    TQDB seed;
    seed.SetFileName(path);
    for (int i = 0; i < 5; ++i) seed.Add("key" + std::to_string(i), "body");
  }
  struct Pass {
    const char* name;
    std::function<void(TQDB&)> run;
  };
  // The passes share one database and depend on this order: opening comes first and closing last,
  // with the others working on the open file between them.
  const std::vector<Pass> passes = {
      {"open", [&](TQDB& db) { db.SetFileName(path); }},
      {"save", [](TQDB& db) { db.Add("more", "x"); db.Save(); }},
      {"flush", [](TQDB& db) { db.Flush(); }},
      {"key list", [](TQDB& db) { std::vector<std::string> keys; db.GetKeyList(keys); }},
      {"pack", [](TQDB& db) { db.Pack(); }},
      {"compress", [](TQDB& db) { db.CompressAll(); }},
      {"close", [](TQDB& db) { db.SetFileName(""); }},
  };
  int calls = 0;
  int busy_calls = 0;
  TQDB db;
  db.ProgressUpdate = [&](TQDB& sender, int, TProgressOrigin) {
    ++calls;
    // Both the instance's own flag and the count shared by all instances have to show the pass.
    if (sender.Busy() && TQDB::PassesRunning() > 0) ++busy_calls;
  };
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.name);
    calls = busy_calls = 0;
    pass.run(db);
    // Without this check, a pass that made no callbacks would satisfy the comparison below with 0
    // equal to 0.
    EXPECT_GT(calls, 0);
    EXPECT_EQ(calls, busy_calls);
    EXPECT_FALSE(db.Busy());
    EXPECT_EQ(0, TQDB::PassesRunning());
  }
  db.ProgressUpdate = nullptr;
}

TEST_F(QdbTest, ItemsAddedByACallbackDuringPackAreKept) {
  TQDB db;
  db.SetFileName(PathOf("reentrant.qdb"));
  for (int i = 0; i < 30; ++i) db.Add("key" + std::to_string(100 + i), std::string(100, static_cast<char>('a' + i % 26)));
  bool added = false;
  db.ProgressUpdate = [&](TQDB& sender, int, TProgressOrigin kind) {
    // Pack reports more than once, and a second Add of the same key would raise, so only the first
    // report adds the item.
    if (kind != poPack || added) return;
    added = true;
    sender.Add("early", "added while packing");  // sorts before the items already copied
  };
  db.Pack();
  db.ProgressUpdate = nullptr;
  db.SetCacheSize(65536);  // read from the working data file, not the cache
  ASSERT_TRUE(db.FindKey("early"));
  EXPECT_EQ("added while packing", Body(db));
  ASSERT_TRUE(db.FindKey("key129"));
  // key129 was added with i = 29, and 29 % 26 = 3 gives the letter d. A body copied to the wrong
  // offset would show another letter.
  EXPECT_EQ(std::string(100, 'd'), Body(db));
}

TEST_F(QdbTest, FlushedItemsSurviveAProcessThatDiesWithoutClosing) {
  std::string path = PathOf("crash.qdb");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must end inside this block; otherwise it would carry on with the parent's half of
  // the test and with the test runner.
  if (child == 0) {
    TQDB db;
    db.SetFileName(path);
    db.Add("fetched", "mail the server will delete");
    db.Flush();
    db.Add("unflushed", "lost with the process");
    ::_exit(0);  // no close, no destructors: as if the process had crashed
  }
  int status = 0;
  // The parent waits for the child's end, so the file is opened only after the flush and the
  // abrupt exit.
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  TQDB db;
  db.SetFileName(path);
  EXPECT_EQ((std::vector<std::string>{"fetched"}), Keys(db));
  EXPECT_EQ("mail the server will delete", Body(db));
}

TEST_F(QdbTest, WorkingFilesLiveOnlyWhileOpenAndSaveWritesTheIndex) {
  TQDB db;
  db.SetFileName(PathOf("working.qdb"));
  // Beside the database under hidden names, none in the temporary folder.
  std::vector<std::string> names = WorkingFiles();
  ASSERT_EQ(2u, names.size());
  EXPECT_EQ(0u, names[0].find(".QDB"));
  // The data file and the index file share the rest of their name after the 4-character prefix,
  // which is how a pair can be recognised. In name order .QDB comes before .QIX.
  EXPECT_EQ(".QIX" + names[0].substr(4), names[1]);
  EXPECT_EQ(2u, WorkingFileCount());
  db.Add("a", "1");
  EXPECT_TRUE(db.Dirty());
  // Save writes the index to the working index file and clears the dirty state; the entry is
  // checked there, not in the database file.
  db.Save();
  EXPECT_FALSE(db.Dirty());
  EXPECT_EQ(Int32Bytes(1) + EntryBytes("a", 0, 1, 0), ReadBytes(folder_ + names[1]));
  db.SetFileName("");
  EXPECT_EQ(0u, WorkingFileCount());
}

TEST_F(QdbTest, UpdateCounterHoldsBackNavigateEvents) {
  TQDB db;
  db.SetFileName(PathOf("update.qdb"));
  int navigated = 0;
  db.OnNavigate = [&](TQDB&) { ++navigated; };
  db.BeginUpdate();
  AddAll(db, {"a", "b", "c"});
  db.SetItemIndex(0);
  EXPECT_EQ(0, navigated);
  // The three adds and the move to position 0 are reported as a single event once the counter is
  // released.
  db.EndUpdate();
  EXPECT_EQ(1, navigated);
  db.OnNavigate = nullptr;
}

TEST_F(QdbTest, NavigationAndStates) {
  TQDB db;
  db.SetFileName(PathOf("navigate.qdb"));
  AddAll(db, {"a", "b", "c"});
  db.First();
  EXPECT_TRUE(db.IsBOF());
  EXPECT_EQ("a", db.Key());
  db.Next();
  db.Next();
  EXPECT_EQ("c", db.Key());
  // The end state is already true on the last item, not only after moving past it, and a further
  // Next stays there without raising.
  EXPECT_TRUE(db.IsEOF());
  db.Next();
  EXPECT_TRUE(db.IsEOF());
  EXPECT_EQ("c", db.Key());
  db.Last();
  db.Prev();
  EXPECT_EQ("b", db.Key());
  EXPECT_FALSE(db.IsBOF());
}

TEST_F(QdbTest, FilterLimitsKeyListAndNavigation) {
  TQDB db;
  db.SetFileName(PathOf("filter.qdb"));
  AddAll(db, {"apple", "apricot", "banana", "grape"});
  db.SetFilter("ap>");
  EXPECT_TRUE(db.Filtered());
  EXPECT_EQ((std::vector<std::string>{"apple", "apricot"}), Keys(db));
  // Last goes to the last key that passes the filter, not to grape at the end of the full list.
  db.Last();
  EXPECT_EQ("apricot", db.Key());
  db.SetFilter("<ap");
  db.SetUseGrepMatch(true);
  // In grep mode the filter is a pattern, and ^ ties it to the start of the key.
  db.SetFilter("^gr");
  EXPECT_EQ((std::vector<std::string>{"grape"}), Keys(db));
  db.SetFilter("zz");
  db.SetUseGrepMatch(false);
  // With no key passing the filter there is no first item, and moving there raises instead of
  // doing nothing.
  ExpectError<EQDBOutOfBounds>([&] { db.First(); }, "The list index is out of bounds");
}

TEST_F(QdbTest, CaseSensitiveAdministrativeItem) {
  std::string path = PathOf("case.qdb");
  // The data is one byte of value 1 for the administrative item, then u for A and a for a. That
  // value makes the database case sensitive, so a and A are two items, and the entry flagged 1 is
  // left out of Count.
  std::string index = Int32Bytes(3) + EntryBytes("QDBCaseSensitive", 0, 1, 1) + EntryBytes("a", 2, 1, 0) +
                      EntryBytes("A", 1, 1, 0);
  WriteBytes(path, DatabaseBytes(std::string("\x01ua", 3), index));
  TQDB db;
  db.SetFileName(path);
  EXPECT_TRUE(db.CaseSensitive());
  EXPECT_EQ(2, db.Count());
  ASSERT_TRUE(db.FindKey("a"));
  EXPECT_EQ("a", Body(db));
  EXPECT_EQ(std::string("\x01", 1), db.AdminItem("QDBCaseSensitive"));
  ExpectError<EQDBBadKey>([&] { db.AdminItem("missing"); }, "The key 'missing' does not exist");
  db.Add("b", "b");
  db.SetFileName("");
  // administrative entries come first and are written back untouched
  std::string bytes = ReadBytes(path);
  // The new body goes after the 3 existing data bytes, so b gets offset 3, and its entry follows
  // the administrative one directly.
  EXPECT_NE(std::string::npos, bytes.find(EntryBytes("QDBCaseSensitive", 0, 1, 1) + EntryBytes("b", 3, 1, 0)));
}

// Flags with bits the format does not define are damage: the item stays an
// ordinary, readable item (even with the administrative bit among them)
// instead of disappearing, and its flags are written back as they were.
TEST_F(QdbTest, UndefinedFlagBitsKeepTheItemVisibleAndReadable) {
  std::string path = PathOf("flags.qdb");
  // The administrative value is a zero byte this time, which leaves the database case insensitive.
  // The flags of b, 0x05, are 4 + 1 and so include the administrative bit, yet b must still be
  // listed.
  std::string index = Int32Bytes(4) + EntryBytes("QDBCaseSensitive", 0, 1, 1) + EntryBytes("c", 3, 1, 0x10) +
                      EntryBytes("b", 2, 1, 0x05) + EntryBytes("a", 1, 1, 0);
  WriteBytes(path, DatabaseBytes(std::string("\0abc", 4), index));
  {
    TQDB db;
    db.SetFileName(path);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Keys(db));
    EXPECT_FALSE(db.CaseSensitive());
    ASSERT_TRUE(db.FindKey("b"));
    EXPECT_EQ("b", Body(db));
    EXPECT_EQ(0x05u, db.ItemFlags());
    ASSERT_TRUE(db.FindKey("c"));
    EXPECT_EQ("c", Body(db));
    EXPECT_EQ(0x10u, db.ItemFlags());
    db.Add("d", "d");
  }
  std::string bytes = ReadBytes(path);
  // The entry of d now stands before that of c, so the search is for the unchanged neighbours c
  // and b rather than for the whole index.
  EXPECT_NE(std::string::npos, bytes.find(EntryBytes("c", 3, 1, 0x10) + EntryBytes("b", 2, 1, 0x05)));
}

TEST_F(QdbTest, DamagedFilesFailWithTheEngineErrorAndLeaveNothingBehind) {
  // Correct for the data "abc", so the case that uses it is wrong only in the stated section
  // length.
  const std::string good_index = Int32Bytes(1) + EntryBytes("a", 0, 3, 0);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"not a database", "hello world"},
      {"truncated tag", std::string("QD", 2)},
      {"missing index tag", std::string("QDB\0", 4) + Int32Bytes(3) + "abcXXXX" + Int32Bytes(4) + Int32Bytes(0)},
      {"data length past the end", std::string("QDB\0", 4) + Int32Bytes(1000000) + "abc"},
      {"negative data length", std::string("QDB\0", 4) + Int32Bytes(-5) + "abc"},
      {"index length past the end", std::string("QDB\0", 4) + Int32Bytes(3) + "abc" + "QIX" + '\0' +
                                        Int32Bytes(2000000000) + good_index},
      {"index ends before N entries", DatabaseBytes("abc", Int32Bytes(5) + EntryBytes("a", 0, 3, 0))},
      {"key without its zero byte", DatabaseBytes("abc", Int32Bytes(1) + std::string(3000, 'k'))},
      {"empty index section", DatabaseBytes("abc", "")},
      {"truncated protection block", std::string("QDB\0QPW\0abc", 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = PathOf("damaged.qdb");
    WriteBytes(path, c.bytes);
    TQDB db;
    ExpectError<EQDBFileError>([&] { db.SetFileName(path); }, "The file " + path + " is not a valid QDB file");
    EXPECT_FALSE(db.Ready());
    EXPECT_EQ("", db.FileName());
    // A refused file must keep its bytes, and the working files of the failed opening must be
    // gone.
    EXPECT_EQ(c.bytes, ReadBytes(path));
    EXPECT_EQ(0u, WorkingFileCount());
  }
}

TEST_F(QdbTest, DamagedBodiesFailOnGetOnly) {
  struct Case {
    const char* name;
    std::string data;
    std::string index;
  } cases[] = {
      {"body past the end", "abc", EntryBytes("a", 1, 10, 0)},
      {"negative offset", "abc", EntryBytes("a", -1, 2, 0)},
      {"block length past the body", std::string("\x20\x00\x40", 3), EntryBytes("a", 0, 3, 2)},
      {"copy before the start", std::string("\x05\x00\x40\x80\x00\x10\x00", 7), EntryBytes("a", 0, 7, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = PathOf("body.qdb");
    WriteBytes(path, DatabaseBytes(c.data, Int32Bytes(1) + c.index));
    TQDB db;
    db.SetFileName(path);
    std::string body;
    // Opening checks the structure but not the bodies, so SetFileName succeeds and the first Get
    // raises. The text is the same as for a damaged file, but the type is EQDBIndexError.
    ExpectError<EQDBIndexError>([&] { db.Get(body); }, "The file " + path + " is not a valid QDB file");
    db.SetSaveOnClose(false);
  }
}

TEST_F(QdbTest, KeysWithAZeroByteAreRefused) {
  TQDB db;
  db.SetFileName(PathOf("zero.qdb"));
  // A stored key ends at its first zero byte, so this one would be read back as "a" and throw off
  // the fields after it. The length 3 is needed to get the zero byte into the string at all.
  ExpectError<EQDBIndexError>([&] { db.Add(std::string("a\0b", 3), "x"); }, "Keys cannot contain a zero byte");
  EXPECT_EQ(0, db.Count());
}

TEST_F(QdbTest, MissingFolderReportsTheDrive) {
  TQDB db;
  ExpectError<EQDBFileError>([&] { db.SetFileName(PathOf("no/such/folder/box.qdb")); },
                             "The drive you are trying to access is not ready");
}

TEST_F(QdbTest, AFolderInTheFilesPlaceIsNamedAsAFolder) {
  std::string path = PathOf("Inbox.twm");
  ASSERT_TRUE(CreateDirectory(path));
  TQDB db;
  ExpectError<EQDBFileError>([&] { db.SetFileName(path); }, path + " is a folder, not a database file");
  EXPECT_FALSE(db.Ready());
  EXPECT_EQ(0u, WorkingFileCount());
  // The refusal must leave the user's folder in place as well as open nothing.
  EXPECT_TRUE(DirectoryExists(path));
}

// A RAM-backed temporary folder on another file system than the mailbox is
// the common desktop case that used to turn closing into a copy.
TEST_F(QdbTest, ClosingWithTheTemporaryFolderOnTmpfsIsARenameThatKeepsTheMode) {
  struct stat mailbox_fs, shm_fs;
  // On a single file system a rename would work from either place, and the test would prove
  // nothing.
  if (::stat(folder_.c_str(), &mailbox_fs) != 0 || ::stat("/dev/shm", &shm_fs) != 0 ||
      mailbox_fs.st_dev == shm_fs.st_dev)
    GTEST_SKIP() << "needs /dev/shm on another file system than " << folder_;
  // Creating a file reserves an unused name, which is then freed and taken by a folder.
  std::string tmpfs = MakeTempFile("tidewing-tmpfs-", "/dev/shm");
  ASSERT_FALSE(tmpfs.empty());
  ASSERT_TRUE(RemoveFile(tmpfs));
  ASSERT_TRUE(CreateDirectory(tmpfs));
  ::setenv("TMPDIR", tmpfs.c_str(), 1);
  struct Case {
    const char* name;
    unsigned mode_before;  // 0: the mailbox is new
    unsigned mode_after;
  } cases[] = {{"new mailbox", 0, 0600}, {"private mailbox", 0600, 0600}, {"group-readable mailbox", 0640, 0640}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = PathOf("mode.twm");
    // Each case starts without the file; on the first pass there is none, and the result is
    // ignored.
    RemoveFile(path);
    if (c.mode_before != 0) {
      TQDB seed;
      seed.SetFileName(path);
      seed.Add("seed", "x");
      // Closing puts a new file in place, so the mode is set only afterwards.
      seed.SetFileName("");
      ASSERT_EQ(0, ::chmod(path.c_str(), c.mode_before));
    }
    TQDB db;
    db.SetFileName(path);
    db.Add("a", std::string(200000, 'a'));
    db.Flush();
    db.Add("b", "b");
    // Looked at while the database is open and has been flushed, since working files in the
    // temporary folder would be visible only now.
    EXPECT_TRUE(ListDirectory(tmpfs).empty());
    db.SetFileName("");
    // The rename brings in a different file, so an existing mailbox's mode has to be carried over
    // to it, while a new one gets 0600.
    EXPECT_EQ(c.mode_after, ModeOf(path));
    EXPECT_TRUE(ListDirectory(tmpfs).empty());
    EXPECT_EQ(0u, WorkingFileCount());
  }
  // This folder lies outside folder_, so TearDown would not remove it.
  RemoveTree(tmpfs);
}

// A full disk, made by a file-size limit in a child process: the failed
// write-back leaves the database open with its own two working files and
// nothing more (no half-written copy), the file keeps its content, and those
// leftovers do not stop anyone from reading it.
TEST_F(QdbTest, AWriteBackThatRunsOutOfSpaceLeavesOnlyTheOpenDatabasesWorkingFiles) {
  std::string path = PathOf("full.twm");
  {
    TQDB seed;
    seed.SetFileName(path);
    for (int i = 0; i < 20; ++i) seed.Add("item" + std::to_string(i), std::string(10000, static_cast<char>('a' + i)));
  }
  const std::string before = ReadBytes(path);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Writing past the file-size limit sends SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error that the engine can report.
    std::signal(SIGXFSZ, SIG_IGN);
    TQDB db;
    db.SetFileName(path);
    db.Add("new", std::string(1000, 'n'));
    db.SetCacheSize(65536);
    std::string body;
    db.Get(body);  // read back from the working data file, so it is written out
    db.Save();
    // Room for the working files as they are, not for a whole second copy.
    int64_t largest = 0;
    // A whole copy holds the data and the index together. The 21 entries and their count take 390
    // bytes and the two headers 16, so 100 bytes above the larger working file are not enough.
    for (const std::string& name : WorkingFiles()) largest = std::max(largest, FileSize(folder_ + name));
    struct rlimit limit = {static_cast<rlim_t>(largest + 100), static_cast<rlim_t>(largest + 100)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Both the flush and the close must fail, and the database must still be open, for the child
    // to exit with 0.
    int failures = 0;
    try {
      db.Flush();
    } catch (const EQDBFileError&) {
      ++failures;
    }
    try {
      db.SetFileName("");
    } catch (const EQDBFileError&) {
      ++failures;
    }
    ::_exit(failures == 2 && db.Ready() ? 0 : 1);  // as if it crashed now
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  // The exit status means something only if the child ended by itself and was not killed by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status)) << "both write-backs should have failed";
  EXPECT_EQ(before, ReadBytes(path));
  std::vector<std::string> left = WorkingFiles();
  ASSERT_EQ(2u, left.size());
  EXPECT_EQ(0u, left[0].find(".QDB"));
  EXPECT_EQ(".QIX" + left[0].substr(4), left[1]);
  EXPECT_TRUE(ListDirectory(work_folder_).empty());
  TQDB reader;
  reader.SetFileName(path);
  EXPECT_EQ(20, reader.Count());
  reader.Add("later", "written");
  reader.SetFileName("");
  // The reader removes its own working files on closing but leaves the pair of the dead process
  // alone.
  EXPECT_EQ(left, WorkingFiles());  // removed at the next start, not here
  TQDB reopened;
  reopened.SetFileName(path);
  // The 20 original items plus "later"; the child's "new" never reached the file.
  EXPECT_EQ(21, reopened.Count());
}

}  // namespace
}  // namespace tw
