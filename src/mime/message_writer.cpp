#include "mime/message_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "mime/base64_streams.h"
#include "mime/header_encoding.h"
#include "mime/identifiers.h"
#include "mime/mime_error.h"
#include "mime/quoted_printable.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace tw {
namespace {

constexpr const char* kMailerName = "Tidewing";
constexpr size_t kChunkSize = 1024;

// A header value is one line: a CR or LF inside it (a decoded subject can
// hold them) would start a header of the sender's choosing, or end the
// message on the wire. They become blanks.
std::string OneLine(const std::string& value) {
  std::string line = value;
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

// The body as wire lines: a line end hidden inside one line of Text would
// escape the dot-stuffing, so such a line is split where it breaks.
std::vector<std::string> BodyLines(const std::vector<std::string>& text) {
  std::vector<std::string> lines;
  lines.reserve(text.size());
  for (const auto& line : text) {
    // Two single-byte searches: find_first_of tests the set byte by byte.
    if (line.find('\n') == std::string::npos && line.find('\r') == std::string::npos) {
      lines.push_back(line);
      continue;
    }
    for (auto& piece : SplitIntoLines(line)) lines.push_back(std::move(piece));
  }
  return lines;
}

void DotStuff(std::vector<std::string>& lines) {
  for (auto& line : lines)
    if (!line.empty() && line[0] == '.') line.insert(0, 1, '.');
}

// A display name as a quoted string, so that AddressHeader reads it back
// whole whatever it holds.
std::string QuotedDisplayName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<std::string> FromHeader(const TPimMsg& message, const std::string& host) {
  if (message.UserName.empty()) return AddressHeader("From", OneLine(message.From));
  std::string address = message.From.find('@') != std::string::npos ? message.From : message.From + "@" + host;
  address = OneLine(address);
  // An ASCII name keeps its old form, quotes left as the user typed them.
  if (IsAscii(message.UserName)) return {"From: \"" + message.UserName + "\" <" + address + ">"};
  return AddressHeader("From", QuotedDisplayName(OneLine(message.UserName)) + " <" + address + ">");
}

int PriorityNumber(TPriority priority) { return static_cast<int>(priority) + 1; }

void Append(std::vector<std::string>& lines, std::vector<std::string> more) {
  lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::vector<std::string> HeaderLines(const TPimMsg& message, const ComposeSettings& settings) {
  std::vector<std::string> headers;
  headers.push_back("Message-Id: " + MakeMessageId(settings.local_host_name));
  if (!message.InReplyTo.empty()) headers.push_back("In-Reply-To: " + message.InReplyTo);
  headers.push_back("Date: " + message.Date);
  headers.push_back("X-Priority: " + std::to_string(PriorityNumber(message.Priority)));
  Append(headers, FromHeader(message, settings.host));
  if (!message.ReplyTo.empty()) Append(headers, AddressHeader("Reply-To", OneLine(message.ReplyTo)));
  headers.push_back(std::string("X-Mailer: ") + kMailerName);
  Append(headers, AddressHeader("To", OneLine(message.SendTo)));
  if (!message.CC.empty()) Append(headers, AddressHeader("CC", OneLine(message.CC)));
  headers.push_back("MIME-Version: 1.0");
  return headers;
}

// The base64 form of an ASCII subject as one encoded word in the declared
// charset: the encoder's line breaks must not end up inside the Subject header.
std::string EncodedSubject(const std::string& subject, const std::string& charset) {
  std::string encoded = EncodeBase64(subject);
  std::string word;
  for (char c : encoded)
    if (c != '\r' && c != '\n') word += c;
  return "=?" + charset + "?B?" + word + "?=";
}

std::vector<std::string> SubjectHeader(const TPimMsg& message) {
  std::string subject = OneLine(message.Subject);
  if (message.TextEncoding == TTextEncoding::teBase64 && IsAscii(subject))
    return {"Subject: " + EncodedSubject(subject, message.CharSet)};
  return TextHeader("Subject", subject);
}

// The composition's own lines ("Organization: ..." may name a company with
// accents): a line that is not ASCII gets its value encoded like a subject.
std::vector<std::string> ExtraHeaderLines(const std::vector<std::string>& extra) {
  std::vector<std::string> headers;
  for (const std::string& line : extra) {
    size_t colon = line.find(':');
    bool has_name = colon != std::string::npos && colon > 0 && line.find_first_of(" \t") > colon;
    if (IsAscii(line) || !has_name) {
      headers.push_back(line);
      continue;
    }
    Append(headers, TextHeader(line.substr(0, colon), Trim(std::string_view(line).substr(colon + 1))));
  }
  return headers;
}

// The main text as it goes out: its two content headers and its lines.
struct TextPart {
  std::string content_type;
  std::string transfer_encoding;
  std::vector<std::string> lines;
};

size_t WireSize(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  return size;
}

// ASCII text goes out as it always did. Other text is UTF-8 (text the
// older program stored is Windows-1252 and is converted) and goes out in
// whichever of quoted-printable and base64 is shorter: quoted-printable,
// readable as it stands, for mostly Latin text with a few accents, base64
// once more than about one byte in six would need an escape (Greek, Cyrillic,
// Asian scripts).
TextPart MakeTextPart(const TPimMsg& message) {
  std::vector<std::string> lines = BodyLines(message.Text);
  const bool base64_asked = message.TextEncoding == TTextEncoding::teBase64;
  TextPart part;
  if (std::all_of(lines.begin(), lines.end(), [](const std::string& line) { return IsAscii(line); })) {
    part.content_type = "Content-Type: Text/Plain; charset=" + message.CharSet;
    if (base64_asked) {
      part.transfer_encoding = "base64";
      part.lines = SplitIntoLines(EncodeBase64(JoinLinesWithCrLf(lines)));
    } else {
      part.transfer_encoding = "8Bit";
      DotStuff(lines);
      part.lines = std::move(lines);
    }
    return part;
  }
  for (auto& line : lines) line = StoredTextToUtf8(line);
  part.content_type = "Content-Type: text/plain; charset=UTF-8";
  part.transfer_encoding = "base64";
  part.lines = SplitIntoLines(EncodeBase64(JoinLinesWithCrLf(lines)));
  if (!base64_asked) {
    std::vector<std::string> quoted = EncodeQuotedPrintableLines(lines);
    if (WireSize(quoted) <= WireSize(part.lines)) {
      DotStuff(quoted);
      part.transfer_encoding = "quoted-printable";
      part.lines = std::move(quoted);
    }
  }
  return part;
}

std::vector<std::string> AttachmentPart(const TAttachedFile& item, const std::string& delimiter,
                                        const ComposeSettings& settings) {
  std::vector<std::string> part = {delimiter};
  Append(part, AttachmentHeaders(item));
  part.emplace_back();
  Append(part, EncodedAttachmentLines(item, settings));
  return part;
}

int Percent(int64_t position, int64_t size) {
  if (size <= 0) return 100;
  return static_cast<int>(std::llround(static_cast<double>(position) * 100.0 / static_cast<double>(size)));
}

}  // namespace

std::vector<std::string> AttachmentHeaders(const TAttachedFile& item) {
  std::string name = OneLine(item.FileName);
  std::string type = OneLine(item.ContentType);
  if (IsAscii(name))
    return {"Content-Type: " + type + "; name=\"" + name + "\"", "Content-Transfer-Encoding: base64",
            "Content-Disposition: inline; FileName=\"" + name + "\""};
  // `name="` before the first word and `"` after the last must fit too.
  std::vector<std::string> words = EncodeWords(StoredTextToUtf8(name), kMaxEncodedWord - 7);
  words.front() = "name=\"" + words.front();
  words.back() += "\"";
  std::vector<std::string> type_atoms = {type + ";"};
  type_atoms.insert(type_atoms.end(), words.begin(), words.end());

  // Each piece goes on a line of its own after the blank and before ";".
  std::vector<std::string> pieces = ExtendedParameter("filename", name, kMaxHeaderLine - 2);
  for (size_t i = 0; i + 1 < pieces.size(); ++i) pieces[i] += ";";
  std::vector<std::string> disposition_atoms = {"inline;"};
  disposition_atoms.insert(disposition_atoms.end(), pieces.begin(), pieces.end());

  std::vector<std::string> headers = FoldHeader("Content-Type", type_atoms);
  headers.push_back("Content-Transfer-Encoding: base64");
  Append(headers, FoldHeader("Content-Disposition", disposition_atoms));
  return headers;
}

void EncodeAttachment(TAttachedFile& item, const ComposeSettings& settings) {
  item.EncodedLines = EncodedAttachmentLines(item, settings);
}

std::vector<std::string> EncodedAttachmentLines(const TAttachedFile& item, const ComposeSettings& settings) {
  std::ifstream file(item.FullPath, std::ios::binary);
  if (!file) throw MimeError("Cannot open file \"" + item.FullPath + "\". " + std::strerror(errno));
  // A folder opens like a file here but reads as nothing: it must not go out
  // as an empty attachment.
  if (DirectoryExists(item.FullPath))
    throw MimeError("Cannot open file \"" + item.FullPath + "\". " + std::strerror(EISDIR));
  file.seekg(0, std::ios::end);
  const int64_t size = static_cast<int64_t>(file.tellg());
  file.seekg(0, std::ios::beg);
  if (settings.events.OnEncodeStart) settings.events.OnEncodeStart(item.FileName, size);

  MemoryByteStream encoded;
  TBase64EncodingStream encoder(encoded);
  char chunk[kChunkSize];
  int64_t position = 0;
  int threshold = settings.encode_progress_step;
  int percent = 0;
  while (true) {
    file.read(chunk, kChunkSize);
    auto got = static_cast<size_t>(file.gcount());
    if (file.bad()) throw MimeError("Cannot read file \"" + item.FullPath + "\". " + std::strerror(errno));
    encoder.Write(chunk, got);
    position += static_cast<int64_t>(got);
    percent = Percent(position, size);
    if (percent >= threshold) {
      if (settings.events.OnEncodeProgress) settings.events.OnEncodeProgress(percent);
      threshold += settings.encode_progress_step;
    }
    if (got < kChunkSize) break;
  }
  if (percent < 100 && settings.events.OnEncodeProgress) settings.events.OnEncodeProgress(100);
  encoder.Finish();
  std::vector<std::string> lines = SplitIntoLines(encoded.Bytes());
  if (settings.events.OnEncodeEnd) settings.events.OnEncodeEnd();
  return lines;
}

std::vector<std::string> Compose(const TPimMsg& message, const ComposeSettings& settings) {
  std::vector<std::string> headers = HeaderLines(message, settings);
  Append(headers, SubjectHeader(message));
  TextPart text = MakeTextPart(message);
  std::vector<std::string> body = std::move(text.lines);

  const std::string text_type = text.content_type;
  const std::string text_encoding = "Content-Transfer-Encoding: " + text.transfer_encoding;
  if (message.AttachedFiles.Count() == 0) {
    headers.push_back(text_type);
    headers.push_back(text_encoding);
  } else {
    const std::string boundary = MakeBoundary();
    const std::string delimiter = "--" + boundary;
    headers.push_back("Content-Type: multipart/mixed; boundary=\"" + boundary + "\"");
    body.insert(body.begin(), {delimiter, text_type, text_encoding, ""});
    for (int i = 0; i < message.AttachedFiles.Count(); ++i)
      Append(body, AttachmentPart(message.AttachedFiles[i], delimiter, settings));
    body.insert(body.end(), {"", delimiter + "--", ""});
  }
  Append(headers, ExtraHeaderLines(message.ExtraHeaders));

  std::vector<std::string> lines;
  lines.reserve(headers.size() + 1 + body.size());
  for (auto& line : headers) lines.push_back(OneLine(line));
  lines.emplace_back();
  lines.insert(lines.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
  return lines;
}

}  // namespace tw
