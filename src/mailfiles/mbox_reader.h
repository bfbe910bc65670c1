// Reads an mbox file one message at a time, never the whole file. A
// message starts at a "From " separator line (at the start of the file or
// after an empty line, with a time of day in it, as every writer puts the
// date there); the empty line before a separator belongs to the file, not
// the message. Lines quoted against separators (">From ", ">>From ", as
// mboxo and mboxrd writers do) lose one ">". CR LF and LF files read alike.
// The read flag comes from X-Mozilla-Status (Thunderbird) or Status (Claws
// Mail, mutt, Python).
//
// Memory is bounded by the largest message, whatever its shape: a message
// of T bytes is gathered as text (T at most kMaxImportedMessageBytes) and
// split into lines only when it keeps the line budget of mime/raw_mail.h,
// which holds its line list within 4 T. The peak is about 2 T for the text
// as it grows, plus 4 T for the lines, plus the 1 MB read buffer. A message
// over the budget or the size limit comes out with a `problem` naming it,
// and reading goes on at the next separator.
#pragma once

#include <string>
#include <vector>

#include "mailfiles/source_message.h"
#include "platform/file_handle.h"

namespace tw {

class MboxReader : public MessageSource {
 public:
  // Opens `path`; false with `error` set when it cannot be read or is not an
  // mbox file (its first line is not a separator).
  bool Open(const std::string& path, std::string& error);

  bool Next(SourceMessage& message) override;
  uint64_t Done() const override { return consumed_; }
  uint64_t Total() const override { return size_; }

 private:
  // One line without its line end; false at the end of the file.
  bool ReadLine(std::string& line, bool& ended_by_newline);
  bool FillBuffer();

  FileHandle file_;
  std::string name_;
  std::string buffer_;
  size_t buffer_pos_ = 0;
  bool file_ended_ = false;
  uint64_t consumed_ = 0;
  uint64_t size_ = 0;
  uint64_t line_number_ = 0;
  int message_number_ = 0;
  bool at_end_ = false;
  bool read_error_ = false;
};

// True for a separator line: "From " followed by a sender and a date with a
// time of day ("From - Sat Jan  3 01:05:34 1996").
bool IsMboxSeparator(const std::string& line);

}  // namespace tw
