// The attachments of a TPimMsg. On reading, each item holds the decoded
// content of one part in Data; on writing, each names a file (FullPath) that
// the writer encodes into EncodedLines. Items keep the order in which they
// were added and stay at the same address while the collection lives.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw {

class TAttachedFile {
 public:
  std::string FileName;
  std::string FullPath;
  std::vector<std::string> EncodedLines;
  // The decoded content of a received attachment; empty optional for an
  // outgoing one, which only names its file.
  std::optional<std::string> Data;
  std::string ContentType;

  // Writes Data to `path`, replacing any file of that name. Raises MimeError
  // "Invalid op." without data, and a MimeError naming the path when the file
  // cannot be written.
  void SaveToFile(const std::string& path) const;
};

class TAttachedFiles {
 public:
  // FileName = the part of `path` after its last "/", "\" or ":";
  // FullPath = `path`; ContentType = ContentTypeForFile(path).
  TAttachedFile& Add(const std::string& path);
  int Count() const { return static_cast<int>(items_.size()); }
  TAttachedFile& operator[](int index) { return *items_.at(static_cast<size_t>(index)); }
  const TAttachedFile& operator[](int index) const { return *items_.at(static_cast<size_t>(index)); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TAttachedFile>> items_;
};

}  // namespace tw
