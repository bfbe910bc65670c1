#include "store/message_stored_form.h"

#include <bit>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <vector>

namespace tw {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr size_t kLengthSize = 4;
constexpr size_t kDateSize = 8;

// The pieces of a value between its line breaks; a value with n breaks gives
// n + 1 pieces. This is the one place where a value is made to fit a line.
std::vector<std::string_view> PiecesBetweenBreaks(std::string_view value) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\r' && value[i] != '\n') continue;
    pieces.push_back(value.substr(start, i - start));
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    start = i + 1;
  }
  pieces.push_back(value.substr(start));
  return pieces;
}

void AppendFieldLine(std::string& out, const std::string& value) {
  std::vector<std::string_view> pieces = PiecesBetweenBreaks(value);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += ' ';
    out += pieces[i];
  }
  out += kLineEnd;
}

bool HasLineBreak(const std::string& value) {
  return value.find('\n') != std::string::npos || value.find('\r') != std::string::npos;
}

std::vector<std::string_view> ListLines(const std::vector<std::string>& entries) {
  std::vector<std::string_view> lines;
  lines.reserve(entries.size());
  for (const std::string& entry : entries) {
    if (!HasLineBreak(entry)) {
      lines.push_back(entry);
      continue;
    }
    for (std::string_view piece : PiecesBetweenBreaks(entry)) lines.push_back(piece);
  }
  return lines;
}

// Reads the lines of a text as a reader sees them: a line ends at CR LF, a
// lone CR or a lone LF; text after the last break is a line of its own.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (position_ >= text_.size()) return false;
    // The next LF (found again only once passed, so text of lone CRs is not
    // searched to its end for every line), then a CR before it: searches the
    // library does a word at a time.
    const char* begin = text_.data() + position_;
    if (next_lf_ == kNotSearched || next_lf_ < position_) {
      const void* lf = std::memchr(begin, '\n', text_.size() - position_);
      next_lf_ = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text_.data()) : text_.size();
    }
    size_t length = next_lf_ - position_;
    if (const void* cr = std::memchr(begin, '\r', length)) length = static_cast<size_t>(static_cast<const char*>(cr) - begin);
    size_t end = position_ + length;
    line = text_.substr(position_, length);
    position_ = end + 1;
    if (end < text_.size() && text_[end] == '\r' && position_ < text_.size() && text_[position_] == '\n') ++position_;
    return true;
  }

 private:
  std::string_view text_;
  size_t position_ = 0;
  static constexpr size_t kNotSearched = std::string_view::npos;
  size_t next_lf_ = kNotSearched;  // the next LF, or the text's end when there is none
};

void AppendUint32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t ReadUint32(std::string_view bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

void AppendDouble(std::string& out, double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

double ReadDouble(std::string_view bytes) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
  return std::bit_cast<double>(bits);
}

std::string BuildSummaryText(const cTW3Message& m) {
  std::string text;
  for (const std::string* field : {&m.Subject, &m.From, &m.FromName, &m.FromAddress, &m.ReplyTo, &m.SendTo, &m.CC,
                                   &m.BCC, &m.MessageID, &m.Account, &m.ContentType, &m.Sender})
    AppendFieldLine(text, *field);
  for (bool flag : {m.IsHTML, m.IsRead, m.HasAttachments}) {
    text += flag ? "1" : "0";
    text += kLineEnd;
  }
  return text;
}

// A boundary that none of the list lines equals.
std::string BoundaryAvoiding(const std::vector<std::string_view>& lines) {
  std::set<std::string_view> lookalikes;
  for (std::string_view line : lines)
    if (line.starts_with(kBoundaryPrefix)) lookalikes.insert(line);
  std::string boundary = tw3m_MakeBoundary();
  while (lookalikes.count(boundary)) boundary = tw3m_MakeBoundary();
  return boundary;
}

void AppendSection(std::string& out, const std::string& boundary, const std::vector<std::string_view>& lines) {
  out += boundary;
  out += kLineEnd;
  for (std::string_view line : lines) {
    out += line;
    out += kLineEnd;
  }
}

void ReadSummary(std::string_view summary, cTW3Message& m) {
  std::string_view lines[kSummaryLineCount];
  LineReader reader(summary);
  for (std::string_view& line : lines)
    if (!reader.Next(line)) throw StoredMessageError("The stored message has a summary of fewer than 15 lines");
  std::string* fields[] = {&m.Subject, &m.From,  &m.FromName,  &m.FromAddress, &m.ReplyTo,     &m.SendTo,
                           &m.CC,      &m.BCC,   &m.MessageID, &m.Account,     &m.ContentType, &m.Sender};
  for (size_t i = 0; i < 12; ++i) fields[i]->assign(lines[i]);
  m.IsHTML = lines[12] == "1";
  m.IsRead = lines[13] == "1";
  m.HasAttachments = lines[14] == "1";
}

void ReadLists(std::string_view list_text, cTW3Message& m) {
  LineReader reader(list_text);
  std::string_view boundary;
  if (!reader.Next(boundary)) return;
  std::vector<std::string>* lists[] = {&m.Attachments, &m.Headers, &m.Body, &m.HtmlAlternative};
  size_t list = 0;
  std::string_view line;
  while (list < std::size(lists) && reader.Next(line)) {
    if (line == boundary)
      ++list;
    else
      lists[list]->emplace_back(line);
  }
}

}  // namespace

std::string tw3m_MakeBoundary() {
  static std::mutex guard;
  static std::mt19937 generator{std::random_device{}()};
  static int32_t last_seed = 0;
  std::lock_guard<std::mutex> lock(guard);
  int32_t seed;
  do {
    seed = static_cast<int32_t>(generator());
  } while (seed == last_seed);
  last_seed = seed;
  std::string number = std::to_string(seed);
  return kBoundaryPrefix + number + "_" + number;
}

std::string tw3m_SaveToStream(const cTW3Message& message) {
  std::vector<std::string_view> attachments = ListLines(message.Attachments);
  std::vector<std::string_view> headers = ListLines(message.Headers);
  std::vector<std::string_view> body = ListLines(message.Body);
  std::vector<std::string_view> html = ListLines(message.HtmlAlternative);
  std::vector<std::string_view> all_lines = attachments;
  all_lines.insert(all_lines.end(), headers.begin(), headers.end());
  all_lines.insert(all_lines.end(), body.begin(), body.end());
  all_lines.insert(all_lines.end(), html.begin(), html.end());
  std::string boundary = BoundaryAvoiding(all_lines);

  std::string summary = BuildSummaryText(message);
  std::string out;
  AppendUint32(out, static_cast<uint32_t>(summary.size()));
  out += summary;
  AppendDouble(out, message.DateTime);
  AppendSection(out, boundary, attachments);
  AppendSection(out, boundary, headers);
  AppendSection(out, boundary, body);
  // Readers that know three lists stop at the fourth boundary, so the HTML
  // form goes after it, and a record without one keeps the three-list form.
  if (!html.empty()) AppendSection(out, boundary, html);
  out += boundary;
  out += kLineEnd;
  return out;
}

void tw3m_LoadFromStream(std::string_view stored, bool full, cTW3Message& message) {
  // As tw3m_Init, without asking the clock: the date is always read over, and
  // listing a large mailbox does this once per message.
  message = cTW3Message{};
  message.ContentType = kDefaultContentType;
  if (stored.size() < kLengthSize) throw StoredMessageError("The stored message is too short");
  uint32_t summary_size = ReadUint32(stored);
  // Compare against what is there, never trust the claimed length alone.
  if (stored.size() - kLengthSize < static_cast<size_t>(summary_size) + kDateSize)
    throw StoredMessageError("The stored message is too short");
  ReadSummary(stored.substr(kLengthSize, summary_size), message);
  message.DateTime = ReadDouble(stored.substr(kLengthSize + summary_size, kDateSize));
  if (!full) return;
  ReadLists(stored.substr(kLengthSize + summary_size + kDateSize), message);
}

std::string StoredMessageFingerprint(std::string_view stored) {
  // FNV-1a over 64-bit words: the same bytes give the same text on every
  // build, which is all a fingerprint kept in a file needs.
  constexpr uint64_t kPrime = 1099511628211ULL;
  uint64_t hash = 14695981039346656037ULL;
  size_t i = 0;
  for (; i + 8 <= stored.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, stored.data() + i, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    hash = (hash ^ word) * kPrime;
  }
  for (; i < stored.size(); ++i) hash = (hash ^ static_cast<unsigned char>(stored[i])) * kPrime;
  char text[48];
  std::snprintf(text, sizeof text, "%016llx-%zu", static_cast<unsigned long long>(hash), stored.size());
  return text;
}

}  // namespace tw
