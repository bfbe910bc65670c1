// File-system services for the whole program: tests on files and folders,
// whole-file reads, durable writes, moving a file onto another and unique
// temporary files. Paths use '/'. Every function here is the only place in the
// program that touches these system calls directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

// Everything the program creates is private to the user: files 0600 and
// folders 0700, set explicitly rather than left to the process's umask.
inline constexpr unsigned kPrivateFileMode = 0600;
inline constexpr unsigned kPrivateFolderMode = 0700;

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Size in bytes, or -1 when the file cannot be examined.
int64_t FileSize(const std::string& path);
// When the file's contents last changed, in nanoseconds since the epoch; -1
// when the file cannot be examined. Only for noticing that a file changed.
int64_t FileModificationTime(const std::string& path);
bool IsReadOnly(const std::string& path);

// Creates one directory level (0700); false when it could not be created (it
// may exist).
bool CreateDirectory(const std::string& path);
// Creates every missing level of the path (0700).
bool CreateDirectories(const std::string& path);
bool RemoveFile(const std::string& path);
// Removes an empty directory.
bool RemoveDirectory(const std::string& path);
// Removes a directory with everything below it.
bool RemoveTree(const std::string& path);
bool RenamePath(const std::string& from, const std::string& to);

// Names (not paths) of the entries of a folder, sorted; files and folders.
std::vector<std::string> ListDirectory(const std::string& folder);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& contents);
// Writes a file durably: a temporary file beside it is written, fsynced and
// renamed over the target, and the folder is fsynced. A crash leaves either
// the old file or the new one. The file keeps the mode of the one it
// replaces; a new one is 0600.
bool WriteFileAtomically(const std::string& path, const std::string& contents);
// Replaces `to` with `from`: fsync, rename, else copy (fsynced) and delete.
// The result has `to`'s mode when `to` existed, else `from`'s own.
bool MoveFileReplacing(const std::string& from, const std::string& to);
// Copies a file (fsynced); an existing `to` keeps its mode, a new one is 0600.
bool CopyFile(const std::string& from, const std::string& to);
bool FsyncFile(const std::string& path);
bool FsyncDirectory(const std::string& folder);
// Writes everything waiting for the file system that holds `path` (syncfs):
// one call in place of an fsync per file when many new files must reach the
// disk together. False when some write failed.
bool SyncFileSystemOf(const std::string& path);

// The folder part of a path (without the trailing '/'), and the last part.
std::string DirectoryOf(const std::string& path);
std::string FileNameOf(const std::string& path);
// Adds a trailing '/' when missing; removes one when present.
std::string WithTrailingSlash(const std::string& path);
std::string WithoutTrailingSlash(const std::string& path);
// An absolute form of a relative path (against the working directory),
// with "." and ".." parts removed; the file need not exist.
std::string ExpandPath(const std::string& path);

// $TMPDIR or /tmp, with a trailing '/'.
std::string TempFolder();
// Creates an empty file with a unique name in `folder` (the temporary folder
// when empty) whose name starts with `prefix`; returns its path or "" on error.
std::string MakeTempFile(const std::string& prefix, const std::string& folder = "");

// The last system error as text, for messages.
std::string LastSystemError();

}  // namespace tw
