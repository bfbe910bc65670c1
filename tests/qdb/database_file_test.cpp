// Whole database files: protected files byte by byte (verifier, chunked
// keystream), password prompts, removing protection, the ambiguous data
// length, and the atomic replacement of the file on close.
#include "qdb/database_file.h"

#include "qdb/protection.h"
#include "qdb/qdb.h"
#include "qdb_test_support.h"

namespace tw {
namespace {

using testing::Int32Bytes;
using testing::ReadBytes;

class DatabaseFileTest : public testing::TempFolderTest {
 protected:
  // Writes a database holding one item whose body is `body`.
  void WriteOneItem(const std::string& path, const std::string& body, const std::string& password) {
    TQDB db;
    db.SetFileName(path);
    db.Add("k", body);
    db.SetPassword(password);
  }
  static std::string Deciphered(std::string section, uint32_t seed) {
    const size_t chunk = static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(section.size(), 1024), 524288));
    for (size_t at = 0; at < section.size(); at += chunk)
      CipherChunk(seed, reinterpret_cast<uint8_t*>(section.data() + at), std::min(chunk, section.size() - at));
    return section;
  }
};

TEST_F(DatabaseFileTest, ProtectedFileLayoutAndChunking) {
  for (size_t size : {5u, 524288u, 524289u}) {
    SCOPED_TRACE(size);
    std::string path = PathOf("protected" + std::to_string(size) + ".qdb");
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 7);
    WriteOneItem(path, body, "secret");
    std::string bytes = ReadBytes(path);
    ProtectionKey key = DeriveProtectionKey("secret");
    ASSERT_EQ(std::string("QDB\0QPW\0", 8), bytes.substr(0, 8));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.verifier.data()), 20), bytes.substr(8, 20));
    EXPECT_EQ(Int32Bytes(static_cast<int64_t>(size)), bytes.substr(28, 4));
    EXPECT_EQ(body, Deciphered(bytes.substr(32, size), key.seed));
    if (size == 524289) {
      // the last chunk of 1 byte is enciphered with the first value's low byte
      EXPECT_EQ(static_cast<char>(body[524288] ^ ((key.seed * 1664525u + 1013904223u) & 0xFF)), bytes[32 + 524288]);
    }
    size_t index_at = 32 + size;
    EXPECT_EQ(std::string("QIX\0", 4), bytes.substr(index_at, 4));
    std::string index = Deciphered(bytes.substr(index_at + 8), key.seed);
    EXPECT_EQ(Int32Bytes(1) + std::string("k\0", 2) + Int32Bytes(0) + Int32Bytes(static_cast<int64_t>(size)) +
                  Int32Bytes(0),
              index);
  }
}

TEST_F(DatabaseFileTest, PasswordIsAskedCheckedAndForgotten) {
  std::string path = PathOf("ask.qdb");
  WriteOneItem(path, "hidden", "pw");
  std::string before = ReadBytes(path);
  {
    TQDB db;
    int asked = 0;
    db.OnDemandPassword = [&](TQDB&, std::string& password) {
      ++asked;
      password = "wrong";
    };
    try {
      db.SetFileName(path);
      FAIL();
    } catch (const EQDBInvalidPW& error) {
      EXPECT_STREQ("The password you have provided is invalid", error.what());
    }
    EXPECT_EQ(1, asked);
    EXPECT_FALSE(db.Ready());
    EXPECT_EQ(0u, WorkingFileCount());
    db.OnDemandPassword = [](TQDB&, std::string&) {};  // the user cancelled
    EXPECT_THROW(db.SetFileName(path), EQDBInvalidPW);
  }
  EXPECT_EQ(before, ReadBytes(path));
  TQDB db;
  bool asked = false;
  db.OnDemandPassword = [&](TQDB&, std::string&) { asked = true; };
  db.SetPassword("pw");
  db.SetFileName(path);
  EXPECT_FALSE(asked);
  std::string body;
  db.Get(body);
  EXPECT_EQ("hidden", body);
  db.SetFileName("");
  EXPECT_EQ("", db.Password());
}

// The older program keyed a file with the Windows-1252 bytes of its password;
// the user goes on typing the same letters, which arrive here as UTF-8.
TEST_F(DatabaseFileTest, OlderWindows1252PasswordOpensWithTheSameLettersTyped) {
  const std::string older = "K\xE4se";
  std::string path = PathOf("older.qdb");
  WriteOneItem(path, "cheese", older);
  const std::string verifier = ReadBytes(path).substr(8, 20);
  struct Case {
    const char* typed;
    bool opens;
  } cases[] = {
      {"K\xC3\xA4se", true},   // UTF-8, as typed today
      {"K\xE4se", true},        // the stored bytes themselves
      {"Kase", false},          // a different letter
      {"k\xC3\xA4se", false},  // a different case
      {"K\xC3\xA4sE", false},
  };
  int added = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    for (bool prompted : {false, true}) {
      TQDB db;
      db.OnDemandPassword = [&](TQDB&, std::string& password) { password = c.typed; };
      if (!prompted) db.SetPassword(c.typed);
      if (!c.opens) {
        EXPECT_THROW(db.SetFileName(path), EQDBInvalidPW);
        continue;
      }
      db.SetFileName(path);
      std::string body;
      db.Get(body);
      EXPECT_EQ("cheese", body);
      db.Add("k" + std::to_string(++added), "more");
      db.SetFileName("");
      // Written back under the bytes it had, so either form keeps opening it.
      EXPECT_EQ(verifier, ReadBytes(path).substr(8, 20));
    }
  }
}

// A password typed as UTF-8 protects with its UTF-8 bytes; its Windows-1252
// form is no way in.
TEST_F(DatabaseFileTest, Utf8PasswordIsNotOpenedByItsWindows1252Form) {
  std::string path = PathOf("new.qdb");
  WriteOneItem(path, "cheese", "K\xC3\xA4se");
  TQDB db;
  db.SetPassword("K\xE4se");
  EXPECT_THROW(db.SetFileName(path), EQDBInvalidPW);
  db.SetPassword("K\xC3\xA4se");
  db.SetFileName(path);
  EXPECT_TRUE(db.Ready());
}

TEST_F(DatabaseFileTest, ClearingThePasswordWritesAPlainFile) {
  std::string path = PathOf("plain.qdb");
  WriteOneItem(path, "visible", "pw");
  {
    TQDB db;
    db.SetPassword("pw");
    db.SetFileName(path);
    db.SetPassword("");
  }
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(std::string("QDB\0", 4) + Int32Bytes(7) + "visible", bytes.substr(0, 15));
}

TEST_F(DatabaseFileTest, AmbiguousDataLengthIsPaddedSoItNeverReadsAsProtected) {
  std::string path = PathOf("ambiguous.qdb");
  const size_t ambiguous = 0x00575051;
  WriteOneItem(path, std::string(ambiguous, 'a'), "");
  std::string bytes = ReadBytes(path);
  EXPECT_NE(std::string("QPW\0", 4), bytes.substr(4, 4));
  TQDB db;
  db.SetFileName(path);
  std::string body;
  db.Get(body);
  EXPECT_EQ(ambiguous, body.size());
  db.SetSaveOnClose(false);
}

TEST_F(DatabaseFileTest, FailedAssemblyKeepsTheOldFile) {
  std::string path = PathOf("keep.qdb");
  WriteOneItem(path, "old", "");
  std::string before = ReadBytes(path);
  EXPECT_THROW(AssembleDatabaseFile(path, PathOf("missing-data"), PathOf("missing-index"), ""), EQDBFileError);
  EXPECT_EQ(before, ReadBytes(path));
  EXPECT_EQ(0u, WorkingFileCount());
}

}  // namespace
}  // namespace tw
