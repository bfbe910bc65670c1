// TBFStream and TTempBFStream: buffer sizing, keys and integers across
// buffer refills, the end of data, and replacing the target on close.
#include "qdb/bf_stream.h"

#include "qdb/qdb_errors.h"
#include "qdb_test_support.h"

namespace tw {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

class BfStreamTest : public testing::TempFolderTest {};

TEST_F(BfStreamTest, BufferRequestsAreClamped) {
  std::string path = PathOf("f");
  WriteBytes(path, "");
  // A request of 10 is raised to 1024 and one of 16,777,216 is cut to 524288. The -1 further down
  // takes the size from the file, so 5000 bytes give a buffer of 5000.
  EXPECT_EQ(1024u, TBFStream(path, TBFStream::Mode::kOpenReadWrite, 10, path).BufferCapacity());
  EXPECT_EQ(524288u, TBFStream(path, TBFStream::Mode::kOpenReadWrite, 1 << 24, path).BufferCapacity());
  WriteBytes(path, std::string(5000, 'x'));
  EXPECT_EQ(5000u, TBFStream(path, TBFStream::Mode::kOpenReadWrite, -1, path).BufferCapacity());
}

TEST_F(BfStreamTest, KeysAndIntegersSurviveBufferBoundaries) {
  std::string path = PathOf("fields");
  {
    // A record takes 17 to 19 bytes: "key number 0" is 12 characters, plus a zero byte and a
    // 4-byte integer. The 500 records come to about nine buffers of 1024, so some fields straddle
    // a refill. The block destroys the writer before the reader opens the same path.
    TBFStream out(path, TBFStream::Mode::kCreate, 1024, path);
    for (int i = 0; i < 500; ++i) {
      out.WriteKey("key number " + std::to_string(i));
      out.WriteInteger(i * 1000 - 7);
    }
  }
  TBFStream in(path, TBFStream::Mode::kOpenReadWrite, 1024, path);
  for (int i = 0; i < 500; ++i) {
    std::string key;
    int32_t value = 0;
    ASSERT_TRUE(in.ReadKey(key));
    ASSERT_TRUE(in.ReadInteger(value));
    EXPECT_EQ("key number " + std::to_string(i), key);
    EXPECT_EQ(i * 1000 - 7, value);
  }
  std::string key;
  int32_t value = 0;
  // At the end of the data both reads report false instead of throwing.
  EXPECT_FALSE(in.ReadKey(key));
  EXPECT_FALSE(in.ReadInteger(value));
}

TEST_F(BfStreamTest, AKeyLongerThanTheBufferEndsTheData) {
  std::string path = PathOf("long");
  // The terminating zero sits at offset 3000, beyond a buffer of 1024, so the key is refused
  // although the file holds it whole.
  WriteBytes(path, std::string(3000, 'k') + std::string(1, '\0'));
  TBFStream in(path, TBFStream::Mode::kOpenReadWrite, 1024, path);
  std::string key;
  EXPECT_FALSE(in.ReadKey(key));
}

TEST_F(BfStreamTest, TempStreamReplacesItsTargetOnlyWhenClosed) {
  std::string target = PathOf("target");
  WriteBytes(target, "old");
  {
    // This stream is destroyed without Close, which must leave the target as it was and remove the
    // working file.
    TTempBFStream stream(target, target);
    stream.WriteInteger(0x01020304);
  }
  EXPECT_EQ("old", ReadBytes(target));
  EXPECT_EQ(0u, WorkingFileCount());
  TTempBFStream stream(target, target);
  EXPECT_EQ(0u, FileNameOf(stream.Path()).find(".QDT"));
  EXPECT_EQ(DirectoryOf(target), DirectoryOf(stream.Path()));
  stream.WriteInteger(0x01020304);
  stream.Close();
  // Integers are stored low byte first, so 0x01020304 begins with 04.
  EXPECT_EQ("\x04\x03\x02\x01", ReadBytes(target));
}

TEST_F(BfStreamTest, MissingFileRaisesTheFileError) {
  std::string path = PathOf("absent");
  try {
    TBFStream in(path, TBFStream::Mode::kOpenReadWrite, 1024, path);
    // Reached if the constructor does not throw; without it a missing exception would pass
    // unnoticed.
    FAIL();
  } catch (const EQDBFileError& error) {
    EXPECT_EQ("Could not find the file " + path, error.what());
  }
}

}  // namespace
}  // namespace tw
