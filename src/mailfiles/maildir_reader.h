// Reads the messages of one Maildir folder: the files of its cur/ and new/
// subfolders (names starting with "." are not messages), in name order,
// which for every common writer is delivery order. A message in cur/ whose
// name carries the "S" (seen) flag after ":2," is read; one in new/ never
// is. A file is read when its turn comes, so one that vanishes meanwhile
// (another program moved it) becomes a warning for that message alone.
#pragma once

#include <string>
#include <vector>

#include "mailfiles/source_message.h"

namespace tw {

// True when `folder` has a cur/ or a new/ subfolder.
bool IsMaildir(const std::string& folder);
// The "S" flag of a Maildir file name ("1700000000.M1P2.host:2,RS").
bool MaildirNameIsSeen(const std::string& file_name);

class MaildirReader : public MessageSource {
 public:
  // Lists the message files of `folder`; false with `error` when it is not
  // a Maildir.
  bool Open(const std::string& folder, std::string& error);

  bool Next(SourceMessage& message) override;
  uint64_t Done() const override { return next_; }
  uint64_t Total() const override { return files_.size(); }

 private:
  struct File {
    std::string relative;  // "cur/..." or "new/..."
    bool seen;
  };
  std::string folder_;
  std::vector<File> files_;
  size_t next_ = 0;
};

}  // namespace tw
