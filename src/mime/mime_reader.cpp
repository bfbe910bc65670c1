#include "mime/mime_reader.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

#include "mime/addresses.h"
#include "mime/attachment_name.h"
#include "mime/base64_streams.h"
#include "mime/charsets.h"
#include "mime/encoded_words.h"
#include "mime/header_block.h"
#include "mime/header_parameters.h"
#include "mime/html_charset.h"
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

// Every line end (CR LF, lone CR, lone LF) as LF, and the one at the very
// end dropped.
std::string WithLfLineEnds(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      result += text[i];
    } else {
      result += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  if (!result.empty() && result.back() == '\n') result.pop_back();
  return result;
}

// Text whose charset could not be read in full is shown as far as it could
// be read, and its bytes are kept beside it as an attachment: a charset this
// program reads badly must never cost the user the message, whose server
// copy may be deleted once it is stored.
void KeepUndecodedText(TPimMsg& message, std::string bytes, const std::string& label, const std::string& type) {
  std::string name = "Undecoded text";
  if (!label.empty()) name += " (" + label + ")";
  name += Contains(type, "HTML") ? ".html" : ".txt";
  message.AttachedFiles.Add(CleanAttachmentName(name)).Data = std::move(bytes);
}

// The lines as they came, the converted ones taken from `originals` (index
// and bytes, in line order), joined with this system's LF line ends.
std::string LinesAsTheyCame(const std::vector<std::string>& lines,
                            const std::vector<std::pair<size_t, std::string>>& originals) {
  std::string text;
  auto original = originals.begin();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    if (original != originals.end() && original->first == i) {
      text += (original++)->second;
    } else {
      text += lines[i];
    }
  }
  return text;
}

// Body lines as UTF-8, one line at a time. Lines already in UTF-8 (ASCII
// above all) are left where they are, so the common case copies nothing.
// When some line cannot be read in full, `undecoded` gets the text as it
// came.
void ConvertLinesToUtf8(std::vector<std::string>& lines, const Charset& charset,
                        std::optional<std::string>& undecoded) {
  std::vector<std::pair<size_t, std::string>> originals;
  bool exact = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (charset.LeavesUnchanged(lines[i])) continue;
    DecodedText decoded = charset.Decode(lines[i]);
    exact = exact && decoded.exact;
    originals.emplace_back(i, std::exchange(lines[i], std::move(decoded.utf8)));
  }
  if (!exact) undecoded = LinesAsTheyCame(lines, originals);
}

// A body's text in its own charset as UTF-8 lines. Text in an encoding that
// keeps state across line ends (ISO-2022-JP), or whose line ends are not
// single bytes (UTF-16), is converted whole, before it is split into lines;
// any other text line by line. An HTML part without a charset parameter is
// read in the charset its own <meta> tag names, if any.
void ParseBodyText(TPimMsg& message, std::vector<std::string>& lines, const PartHeaders& headers) {
  std::string label = headers.charset;
  Charset charset(label);
  std::optional<std::string> undecoded;
  // Text that was sent as text is kept with LF line ends, as a text
  // attachment sent that way is; a base64 body exactly.
  const bool sent_as_text = headers.encoding != "BASE64";
  auto whole_text_to_utf8 = [&charset, &undecoded, sent_as_text](std::string text) {
    if (!charset.NeedsWholeText()) return text;
    DecodedText decoded = charset.Decode(text);
    if (!decoded.exact) undecoded = sent_as_text ? WithLfLineEnds(text) : std::move(text);
    return std::move(decoded.utf8);
  };
  if (headers.encoding == "QUOTED-PRINTABLE")
    DecodeBodyLines(lines,
                    [&](const std::string& text) { return whole_text_to_utf8(DecodeQuotedPrintable(text, false)); });
  else if (headers.encoding == "BASE64")
    DecodeBodyLines(lines, [&](const std::string& text) { return whole_text_to_utf8(DecodeBase64(text)); });
  else if (charset.NeedsWholeText())
    DecodeBodyLines(lines, whole_text_to_utf8);
  if (headers.charset.empty() && Contains(headers.type, "HTML")) {
    label = HtmlMetaCharset(lines);
    charset = Charset(label);
    if (charset.NeedsWholeText()) DecodeBodyLines(lines, whole_text_to_utf8);
  }
  if (!charset.NeedsWholeText()) ConvertLinesToUtf8(lines, charset, undecoded);
  if (undecoded) KeepUndecodedText(message, std::move(*undecoded), label, headers.type);
}

void ParseTextPart(TPimMsg& message, std::vector<std::string> lines, const PartHeaders& headers) {
  StripHeaderBlock(lines);
  if (!headers.file_name.empty()) {
    AddAttachmentFromPart(message, lines, headers.type, headers.file_name, headers.encoding);
    return;
  }
  lines = TakeOutUuencodedBlocks(message, std::move(lines));
  ParseBodyText(message, lines, headers);
  AppendToText(message, lines);
}

void ParseMultipart(TPimMsg& message, std::vector<std::string> lines, int depth) {
  std::vector<LeafPart> leaves;
  SplitMultipart(std::move(lines), leaves, depth);
  for (auto& leaf : leaves) ParsePart(message, std::move(leaf.lines), leaf.depth);
}

enum class AlternativeKind { kPlain, kHtml, kOther };

// What an alternative is for the reader: plain text, HTML, or something it
// does not show (a calendar, a named file). A multipart alternative
// (multipart/related around an HTML page and its images) is what its first
// shown part is.
AlternativeKind KindOfAlternative(const std::vector<std::string>& lines, int depth) {
  PartHeaders headers = ReadPartHeaders(lines);
  if (!headers.file_name.empty()) return AlternativeKind::kOther;
  if (headers.type == "TEXT/HTML") return AlternativeKind::kHtml;
  if (headers.type == "TEXT/PLAIN") return AlternativeKind::kPlain;
  if (Contains(headers.type, "MULTIPART") && depth < kMaxPartNesting) {
    std::vector<LeafPart> leaves;
    SplitMultipart(lines, leaves, depth);
    for (const LeafPart& leaf : leaves) {
      AlternativeKind kind = KindOfAlternative(leaf.lines, leaf.depth);
      if (kind != AlternativeKind::kOther) return kind;
    }
  }
  return AlternativeKind::kOther;
}

bool HasVisibleText(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return line.find_first_not_of(" \t\r\n") != std::string::npos; });
}

void Append(std::vector<std::string>& target, std::vector<std::string>& lines) { MoveLines(lines, 0, lines.size(), target); }

// The parts of a multipart/alternative say the same thing in different forms.
// The body text gets the plain one and HtmlText the HTML one (the last of each
// kind that holds any text: RFC 2046 puts the sender's favourite last), so a
// reader shows one of them instead of both, the HTML as its source. Other
// alternatives are read as any part is, so nothing they carry is lost.
void ParseAlternatives(TPimMsg& message, std::vector<std::string> lines, int depth) {
  std::vector<LeafPart> alternatives;
  SplitAlternatives(std::move(lines), alternatives, depth);
  std::vector<std::string> text = std::exchange(message.Text, {});
  std::vector<std::string> html = std::exchange(message.HtmlText, {});
  std::vector<std::string> plain_choice, html_choice, other_text, other_html;
  for (LeafPart& alternative : alternatives) {
    AlternativeKind kind = KindOfAlternative(alternative.lines, alternative.depth);
    ParsePart(message, std::move(alternative.lines), alternative.depth);
    std::vector<std::string> part_text = std::exchange(message.Text, {});
    std::vector<std::string> part_html = std::exchange(message.HtmlText, {});
    if (kind == AlternativeKind::kPlain && HasVisibleText(part_text)) {
      plain_choice = std::move(part_text);
    } else if (kind == AlternativeKind::kHtml && HasVisibleText(part_html)) {
      html_choice = std::move(part_html);  // an alternative nested in this one chose already
    } else if (kind == AlternativeKind::kHtml && HasVisibleText(part_text)) {
      html_choice = std::move(part_text);
    } else if (kind == AlternativeKind::kOther) {
      Append(other_text, part_text);
      Append(other_html, part_html);
    }
  }
  Append(text, plain_choice);
  Append(text, other_text);
  Append(html, html_choice);
  Append(html, other_html);
  message.Text = std::move(text);
  message.HtmlText = std::move(html);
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
    std::optional<std::string> undecoded;
    ConvertLinesToUtf8(lines, Charset(headers.charset), undecoded);
    if (undecoded) KeepUndecodedText(message, std::move(*undecoded), headers.charset, headers.type);
    AppendToText(message, lines);
  }
}

bool IsTextType(const std::string& type) { return type.rfind("TEXT/", 0) == 0; }

// A text file sent as text (7bit, 8bit or quoted-printable) was turned into
// CR LF lines for the wire; it is saved with this system's LF line ends, as
// other Linux mail programs save it. Base64 and binary content stays exact.
std::string DecodeAttachmentData(const std::vector<std::string>& lines, const std::string& type,
                                 const std::string& encoding) {
  if (IsTextType(type) && encoding != "BASE64" && encoding != "X-UUENCODE" && encoding != "BINARY") {
    if (encoding == "QUOTED-PRINTABLE") return WithLfLineEnds(DecodeQuotedPrintable(JoinLinesWithCrLf(lines), false));
    std::string text;
    for (const auto& line : lines) (text += line) += '\n';
    if (!text.empty()) text.pop_back();  // the line end before the delimiter is the delimiter's
    return text;
  }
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

std::string UpperContentType(std::span<const std::string> part) {
  std::string content_type;
  if (!FindHeader("CONTENT-TYPE:", part, content_type)) return "";
  return UpperCase(HeaderValue("CONTENT-TYPE:", content_type));
}

void SplitLineRange(std::vector<std::string>& lines, size_t begin, size_t end, std::vector<LeafPart>& result,
                    int depth, bool flatten);

// One part of a multipart: split further when flattening, but a
// multipart/alternative stays whole, for ParsePart to choose from.
void AddNestedPart(std::vector<std::string>& lines, size_t begin, size_t end, std::vector<LeafPart>& result,
                   int depth, bool flatten) {
  std::span<const std::string> part(lines.data() + begin, end - begin);
  if (flatten && !Contains(UpperContentType(part), "MULTIPART/ALTERNATIVE")) {
    SplitLineRange(lines, begin, end, result, depth, flatten);
  } else {
    result.push_back({TakeLines(lines, begin, end), depth});
  }
}

// SplitMultipart over lines [begin, end) of one list. Nested parts are
// ranges of the same list, so however deep the nesting, each line is moved
// once, into the leaf that ends up holding it.
void SplitLineRange(std::vector<std::string>& lines, size_t begin, size_t end, std::vector<LeafPart>& result,
                    int depth, bool flatten) {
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
    AddNestedPart(lines, part_start, i, result, depth + 1, flatten);
    part_start = i + 1;
    i += 2;  // the line after a delimiter always belongs to the next part
  }
  AddNestedPart(lines, std::min(part_start, part_end), part_end, result, depth + 1, flatten);
}

}  // namespace

PartHeaders ReadPartHeaders(const std::vector<std::string>& lines) {
  PartHeaders headers;
  std::string content_type;
  std::string disposition;
  const bool has_type = FindHeader("CONTENT-TYPE:", lines, content_type);
  const bool has_disposition = FindHeader("CONTENT-DISPOSITION:", lines, disposition);
  headers.type = has_type ? UpperCase(HeaderValue("CONTENT-TYPE:", content_type)) : "TEXT/PLAIN";
  if (has_type) headers.charset = PlainParameter(content_type, "charset").value_or("");
  std::string line;
  headers.encoding = FindHeader("CONTENT-TRANSFER-ENCODING:", lines, line)
                         ? UpperCase(HeaderValue("CONTENT-TRANSFER-ENCODING:", line))
                         : "7BIT";
  headers.file_name = AttachmentFileName(has_type ? content_type : "", has_disposition ? disposition : "");
  return headers;
}

std::string AttachmentFileName(const std::string& content_type, const std::string& disposition) {
  // RFC 2231 names carry their charset and come first; a plain name may hold
  // encoded words, which RFC 2047 forbids in parameters but mailers write.
  std::optional<std::string> name = ExtendedParameter(content_type, "name");
  if (!name || Trim(*name).empty()) name = ExtendedParameter(disposition, "filename");
  if (!name || Trim(*name).empty()) {
    name = PlainParameter(content_type, "name");
    if (!name || Trim(*name).empty()) name = PlainParameter(disposition, "filename");
    if (name) name = DecodeEncodedWords(StripQuotes(Trim(*name)));
  }
  return name ? Trim(*name) : std::string();
}

void ParsePart(TPimMsg& message, std::vector<std::string> lines, int depth) {
  PartHeaders headers = ReadPartHeaders(lines);
  if (Contains(headers.type, "TEXT")) {
    ParseTextPart(message, std::move(lines), headers);
  } else if (Contains(headers.type, "MULTIPART/ALTERNATIVE") && depth < kMaxPartNesting) {
    ParseAlternatives(message, std::move(lines), depth);
  } else if (Contains(headers.type, "MULTIPART") && depth < kMaxPartNesting) {
    ParseMultipart(message, std::move(lines), depth);
  } else {
    ParseOtherPart(message, std::move(lines), headers, depth);
  }
}

void SplitMultipart(std::vector<std::string> lines, std::vector<LeafPart>& result, int depth) {
  SplitLineRange(lines, 0, lines.size(), result, depth, true);
}

void SplitAlternatives(std::vector<std::string> lines, std::vector<LeafPart>& result, int depth) {
  SplitLineRange(lines, 0, lines.size(), result, depth, false);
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
  std::string data = DecodeAttachmentData(lines, type, encoding);
  message.AttachedFiles.Add(name).Data = std::move(data);
}

}  // namespace tw
