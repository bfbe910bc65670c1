#include "mime/message_writer.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "mime/base64_streams.h"
#include "mime/identifiers.h"
#include "mime/mime_error.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"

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
    if (line.find_first_of("\r\n") == std::string::npos) {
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

std::string FromLine(const TPimMsg& message, const std::string& host) {
  if (message.UserName.empty()) return "From: " + message.From;
  std::string address = message.From.find('@') != std::string::npos ? message.From : message.From + "@" + host;
  return "From: \"" + message.UserName + "\" <" + address + ">";
}

int PriorityNumber(TPriority priority) { return static_cast<int>(priority) + 1; }

std::vector<std::string> HeaderLines(const TPimMsg& message, const ComposeSettings& settings) {
  std::vector<std::string> headers;
  headers.push_back("Message-Id: " + MakeMessageId(settings.local_host_name));
  if (!message.InReplyTo.empty()) headers.push_back("In-Reply-To: " + message.InReplyTo);
  headers.push_back("Date: " + message.Date);
  headers.push_back("X-Priority: " + std::to_string(PriorityNumber(message.Priority)));
  headers.push_back(FromLine(message, settings.host));
  if (!message.ReplyTo.empty()) headers.push_back("Reply-To: " + message.ReplyTo);
  headers.push_back(std::string("X-Mailer: ") + kMailerName);
  headers.push_back("To: " + message.SendTo);
  if (!message.CC.empty()) headers.push_back("CC: " + message.CC);
  headers.push_back("MIME-Version: 1.0");
  return headers;
}

// The base64 form of a subject as one encoded word: the encoder's line
// breaks must not end up inside the Subject header.
std::string EncodedSubject(const std::string& subject, const std::string& charset) {
  std::string encoded = EncodeBase64(subject);
  std::string word;
  for (char c : encoded)
    if (c != '\r' && c != '\n') word += c;
  return "=?" + charset + "?B?" + word + "?=";
}

std::vector<std::string> AttachmentPart(const TAttachedFile& item, const std::string& delimiter,
                                        const ComposeSettings& settings) {
  std::string name = OneLine(item.FileName);
  std::vector<std::string> part = {
      delimiter,
      "Content-Type: " + OneLine(item.ContentType) + "; name=\"" + name + "\"",
      "Content-Transfer-Encoding: base64",
      "Content-Disposition: inline; FileName=\"" + name + "\"",
      "",
  };
  std::vector<std::string> encoded = EncodedAttachmentLines(item, settings);
  part.insert(part.end(), std::make_move_iterator(encoded.begin()), std::make_move_iterator(encoded.end()));
  return part;
}

int Percent(int64_t position, int64_t size) {
  if (size <= 0) return 100;
  return static_cast<int>(std::llround(static_cast<double>(position) * 100.0 / static_cast<double>(size)));
}

}  // namespace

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
  std::vector<std::string> body = BodyLines(message.Text);
  std::vector<std::string> headers = HeaderLines(message, settings);
  std::string label = "8Bit";
  std::string subject = message.Subject;
  if (message.TextEncoding == TTextEncoding::teBase64) {
    subject = EncodedSubject(message.Subject, message.CharSet);
    body = SplitIntoLines(EncodeBase64(JoinLinesWithCrLf(body)));
    label = "base64";
  } else {
    DotStuff(body);
  }
  headers.push_back("Subject: " + subject);

  const std::string text_type = "Content-Type: Text/Plain; charset=" + message.CharSet;
  const std::string text_encoding = "Content-Transfer-Encoding: " + label;
  if (message.AttachedFiles.Count() == 0) {
    headers.push_back(text_type);
    headers.push_back(text_encoding);
  } else {
    const std::string boundary = MakeBoundary();
    const std::string delimiter = "--" + boundary;
    headers.push_back("Content-Type: multipart/mixed; boundary=\"" + boundary + "\"");
    body.insert(body.begin(), {delimiter, text_type, text_encoding, ""});
    for (int i = 0; i < message.AttachedFiles.Count(); ++i) {
      std::vector<std::string> part = AttachmentPart(message.AttachedFiles[i], delimiter, settings);
      body.insert(body.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    body.insert(body.end(), {"", delimiter + "--", ""});
  }
  for (const auto& line : message.ExtraHeaders) headers.push_back(line);

  std::vector<std::string> lines;
  lines.reserve(headers.size() + 1 + body.size());
  for (auto& line : headers) lines.push_back(OneLine(line));
  lines.emplace_back();
  lines.insert(lines.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
  return lines;
}

}  // namespace tw
