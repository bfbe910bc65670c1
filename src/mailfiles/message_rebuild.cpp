/*
 * Turns a stored record into the lines of a MIME message. RebuildMessage takes the header from the
 * kept raw lines or builds it from the record's fields, then adds the body and wraps it in
 * multipart/mixed when there are attachment files. The header step must come before the body step,
 * because KeptHeaderLines collects the old Content-Type from which TextCharset takes the charset.
 * Body parts begin with their own Content-Type lines, so the same lines can finish the message
 * header or stand as a part inside a multipart.
 */
#include "mailfiles/message_rebuild.h"

#include <algorithm>

#include "mime/attached_files.h"
#include "mime/content_types.h"
#include "mime/header_encoding.h"
#include "mime/identifiers.h"
#include "mime/internet_date.h"
#include "mime/message_writer.h"
#include "mime/quoted_printable.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace tw {
namespace {

// One body line longer than this sends the whole text part to quoted-printable.
constexpr size_t kMaxPlainLine = 998;

// Fields that describe the body or the old file's flags: the rebuilt
// message writes its own.
bool IsReplacedField(const std::string& upper_name) {
  static const char* const kReplaced[] = {"CONTENT-TYPE", "CONTENT-TRANSFER-ENCODING", "MIME-VERSION",
                                          "CONTENT-LENGTH", "LINES", "STATUS", "X-STATUS",
                                          "X-MOZILLA-STATUS", "X-MOZILLA-STATUS2", "CONTENT-DISPOSITION"};
  return std::find(std::begin(kReplaced), std::end(kReplaced), upper_name) != std::end(kReplaced);
}

// Upper-cased and trimmed, so "content-type : x" gives "CONTENT-TYPE". A line without a colon
// gives "", which matches no replaced field.
std::string FieldName(const std::string& line) {
  size_t colon = line.find(':');
  return colon == std::string::npos ? "" : UpperCase(Trim(std::string_view(line).substr(0, colon)));
}

// A received record holds its whole header block; a composed one only the
// extra lines it sends.
bool HoldsReceivedHeader(const cTW3Message& record) {
  // One of these three fields is enough to treat the record as received; its Subject, From and
  // other members are then not used for the header.
  for (const std::string& line : record.Headers) {
    std::string name = FieldName(line);
    if (name == "FROM" || name == "DATE" || name == "RECEIVED") return true;
  }
  return false;
}

// The header block without the replaced fields (and their folded lines).
std::vector<std::string> KeptHeaderLines(const std::vector<std::string>& headers, std::string& old_content_type) {
  std::vector<std::string> kept;
  bool dropping = false;
  std::string current;
  for (const std::string& line : headers) {
    if (line.empty()) break;
    bool continuation = line[0] == ' ' || line[0] == '\t';
    // A folded line leaves `current` and `dropping` as they are, so it shares the fate of the
    // field it continues.
    if (!continuation) {
      current = FieldName(line);
      dropping = IsReplacedField(current);
      // A "From " line of an mbox file is not a header field.
      if (line.starts_with("From ")) dropping = true;
    }
    // The value is collected although the line itself is dropped: "Content-Type: text/plain;"
    // followed by a folded "charset=koi8-r" yields one string holding both.
    if (current == "CONTENT-TYPE") old_content_type += continuation ? line : line.substr(line.find(':') + 1);
    if (!dropping) kept.push_back(line);
  }
  return kept;
}

void Append(std::vector<std::string>& lines, std::vector<std::string> more) {
  // `more` is taken by value and its strings are moved out, so a temporary or a moved vector is
  // appended without copying text.
  lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::vector<std::string> ComposedHeaderLines(const cTW3Message& record) {
  std::vector<std::string> lines;
  if (!record.From.empty()) Append(lines, AddressHeader("From", record.From));
  if (!record.SendTo.empty()) Append(lines, AddressHeader("To", record.SendTo));
  if (!record.CC.empty()) Append(lines, AddressHeader("Cc", record.CC));
  if (!record.ReplyTo.empty()) Append(lines, AddressHeader("Reply-To", record.ReplyTo));
  // Subject and Date are written even when the record's subject is empty, unlike the address
  // fields and the Message-ID, which are left out when empty.
  Append(lines, TextHeader("Subject", StoredTextToUtf8(record.Subject)));
  lines.push_back("Date: " + FormatInternetDate(record.DateTime));
  if (!record.MessageID.empty()) lines.push_back("Message-ID: " + record.MessageID);
  for (const std::string& extra : record.Headers)
    if (!extra.empty() && !IsReplacedField(FieldName(extra))) lines.push_back(extra);
  return lines;
}

// Blanks at a line end can be lost in transport and a stray CR can be taken for a line end, so
// either one rules out 7bit, as does any non-ASCII byte. An empty body counts as plain.
bool IsPlain(const std::vector<std::string>& body) {
  return std::all_of(body.begin(), body.end(), [](const std::string& line) {
    return line.size() <= kMaxPlainLine && IsAscii(line) && line.find('\r') == std::string::npos &&
           (line.empty() || (line.back() != ' ' && line.back() != '\t'));
  });
}

std::string TextCharset(const std::vector<std::string>& text, const std::string& old_content_type) {
  // A charset named by the old header wins without a look at the text. Otherwise the order
  // matters: ASCII text is also valid UTF-8, so it is tested first, and windows-1252 is left for
  // bytes that are not UTF-8, such as a lone E9.
  std::string charset = CharsetParameter(old_content_type);
  if (!charset.empty()) return charset;
  bool ascii = std::all_of(text.begin(), text.end(), [](const std::string& l) { return IsAscii(l); });
  if (ascii) return "us-ascii";
  bool utf8 = std::all_of(text.begin(), text.end(), [](const std::string& l) { return IsValidUtf8(l); });
  return utf8 ? "utf-8" : "windows-1252";
}

std::vector<std::string> TextPartLines(const std::vector<std::string>& text, bool html,
                                       const std::string& old_content_type) {
  std::vector<std::string> lines;
  lines.push_back(std::string("Content-Type: ") + (html ? "text/html" : "text/plain") + "; charset=\"" +
                  TextCharset(text, old_content_type) + "\"");
  if (IsPlain(text)) {
    lines.push_back("Content-Transfer-Encoding: 7bit");
    // This empty line ends the part's header, and in a message with neither attachments nor an
    // HTML alternative it ends the message header too.
    lines.emplace_back();
    Append(lines, text);
  } else {
    lines.push_back("Content-Transfer-Encoding: quoted-printable");
    lines.emplace_back();
    Append(lines, EncodeQuotedPrintableLines(text));
  }
  return lines;
}

// The body as one text part, or, for a message kept in both forms, a
// multipart/alternative of the plain and the HTML one.
std::vector<std::string> BodyPartLines(const cTW3Message& record, const std::string& old_content_type) {
  // `IsHTML` counts only here; with an HTML alternative present, `Body` is written as the plain
  // text form.
  if (record.HtmlAlternative.empty()) return TextPartLines(record.Body, record.IsHTML, old_content_type);
  std::string boundary = MakeBoundary();
  std::vector<std::string> lines = {"Content-Type: multipart/alternative; boundary=\"" + boundary + "\"", "",
                                    "--" + boundary};
  // The plain form goes first because multipart/alternative lists its parts from least to most
  // preferred.
  Append(lines, TextPartLines(record.Body, false, old_content_type));
  lines.push_back("--" + boundary);
  Append(lines, TextPartLines(record.HtmlAlternative, true, old_content_type));
  lines.push_back("--" + boundary + "--");
  return lines;
}

}  // namespace

std::string CharsetParameter(const std::string& content_type_value) {
  // The search runs on an upper-case copy and the cut on the original, so the value keeps its
  // letter case: `text/plain; Charset="Utf-8"; format=flowed` gives "Utf-8".
  std::string upper = UpperCase(content_type_value);
  size_t at = upper.find("CHARSET=");
  if (at == std::string::npos) return "";
  // 8 is the length of "CHARSET=". An opening quote is stepped over, since the search for the end
  // would otherwise stop on it at once.
  size_t start = at + 8;
  if (start < content_type_value.size() && content_type_value[start] == '"') ++start;
  size_t end = content_type_value.find_first_of("\"; \t", start);
  return content_type_value.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

RebuiltMessage RebuildMessage(const cTW3Message& record) {
  RebuiltMessage rebuilt;
  std::string old_content_type;
  std::vector<std::string>& lines = rebuilt.lines;
  if (HoldsReceivedHeader(record))
    lines = KeptHeaderLines(record.Headers, old_content_type);
  else
    lines = ComposedHeaderLines(record);
  // Both header paths filter out an old MIME-Version field, so this does not repeat one.
  lines.push_back("MIME-Version: 1.0");

  std::vector<TAttachedFile> files;
  for (const std::string& path : record.Attachments) {
    // Sorting out missing files before any body line is written lets a message whose files are all
    // gone remain without a multipart/mixed wrapper.
    if (!FileExists(path) || DirectoryExists(path)) {
      rebuilt.missing_attachments.push_back(path);
      continue;
    }
    TAttachedFile item;
    item.FullPath = path;
    item.FileName = FileNameOf(path);
    item.ContentType = ContentTypeForFile(path);
    files.push_back(std::move(item));
  }
  std::vector<std::string> text = BodyPartLines(record, old_content_type);
  if (files.empty()) {
    Append(lines, std::move(text));
    return rebuilt;
  }
  // This boundary is for the outer level; a multipart/alternative inside `text` has already made
  // its own.
  std::string boundary = MakeBoundary();
  lines.push_back("Content-Type: multipart/mixed; boundary=\"" + boundary + "\"");
  lines.emplace_back();
  // Text before the first boundary line is a preamble, which MIME readers do not show.
  lines.push_back("This is a multi-part message in MIME format.");
  lines.push_back("--" + boundary);
  Append(lines, std::move(text));
  ComposeSettings settings;
  for (const TAttachedFile& item : files) {
    std::vector<std::string> encoded;
    try {
      // Encoding comes before the boundary and part header are added, so a file that fails here
      // leaves no half-written part, only an entry in `missing_attachments`.
      encoded = EncodedAttachmentLines(item, settings);
    } catch (const std::exception&) {
      rebuilt.missing_attachments.push_back(item.FullPath);
      continue;
    }
    lines.push_back("--" + boundary);
    Append(lines, AttachmentHeaders(item));
    lines.emplace_back();
    Append(lines, std::move(encoded));
  }
  lines.push_back("--" + boundary + "--");
  return rebuilt;
}

}  // namespace tw
