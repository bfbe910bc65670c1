// The exception classes of the database engine. Every failure of TQDB and of
// its lists, streams, compressor and protection is raised as one of these, so
// callers can catch EQDBError at an operation's boundary and report what().
// Messages that name a file carry it in place of the "%s" of their template.
#pragma once

#include <stdexcept>
#include <string>

namespace tw {

class EQDBError : public std::runtime_error {
 public:
  explicit EQDBError(const std::string& message) : std::runtime_error(message) {}
};

class EQDBListError : public EQDBError {
 public:
  using EQDBError::EQDBError;
};

class EQDBFileError : public EQDBError {
 public:
  using EQDBError::EQDBError;
};

class EQDBIndexError : public EQDBError {
 public:
  using EQDBError::EQDBError;
};

class EQDBOutOfBounds : public EQDBIndexError {
 public:
  using EQDBIndexError::EQDBIndexError;
};

class EQDBNoData : public EQDBIndexError {
 public:
  using EQDBIndexError::EQDBIndexError;
};

class EQDBReadOnly : public EQDBIndexError {
 public:
  using EQDBIndexError::EQDBIndexError;
};

class EQDBNoFile : public EQDBIndexError {
 public:
  using EQDBIndexError::EQDBIndexError;
};

class EQDBInvalidPW : public EQDBError {
 public:
  using EQDBError::EQDBError;
};

class EQDBNoCompress : public EQDBError {
 public:
  using EQDBError::EQDBError;
};

class EQDBBadKey : public EQDBError {
 public:
  using EQDBError::EQDBError;
};

// The engine's message templates, used exactly as they stand.
namespace qdb_messages {
inline constexpr const char* kNotValidFile = "The file %s is not a valid QDB file";
inline constexpr const char* kInvalidPassword = "The password you have provided is invalid";
inline constexpr const char* kNoMemoryForIndex = "Not enough memory to extend the index to %s";
inline constexpr const char* kDuplicateKeys = "Duplicate keys are not allowed";
inline constexpr const char* kNoFile = "Illegal operation - no file assigned";
inline constexpr const char* kReadOnly = "%s is marked as read-only";
inline constexpr const char* kNoData = "File %s is empty";
inline constexpr const char* kOutOfBounds = "The list index is out of bounds";
inline constexpr const char* kCannotExtend = "Unable to extend the file %s";
inline constexpr const char* kNoTempFile = "Could not create a necessary temporary file";
inline constexpr const char* kNoCompressMemory = "Insufficient memory to compress or expand";
inline constexpr const char* kBadKey = "The key '%s' does not exist";
inline constexpr const char* kBadKeyCharacter = "Keys cannot contain a zero byte";
inline constexpr const char* kFileNotFound = "Could not find the file %s";
inline constexpr const char* kDriveNotReady = "The drive you are trying to access is not ready";
inline constexpr const char* kNoHandles = "No more file handles are available";
inline constexpr const char* kInUse = "The file %s seems to be in use by another program";
inline constexpr const char* kDriveFull = "The drive is full";
inline constexpr const char* kUnidentified = "Unidentified problem -  %s";
inline constexpr const char* kIsFolder = "%s is a folder, not a database file";
}  // namespace qdb_messages

// The template with its first "%s" replaced by `name`.
std::string QdbMessage(const char* message_template, const std::string& name = "");

// The EQDBFileError for a file that could not be opened or created, its text
// chosen by the system error `error_number`.
EQDBFileError FileErrorFor(int error_number, const std::string& name);

}  // namespace tw
