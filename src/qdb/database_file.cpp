/*
 * Packs the working data and index files into one database file and unpacks them again. The layout
 * is a file tag, for protected files a password tag and a password verifier, then the data
 * section, an index tag and the index section, each section behind a four-byte little-endian
 * length. Reading runs forward except for one step back when there is no password tag. The key
 * from CheckProtection or DeriveProtectionKey travels as a pointer down to CopySection, where null
 * means plain bytes. The path handed to the error helpers is the database's, even when a working
 * or transient file failed.
 */
#include "qdb/database_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "qdb/buffer_size.h"
#include "platform/background_release.h"
#include "platform/file_handle.h"
#include "qdb/protection.h"
#include "qdb/qdb_errors.h"
#include "qdb/working_files.h"

namespace tw {
namespace {

constexpr char kFileTag[4] = {'Q', 'D', 'B', '\0'};
constexpr char kPasswordTag[4] = {'Q', 'P', 'W', '\0'};
constexpr char kIndexTag[4] = {'Q', 'I', 'X', '\0'};
// An unprotected file whose data length equals the password tag read as an
// integer would read back as protected; the writer pads such a section.
constexpr int64_t kAmbiguousDataLength = 0x00575051;

[[noreturn]] void ThrowNotValid(const std::string& path) {
  throw EQDBFileError(QdbMessage(qdb_messages::kNotValidFile, path));
}

// A missing file in an existing folder is an ordinary open error; a missing folder is reported as
// the drive not being ready. An empty folder part skips that test. Callers pass errno in, because
// the calls made here may change it.
[[noreturn]] void ThrowOpenError(int error_number, const std::string& path) {
  std::string folder = DirectoryOf(path);
  if (error_number == ENOENT && !folder.empty() && !DirectoryExists(folder))
    throw EQDBFileError(qdb_messages::kDriveNotReady);
  throw FileErrorFor(error_number, path);
}

// If errno is 0, the failure is reported as EIO rather than as success.
[[noreturn]] void ThrowWriteError(const std::string& path) { throw FileErrorFor(errno == 0 ? EIO : errno, path); }

std::string LittleEndian(int64_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

bool ReadExactly(FileHandle& file, char* data, size_t size) {
  return file.Read(data, size) == static_cast<int64_t>(size);
}

// Builds the value byte by byte, so the result does not depend on the machine's byte order. A set
// top bit gives a negative length, which UnpackSection rejects.
bool ReadLength(FileHandle& file, int32_t& length) {
  unsigned char bytes[4];
  if (!ReadExactly(file, reinterpret_cast<char*>(bytes), 4)) return false;
  length = static_cast<int32_t>(uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
                                (uint32_t{bytes[3]} << 24));
  return true;
}

// Copies `length` bytes chunk by chunk, running each chunk through the
// cipher when `key` is given. False when the source ends early; raises when
// the target cannot be written.
bool CopySection(FileHandle& from, FileHandle& to, int64_t length, const ProtectionKey* key,
                 const std::string& error_name) {
  if (key == nullptr) {
    int64_t copied = from.CopyTo(to, length);
    if (copied < 0) ThrowWriteError(error_name);
    return copied == length;
  }
  // Each chunk is ciphered from the same seed with no offset passed, so where chunks begin can
  // change the bytes. Keep the chunk size a function of the section length alone, so that reader
  // and writer cut at the same places.
  const int64_t chunk = BufferSizeFor(length);
  std::vector<char> buffer(static_cast<size_t>(chunk));
  for (int64_t done = 0; done < length;) {
    size_t size = static_cast<size_t>(std::min(chunk, length - done));
    if (!ReadExactly(from, buffer.data(), size)) return false;
    CipherChunk(key->seed, reinterpret_cast<uint8_t*>(buffer.data()), size);
    if (!to.Write(buffer.data(), size)) ThrowWriteError(error_name);
    done += static_cast<int64_t>(size);
  }
  return true;
}

void OpenOrThrow(FileHandle& file, const std::string& path, FileHandle::Mode mode, const std::string& error_name) {
  if (!file.Open(path, mode)) ThrowOpenError(errno, error_name);
}

// Reads the optional protection block and settles the password.
std::optional<ProtectionKey> CheckProtection(FileHandle& file, const std::string& path, std::string& password,
                                             const std::function<void(std::string&)>& ask_password) {
  char tag[4];
  if (!ReadExactly(file, tag, 4)) ThrowNotValid(path);
  if (std::memcmp(tag, kPasswordTag, 4) != 0) {
    // Without a password tag these four bytes are already the data length, so step back to let
    // UnpackSection read them. `password` stays as the caller passed it.
    if (!file.Seek(4)) ThrowNotValid(path);
    return std::nullopt;
  }
  Sha1Digest stored;
  if (!ReadExactly(file, reinterpret_cast<char*>(stored.data()), stored.size())) ThrowNotValid(path);
  // The callback runs at most once and just for an empty password; a wrong password raises instead
  // of asking again.
  if (password.empty() && ask_password) ask_password(password);
  if (password.empty()) throw EQDBInvalidPW(qdb_messages::kInvalidPassword);
  ProtectionKey key = DeriveProtectionKey(password);
  if (key.verifier == stored) return key;
  if (std::optional<std::string> older = OlderPasswordForm(password)) {
    key = DeriveProtectionKey(*older);
    // The file goes on being protected with the bytes it was protected with,
    // so the password the user always typed keeps opening it.
    if (key.verifier == stored) {
      password = *older;
      return key;
    }
  }
  throw EQDBInvalidPW(qdb_messages::kInvalidPassword);
}

void UnpackSection(FileHandle& file, const std::string& target_path, const ProtectionKey* key,
                   const std::string& path) {
  int32_t length = 0;
  if (!ReadLength(file, length) || length < 0) ThrowNotValid(path);
  FileHandle target;
  OpenOrThrow(target, target_path, FileHandle::Mode::kCreate, path);
  if (!CopySection(file, target, length, key, path)) ThrowNotValid(path);
  if (!target.Close()) ThrowWriteError(path);
}

void WriteSection(FileHandle& out, const std::string& section_path, const ProtectionKey* key, bool pad_ambiguous,
                  const std::string& path) {
  FileHandle section;
  OpenOrThrow(section, section_path, FileHandle::Mode::kRead, path);
  int64_t length = section.Size();
  if (length < 0) ThrowWriteError(path);
  if (length > INT32_MAX) throw EQDBFileError(QdbMessage(qdb_messages::kCannotExtend, path));
  // Length 5722193 would be stored as the bytes Q, P, W, 0, which CheckProtection takes for a
  // password tag. Storing 5722194 and one extra byte avoids that; the unpacked data file then
  // keeps the extra byte. Protected files need no padding, as their real tag comes first.
  const bool pad = pad_ambiguous && key == nullptr && length == kAmbiguousDataLength;
  std::string length_bytes = LittleEndian(length + (pad ? 1 : 0));
  if (!out.Write(length_bytes.data(), 4)) ThrowWriteError(path);
  if (!CopySection(section, out, length, key, path)) ThrowNotValid(path);
  if (pad && !out.Write("", 1)) ThrowWriteError(path);
}

void WriteDatabaseFile(FileHandle& out, const std::string& data_path, const std::string& index_path,
                       const std::string& password, const std::string& path) {
  std::optional<ProtectionKey> key;
  if (!password.empty()) key = DeriveProtectionKey(password);
  if (!out.Write(kFileTag, 4)) ThrowWriteError(path);
  if (key) {
    if (!out.Write(kPasswordTag, 4)) ThrowWriteError(path);
    if (!out.Write(reinterpret_cast<const char*>(key->verifier.data()), key->verifier.size()))
      ThrowWriteError(path);
  }
  const ProtectionKey* cipher = key ? &*key : nullptr;
  WriteSection(out, data_path, cipher, true, path);
  if (!out.Write(kIndexTag, 4)) ThrowWriteError(path);
  WriteSection(out, index_path, cipher, false, path);
  // Must come before the rename in AssembleDatabaseFile, so that the database's name is not moved
  // to contents still only in memory.
  if (!out.Sync()) ThrowWriteError(path);
  if (!out.Close()) ThrowWriteError(path);
}

}  // namespace

void CreateEmptyDatabaseFile(const std::string& path) {
  std::string bytes(kFileTag, 4);
  bytes += LittleEndian(0);
  bytes.append(kIndexTag, 4);
  // The index section holds 5 bytes: a zero entry count of four bytes and one more zero byte.
  bytes += LittleEndian(5);
  bytes += LittleEndian(0);
  bytes.push_back('\0');
  FileHandle file;
  OpenOrThrow(file, path, FileHandle::Mode::kCreate, path);
  if (!file.Write(bytes.data(), bytes.size()) || !file.Close()) ThrowWriteError(path);
}

// The working files are replaced as the sections are read, so a failure in the index part can
// leave a new data file beside an old index file.
void UnpackDatabaseFile(const std::string& path, const std::string& data_path, const std::string& index_path,
                        std::string& password, const std::function<void(std::string&)>& ask_password) {
  FileHandle file;
  OpenOrThrow(file, path, FileHandle::Mode::kRead, path);
  char tag[4];
  if (!ReadExactly(file, tag, 4) || std::memcmp(tag, kFileTag, 4) != 0) ThrowNotValid(path);
  std::optional<ProtectionKey> key = CheckProtection(file, path, password, ask_password);
  const ProtectionKey* cipher = key ? &*key : nullptr;
  UnpackSection(file, data_path, cipher, path);
  // A wrong data length usually shows here, because reading then lands somewhere other than on the
  // tag.
  if (!ReadExactly(file, tag, 4) || std::memcmp(tag, kIndexTag, 4) != 0) ThrowNotValid(path);
  UnpackSection(file, index_path, cipher, path);
}

void AssembleDatabaseFile(const std::string& path, const std::string& data_path, const std::string& index_path,
                          const std::string& password) {
  std::string transient = NewTransientFile("QDD", path);
  try {
    FileHandle out;
    OpenOrThrow(out, transient, FileHandle::Mode::kCreate, path);
    out.TryLockExclusive();  // in use until written and renamed
    WriteDatabaseFile(out, data_path, index_path, password, path);
    // Held open across the rename, the old file's blocks are freed when this
    // handle closes, in the background, not while the caller waits.
    FileHandle old_file;
    // A failed open is ignored: `path` may not exist yet, and the handle only serves to delay
    // freeing the old blocks.
    old_file.Open(path, FileHandle::Mode::kRead);
    if (!MoveFileReplacing(transient, path)) ThrowWriteError(path);
    CloseFileLater(std::move(old_file));
  } catch (...) {
    RemoveFile(transient);
    throw;
  }
}

}  // namespace tw
