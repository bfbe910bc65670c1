#include "mime/charsets.h"

#include <errno.h>
#include <iconv.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "mime/text_helpers.h"
#include "platform/text_encoding.h"

namespace tw {
namespace {

constexpr std::string_view kUtf8 = "UTF-8";
constexpr std::string_view kWindows1252 = "windows-1252";
constexpr std::string_view kReplacement = "replacement";
constexpr std::string_view kUserDefined = "x-user-defined";
constexpr std::string_view kUtf16Be = "UTF-16BE";
constexpr std::string_view kUtf16Le = "UTF-16LE";
constexpr std::string_view kIso2022Jp = "ISO-2022-JP";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Encoding {
  std::string_view name;                 // as the WHATWG table writes it
  const char* iconv_name;                // glibc's name for the same mapping
  std::vector<std::string_view> labels;  // lower case
};

// The WHATWG Encoding Standard's table of encodings and labels. Where the
// standard defines an encoding as a superset of its namesake, glibc's name
// for that superset is used: GBK decodes as gb18030, Big5 as Big5-HKSCS,
// Shift_JIS as Windows-31J and EUC-KR as Unified Hangul Code, which is what
// mail labelled that way is written in.
const std::vector<Encoding>& EncodingTable() {
  static const std::vector<Encoding> table = {
      {kUtf8, "UTF-8", {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"}},
      {"IBM866", "IBM866", {"866", "cp866", "csibm866", "ibm866"}},
      {"ISO-8859-2", "ISO-8859-2",
       {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2", "iso_8859-2:1987", "l2",
        "latin2"}},
      {"ISO-8859-3", "ISO-8859-3",
       {"csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3", "iso_8859-3:1988", "l3",
        "latin3"}},
      {"ISO-8859-4", "ISO-8859-4",
       {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4", "iso_8859-4:1988", "l4",
        "latin4"}},
      {"ISO-8859-5", "ISO-8859-5",
       {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595", "iso_8859-5",
        "iso_8859-5:1988"}},
      {"ISO-8859-6", "ISO-8859-6",
       {"arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114", "iso-8859-6",
        "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596", "iso_8859-6", "iso_8859-6:1987"}},
      {"ISO-8859-7", "ISO-8859-7",
       {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126", "iso8859-7",
        "iso88597", "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"}},
      {"ISO-8859-8", "ISO-8859-8",
       {"csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138", "iso8859-8",
        "iso88598", "iso_8859-8", "iso_8859-8:1988", "visual"}},
      {"ISO-8859-8-I", "ISO-8859-8", {"csiso88598i", "iso-8859-8-i", "logical"}},
      {"ISO-8859-10", "ISO-8859-10",
       {"csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"}},
      {"ISO-8859-13", "ISO-8859-13", {"iso-8859-13", "iso8859-13", "iso885913"}},
      {"ISO-8859-14", "ISO-8859-14", {"iso-8859-14", "iso8859-14", "iso885914"}},
      {"ISO-8859-15", "ISO-8859-15", {"csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"}},
      {"ISO-8859-16", "ISO-8859-16", {"iso-8859-16"}},
      {"KOI8-R", "KOI8-R", {"cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"}},
      {"KOI8-U", "KOI8-RU", {"koi8-ru", "koi8-u"}},
      {"macintosh", "MACINTOSH", {"csmacintosh", "mac", "macintosh", "x-mac-roman"}},
      {"windows-874", "CP874", {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
      {"windows-1250", "CP1250", {"cp1250", "windows-1250", "x-cp1250"}},
      {"windows-1251", "CP1251", {"cp1251", "windows-1251", "x-cp1251"}},
      {kWindows1252, "",
       {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100",
        "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252",
        "x-cp1252"}},
      {"windows-1253", "CP1253", {"cp1253", "windows-1253", "x-cp1253"}},
      {"windows-1254", "CP1254",
       {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9", "iso_8859-9:1989",
        "l5", "latin5", "windows-1254", "x-cp1254"}},
      {"windows-1255", "CP1255", {"cp1255", "windows-1255", "x-cp1255"}},
      {"windows-1256", "CP1256", {"cp1256", "windows-1256", "x-cp1256"}},
      {"windows-1257", "CP1257", {"cp1257", "windows-1257", "x-cp1257"}},
      {"windows-1258", "CP1258", {"cp1258", "windows-1258", "x-cp1258"}},
      {"x-mac-cyrillic", "MAC-CYRILLIC", {"x-mac-cyrillic", "x-mac-ukrainian"}},
      {"GBK", "GB18030",
       {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk", "iso-ir-58", "x-gbk"}},
      {"gb18030", "GB18030", {"gb18030"}},
      {"Big5", "BIG5-HKSCS", {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
      {"EUC-JP", "EUC-JP", {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"}},
      {kIso2022Jp, "ISO-2022-JP", {"csiso2022jp", "iso-2022-jp"}},
      {"Shift_JIS", "WINDOWS-31J",
       {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis"}},
      {"EUC-KR", "UHC",
       {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601",
        "ksc_5601", "windows-949"}},
      // Encodings that browsers refuse to decode because they can smuggle
      // markup past filters: their text reads as one U+FFFD.
      {kReplacement, "",
       {"csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr", "replacement"}},
      {kUtf16Be, "UTF-16BE", {"unicodefffe", "utf-16be"}},
      {kUtf16Le, "UTF-16LE",
       {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"}},
      {kUserDefined, "", {"x-user-defined"}},
  };
  return table;
}

const Encoding* FindEncoding(std::string_view name) {
  for (const auto& encoding : EncodingTable())
    if (encoding.name == name) return &encoding;
  return nullptr;
}

const std::unordered_map<std::string_view, std::string_view>& LabelIndex() {
  static const auto index = [] {
    std::unordered_map<std::string_view, std::string_view> labels;
    for (const auto& encoding : EncodingTable())
      for (auto label : encoding.labels) labels.emplace(label, encoding.name);
    return labels;
  }();
  return index;
}

bool IsAsciiWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// One iconv descriptor per encoding and thread, opened on first use and
// closed when the thread ends. Opening one costs a locale lookup and a
// module load; a part of every message would otherwise pay for it.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (auto& entry : converters_)
      if (entry.second != reinterpret_cast<iconv_t>(-1)) iconv_close(entry.second);
  }
  // (iconv_t)-1 when glibc lacks the encoding.
  iconv_t For(const Encoding& encoding) {
    for (auto& entry : converters_)
      if (entry.first == encoding.name) return entry.second;
    converters_.emplace_back(encoding.name, iconv_open("UTF-8", encoding.iconv_name));
    return converters_.back().second;
  }

 private:
  std::vector<std::pair<std::string_view, iconv_t>> converters_;
};

// Skips a byte the converter refused. In UTF-8 the continuation bytes that
// follow it belong to the same broken character and go with it, so one bad
// character gives one U+FFFD.
size_t SkipRefusedBytes(std::string_view bytes, size_t at, bool utf8) {
  size_t next = at + 1;
  if (utf8)
    while (next < bytes.size() && (static_cast<unsigned char>(bytes[next]) & 0xC0) == 0x80) ++next;
  return next;
}

std::string ConvertWithIconv(iconv_t converter, std::string_view bytes, bool utf8) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  std::string out(bytes.size() * 2 + 16, '\0');
  size_t written = 0;
  size_t read = 0;
  while (true) {
    char* in_pointer = const_cast<char*>(bytes.data() + read);
    size_t in_left = bytes.size() - read;
    char* out_pointer = out.data() + written;
    size_t out_left = out.size() - written;
    size_t result = in_left == 0 ? iconv(converter, nullptr, nullptr, &out_pointer, &out_left)
                                 : iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
    int error = errno;
    read = bytes.size() - in_left;
    written = out.size() - out_left;
    if (result != static_cast<size_t>(-1)) {
      if (in_left == 0) break;
      continue;
    }
    if (error == E2BIG) {
      out.resize(out.size() * 2);
    } else if (error == EILSEQ) {
      out.replace(written, 0, kReplacementCharacter);
      written += kReplacementCharacter.size();
      read = SkipRefusedBytes(bytes, read, utf8);
    } else {  // EINVAL: the text ends inside a character
      out.replace(written, 0, kReplacementCharacter);
      written += kReplacementCharacter.size();
      break;
    }
  }
  out.resize(written);
  return out;
}

std::string UserDefinedToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    AppendUtf8(out, byte < 0x80 ? char32_t{byte} : char32_t{0xF780u + byte - 0x80u});
  }
  return out;
}

std::string ConvertNamed(std::string_view name, std::string_view bytes) {
  if (name == kWindows1252) return Windows1252ToUtf8(bytes);
  if (name == kReplacement) return bytes.empty() ? std::string() : std::string(kReplacementCharacter);
  if (name == kUserDefined) return UserDefinedToUtf8(bytes);
  thread_local ConverterCache converters;
  const Encoding* encoding = FindEncoding(name);
  iconv_t converter = encoding ? converters.For(*encoding) : reinterpret_cast<iconv_t>(-1);
  if (converter == reinterpret_cast<iconv_t>(-1)) return Windows1252ToUtf8(bytes);  // never loses a byte
  return ConvertWithIconv(converter, bytes, name == kUtf8);
}

}  // namespace

std::string_view EncodingForLabel(std::string_view label) {
  while (!label.empty() && IsAsciiWhitespace(label.front())) label.remove_prefix(1);
  while (!label.empty() && IsAsciiWhitespace(label.back())) label.remove_suffix(1);
  char lower[32];
  if (label.empty() || label.size() > sizeof lower) return {};
  for (size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const auto& index = LabelIndex();
  auto found = index.find(std::string_view(lower, label.size()));
  return found == index.end() ? std::string_view() : found->second;
}

Charset::Charset(std::string_view label) : encoding_(EncodingForLabel(label)) {}

bool Charset::NeedsWholeText() const {
  return encoding_ == kIso2022Jp || encoding_ == kUtf16Be || encoding_ == kUtf16Le || encoding_ == kReplacement;
}

// Text that is valid UTF-8 stays as it is under a Windows-1252 label too:
// "us-ascii" and "iso-8859-1" are the labels most often put on UTF-8 text by
// software that never looked, while Windows-1252 text with letters beyond
// ASCII is practically never valid UTF-8 (that would take a capital
// accented letter followed by a C1 symbol, such as "Ã©", at every one).
bool Charset::ReadsUtf8() const { return encoding_.empty() || encoding_ == kUtf8 || encoding_ == kWindows1252; }

bool Charset::LeavesUnchanged(std::string_view bytes) const {
  if (NeedsWholeText()) return false;
  if (IsAscii(bytes)) return true;
  return ReadsUtf8() && !StartsWith(bytes, kByteOrderMark) && IsValidUtf8(bytes);
}

std::string Charset::ToUtf8(std::string_view bytes) const {
  const bool reads_utf8 = ReadsUtf8();
  if (reads_utf8 && StartsWith(bytes, kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (!NeedsWholeText() && IsAscii(bytes)) return std::string(bytes);
  if (reads_utf8 && IsValidUtf8(bytes)) return std::string(bytes);
  if (encoding_.empty()) return Windows1252ToUtf8(bytes);
  if (encoding_ == kUtf16Be || encoding_ == kUtf16Le) {
    if (StartsWith(bytes, "\xFE\xFF")) return ConvertNamed(kUtf16Be, bytes.substr(2));
    if (StartsWith(bytes, "\xFF\xFE")) return ConvertNamed(kUtf16Le, bytes.substr(2));
  }
  return ConvertNamed(encoding_, bytes);
}

std::string CharsetToUtf8(std::string_view bytes, std::string_view label) { return Charset(label).ToUtf8(bytes); }

}  // namespace tw
