/*
 * Cuts an mbox file into messages through three layers: FillBuffer adds a chunk to `buffer_`,
 * ReadLine takes single lines out of it, and Next gathers lines up to the following separator.
 * Open must succeed first and consumes the first separator; each Next consumes the one that ends
 * its message. So every Next that has a message to read starts just behind a "From " line.
 * `at_end_` stops further calls, and `read_error_` tells a failed read from a normal end of file.
 */
#include "mailfiles/mbox_reader.h"

#include <cctype>

#include "mime/raw_mail.h"
#include "platform/file_system.h"

namespace tw {
namespace {

constexpr size_t kReadChunk = 1 << 20;

// Looks for two digits, a colon and two digits anywhere in the line: "01:05:34" matches at
// "01:05", while "From the 9:30 train" does not match. The casts are needed because isdigit is
// undefined for negative char values.
bool HasTimeOfDay(const std::string& line) {
  for (size_t i = 0; i + 5 <= line.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(line[i])) && std::isdigit(static_cast<unsigned char>(line[i + 1])) &&
        line[i + 2] == ':' && std::isdigit(static_cast<unsigned char>(line[i + 3])) &&
        std::isdigit(static_cast<unsigned char>(line[i + 4])))
      return true;
  }
  return false;
}

// ">From ", ">>From ", ...: a body line a writer quoted.
bool IsQuotedSeparator(const std::string& line) {
  // `quotes` is the number of leading '>': 0 means the line is not quoted, npos that it is empty
  // or holds nothing else.
  size_t quotes = line.find_first_not_of('>');
  return quotes != 0 && quotes != std::string::npos && line.compare(quotes, 5, "From ") == 0;
}

// `text` holds `count` lines, each ended by an LF.
std::vector<std::string> LinesOf(const std::string& text, size_t count) {
  std::vector<std::string> lines;
  lines.reserve(count);
  for (size_t start = 0; start < text.size();) {
    // Relies on the LF after the last line: without it `end` would be npos, `end + 1` would wrap
    // to 0, and the loop would start over.
    size_t end = text.find('\n', start);
    lines.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool IsMboxSeparator(const std::string& line) { return line.starts_with("From ") && HasTimeOfDay(line); }

bool MboxReader::Open(const std::string& path, std::string& error) {
  name_ = FileNameOf(path);
  if (DirectoryExists(path) || !file_.Open(path, FileHandle::Mode::kRead)) {
    error = "cannot read " + path + ": " + (DirectoryExists(path) ? "it is a folder" : LastSystemError());
    return false;
  }
  // A negative size counts as 0, since the cast would otherwise turn it into a huge total.
  size_ = static_cast<uint64_t>(std::max<int64_t>(file_.Size(), 0));
  std::string first;
  bool newline = false;
  if (!ReadLine(first, newline)) {
    at_end_ = true;  // an empty file: an empty mailbox
    if (read_error_) error = "cannot read " + path + ": " + LastSystemError();
    return !read_error_;
  }
  if (!IsMboxSeparator(first)) {
    error = path + " is not an mbox file: it does not begin with a \"From \" line";
    return false;
  }
  return true;
}

bool MboxReader::FillBuffer() {
  if (file_ended_) return false;
  // Bytes already handed out are dropped and an unfinished line moves to the front, so the new
  // chunk continues it.
  buffer_.erase(0, buffer_pos_);
  buffer_pos_ = 0;
  size_t old_size = buffer_.size();
  buffer_.resize(old_size + kReadChunk);
  int64_t got = file_.Read(buffer_.data() + old_size, kReadChunk);
  // A failed read ends the file like a normal end; only `read_error_` lets Open and Next report
  // it.
  if (got < 0) {
    read_error_ = true;
    got = 0;
  }
  buffer_.resize(old_size + static_cast<size_t>(got));
  if (got == 0) file_ended_ = true;
  return got > 0;
}

bool MboxReader::ReadLine(std::string& line, bool& ended_by_newline) {
  while (true) {
    size_t newline = buffer_.find('\n', buffer_pos_);
    if (newline != std::string::npos) {
      line.assign(buffer_, buffer_pos_, newline - buffer_pos_);
      // Counts the LF, and a CR before it, so progress is in file bytes and not in text length.
      consumed_ += newline + 1 - buffer_pos_;
      buffer_pos_ = newline + 1;
      ended_by_newline = true;
      break;
    }
    if (!FillBuffer()) {
      // Bytes left after the last LF still form a line, marked as not ended, from which Next can
      // tell that the file was cut short.
      if (buffer_pos_ >= buffer_.size()) return false;
      line.assign(buffer_, buffer_pos_);
      consumed_ += buffer_.size() - buffer_pos_;
      buffer_pos_ = buffer_.size();
      ended_by_newline = false;
      break;
    }
  }
  // Stripping the CR makes the blank line of a CR LF file empty, which the separator test in Next
  // depends on.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++line_number_;
  return true;
}

bool MboxReader::Next(SourceMessage& message) {
  if (at_end_) return false;
  message = SourceMessage{};
  ++message_number_;
  message.where = name_ + ", message " + std::to_string(message_number_) + " (line " +
                  std::to_string(line_number_) + ")";
  // The message is gathered as text and made into lines only once its whole
  // size is known: a line list costs 32 bytes even for an empty line, so
  // the line budget can only be judged on the complete message.
  std::string text;
  size_t line_count = 0;
  std::string line;
  bool newline = true;
  bool last_newline = true;
  bool previous_empty = false;
  bool reached_separator = false;
  size_t bytes = 0;
  while (ReadLine(line, newline)) {
    last_newline = newline;
    // Without an empty line before it, a line that looks like a separator stays body text.
    if (previous_empty && IsMboxSeparator(line)) {
      reached_separator = true;
      break;
    }
    previous_empty = line.empty();
    if (!message.problem.empty()) continue;  // skipping to the next separator
    bytes += line.size() + 2;
    if (bytes > kMaxImportedMessageBytes) {
      message.problem = "the message is larger than " + std::to_string(kMaxImportedMessageBytes >> 20) + " MB";
      // Swapping with an empty string gives the memory back, which clear() need not do, while the
      // rest of the message is skipped.
      std::string().swap(text);
      continue;
    }
    // The second argument is the start position: 1 drops a single '>', so ">>From x" becomes
    // ">From x".
    text.append(line, IsQuotedSeparator(line) ? 1 : 0);
    text += '\n';
    ++line_count;
  }
  if (!reached_separator) at_end_ = true;
  // Taken before the end-of-file checks below, so a cut-short message keeps its gathered lines
  // beside its problem, while an oversized one, whose text is gone, returns without any.
  const bool text_kept = message.problem.empty();
  if (read_error_ && message.problem.empty()) {
    message.problem = "the file could not be read to its end: " + LastSystemError();
  } else if (!reached_separator && !last_newline && message.problem.empty()) {
    message.problem = "the file ends in the middle of this message (it was cut short)";
  }
  if (!text_kept) return true;
  // The empty line that ends every message in the file.
  if (line_count > 0 && previous_empty) {
    text.pop_back();
    --line_count;
  }
  // Each line counted with a CR LF, as the other readers count it.
  if (!FitsLineBudget(line_count, text.size() + line_count)) {
    message.problem = TooManyLinesText(line_count, text.size() + line_count);
    return true;
  }
  message.lines = LinesOf(text, line_count);
  message.is_read = ReadFlagFromHeaders(message.lines);
  return true;
}

}  // namespace tw
