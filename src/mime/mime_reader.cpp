#include "mime/mime_reader.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "mime/addresses.h"
#include "mime/attachment_name.h"
#include "mime/base64_streams.h"
#include "mime/encoded_words.h"
#include "mime/header_block.h"
#include "mime/pim_msg.h"
#include "mime/quoted_printable.h"
#include "mime/raw_mail.h"
#include "mime/text_helpers.h"
#include "mime/uudecode.h"

namespace tw {
namespace {

constexpr size_t kMaxUuencodeNameLength = 64;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Moves lines [from, to) of `lines` to the end of `target`.
void MoveLines(std::vector<std::string>& lines, size_t from, size_t to, std::vector<std::string>& target) {
  target.insert(target.end(), std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(from)),
                std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(to)));
}

std::vector<std::string> TakeLines(std::vector<std::string>& lines, size_t from, size_t to) {
  std::vector<std::string> taken;
  MoveLines(lines, from, to, taken);
  return taken;
}

void AppendToText(TPimMsg& message, std::vector<std::string>& lines) {
  if (message.Text.empty()) {
    message.Text = std::move(lines);  // the usual single body: no second list
    return;
  }
  MoveLines(lines, 0, lines.size(), message.Text);
}

// The lines joined with CR LF, without the final line break.
std::string JoinWithoutLastBreak(const std::vector<std::string>& lines) {
  std::string text = JoinLinesWithCrLf(lines);
  if (!text.empty()) text.resize(text.size() - 2);
  return text;
}

// A body decoded from its transfer encoding, as lines. The encoded lines go
// first, and the decoded text must fit the line budget: three line ends in
// four base64 letters would otherwise make a line list 24 times the message.
template <typename Decoder>
void DecodeBodyLines(std::vector<std::string>& lines, Decoder decode) {
  std::string encoded = JoinLinesWithCrLf(lines);
  std::vector<std::string>().swap(lines);
  std::string decoded = decode(encoded);
  std::string().swap(encoded);
  lines = SplitWithinLineBudget(decoded);
}

bool IsUuencodeEndLine(const std::string& line) { return LowerCase(Trim(line)) == "end"; }

// Moves every uuencoded block (its "begin" line up to, not including, its
// "end" line) out of the text into an attachment; the "end" line stays.
std::vector<std::string> TakeOutUuencodedBlocks(TPimMsg& message, std::vector<std::string> lines) {
  size_t begin = 0;
  std::string name;
  if (!FindUuencodedBlock(lines, 0, begin, name)) return lines;
  std::vector<std::string> kept;
  kept.reserve(lines.size());
  size_t position = 0;
  do {
    MoveLines(lines, position, begin, kept);
    std::vector<std::string> block;
    size_t end = begin;
    for (; end < lines.size() && !IsUuencodeEndLine(lines[end]); ++end)
      if (!lines[end].empty()) block.push_back(std::move(lines[end]));
    AddAttachmentFromPart(message, block, "APPLICATION/OCTET-STREAM", name, "X-UUENCODE");
    position = end;
  } while (FindUuencodedBlock(lines, position, begin, name));
  MoveLines(lines, position, lines.size(), kept);
  return kept;
}

void ParseTextPart(TPimMsg& message, std::vector<std::string> lines, const PartHeaders& headers) {
  StripHeaderBlock(lines);
  if (!headers.file_name.empty()) {
    AddAttachmentFromPart(message, lines, headers.type, headers.file_name, headers.encoding);
    return;
  }
  lines = TakeOutUuencodedBlocks(message, std::move(lines));
  if (headers.encoding == "QUOTED-PRINTABLE")
    DecodeBodyLines(lines, [](const std::string& text) { return DecodeQuotedPrintable(text, false); });
  else if (headers.encoding == "BASE64")
    DecodeBodyLines(lines, [](const std::string& text) { return DecodeBase64(text); });
  AppendToText(message, lines);
}

void ParseMultipart(TPimMsg& message, std::vector<std::string> lines, int depth) {
  std::vector<LeafPart> leaves;
  SplitMultipart(std::move(lines), leaves, depth);
  for (auto& leaf : leaves) ParsePart(message, std::move(leaf.lines), leaf.depth);
}

bool IsEncodedForTransport(const std::string& encoding) {
  return encoding == "BASE64" || encoding == "QUOTED-PRINTABLE" || encoding == "X-UUENCODE";
}

void ParseOtherPart(TPimMsg& message, std::vector<std::string> lines, const PartHeaders& headers, int depth) {
  StripHeaderBlock(lines);
  if (headers.encoding == "X-UUENCODE" || !headers.file_name.empty()) {
    AddAttachmentFromPart(message, lines, headers.type, headers.file_name, headers.encoding);
  } else if (headers.type == "MESSAGE/RFC822" && depth < kMaxPartNesting) {
    ParsePart(message, std::move(lines), depth + 1);
  } else if (IsEncodedForTransport(headers.encoding)) {
    AddAttachmentFromPart(message, lines, headers.type, headers.file_name, headers.encoding);
  } else {
    AppendToText(message, lines);
  }
}

std::string DecodeAttachmentData(const std::vector<std::string>& lines, const std::string& encoding) {
  if (encoding == "BASE64") {
    size_t encoded_size = 0;
    for (const auto& line : lines) encoded_size += line.size();
    MemoryByteStream data;
    data.Bytes().reserve(encoded_size / 4 * 3 + 3);
    TBase64DecodingStream decoder(data);
    for (const auto& line : lines) decoder.Write(line);
    return std::move(data.Bytes());
  }
  if (encoding == "X-UUENCODE") return Uudecode(lines);
  if (encoding == "QUOTED-PRINTABLE") return WithCrLfLineEnds(DecodeQuotedPrintable(JoinLinesWithCrLf(lines), false));
  return JoinWithoutLastBreak(lines);
}

// SplitMultipart over lines [begin, end) of one list. Nested parts are
// ranges of the same list, so however deep the nesting, each line is moved
// once, into the leaf that ends up holding it.
void SplitLineRange(std::vector<std::string>& lines, size_t begin, size_t end, std::vector<LeafPart>& result,
                    int depth) {
  std::span<const std::string> part(lines.data() + begin, end - begin);
  std::string content_type;
  if (depth >= kMaxPartNesting || !FindHeader("CONTENT-TYPE:", part, content_type) ||
      !Contains(UpperCase(HeaderValue("CONTENT-TYPE:", content_type)), "MULTIPART")) {
    result.push_back({TakeLines(lines, begin, end), depth});
    return;
  }
  begin += BodyStart(part);
  const std::string delimiter = BoundaryFromContentType(content_type);
  const std::string closing = delimiter + "--";

  size_t first = begin;
  while (first < end && lines[first] != delimiter) ++first;
  size_t part_start = first + 1;
  size_t part_end = end;
  for (size_t i = part_start; i < end;) {
    if (lines[i] == closing) {
      part_end = i;
      break;
    }
    if (lines[i] != delimiter) {
      ++i;
      continue;
    }
    SplitLineRange(lines, part_start, i, result, depth + 1);
    part_start = i + 1;
    i += 2;  // the line after a delimiter always belongs to the next part
  }
  SplitLineRange(lines, std::min(part_start, part_end), part_end, result, depth + 1);
}

}  // namespace

PartHeaders ReadPartHeaders(const std::vector<std::string>& lines) {
  PartHeaders headers;
  std::string line;
  if (FindHeader("CONTENT-TYPE:", lines, line)) {
    headers.type = UpperCase(HeaderValue("CONTENT-TYPE:", line));
    headers.file_name = HeaderValue("NAME", line);
  } else {
    headers.type = "TEXT/PLAIN";
  }
  headers.encoding = FindHeader("CONTENT-TRANSFER-ENCODING:", lines, line)
                         ? UpperCase(HeaderValue("CONTENT-TRANSFER-ENCODING:", line))
                         : "7BIT";
  if (headers.file_name.empty() && FindHeader("CONTENT-DISPOSITION:", lines, line))
    headers.file_name = HeaderValue("FILENAME", line);
  if (!headers.file_name.empty()) {
    std::string name = headers.file_name.substr(1);  // the "=" after the parameter name
    name = Trim(std::string_view(name).substr(0, name.find(';')));
    headers.file_name = DecodeEncodedWords(StripQuotes(name));
  }
  headers.file_name = Trim(headers.file_name);
  return headers;
}

void ParsePart(TPimMsg& message, std::vector<std::string> lines, int depth) {
  PartHeaders headers = ReadPartHeaders(lines);
  if (Contains(headers.type, "TEXT")) {
    ParseTextPart(message, std::move(lines), headers);
  } else if (Contains(headers.type, "MULTIPART") && depth < kMaxPartNesting) {
    ParseMultipart(message, std::move(lines), depth);
  } else {
    ParseOtherPart(message, std::move(lines), headers, depth);
  }
}

void SplitMultipart(std::vector<std::string> lines, std::vector<LeafPart>& result, int depth) {
  SplitLineRange(lines, 0, lines.size(), result, depth);
}

bool FindUuencodedBlock(const std::vector<std::string>& lines, size_t start, size_t& index,
                        std::string& file_name) {
  for (size_t i = start; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() <= 10 || LowerCase(std::string_view(line).substr(0, 5)) != "begin") continue;
    int mode = 0;
    for (size_t k = 6; k < 9; ++k) {
      if (line[k] < '0' || line[k] > '9') {
        mode = -1;
        break;
      }
      mode = mode * 10 + (line[k] - '0');
    }
    if (mode <= 0 || mode >= 777) continue;
    index = i;
    file_name = line.substr(10, kMaxUuencodeNameLength);
    return true;
  }
  return false;
}

void AddAttachmentFromPart(TPimMsg& message, const std::vector<std::string>& lines, const std::string& type,
                           const std::string& file_name, const std::string& encoding) {
  std::string name = CleanAttachmentName(file_name);
  if (type == "TEXT/HTML" && name.empty()) name = CleanAttachmentName(HtmlNameFromSubject(message.Subject));
  if (name.empty()) name = "_cosa_";
  // Decoded first, so a decoding error leaves no half-made item behind.
  std::string data = DecodeAttachmentData(lines, encoding);
  message.AttachedFiles.Add(name).Data = std::move(data);
}

}  // namespace tw
