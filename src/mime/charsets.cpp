#include "mime/charsets.h"

#include <unordered_map>
#include <vector>

#include "mime/hz_text.h"
#include "mime/iconv_converters.h"
#include "mime/text_helpers.h"
#include "platform/text_encoding.h"

namespace tw {
namespace {

constexpr std::string_view kUtf8 = "UTF-8";
constexpr std::string_view kWindows1252 = "windows-1252";
constexpr std::string_view kUserDefined = "x-user-defined";
constexpr std::string_view kUtf16Be = "UTF-16BE";
constexpr std::string_view kUtf16Le = "UTF-16LE";
constexpr std::string_view kHz = "HZ-GB-2312";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr bool kWholeText = true;

struct Encoding {
  std::string_view name;                 // as the WHATWG table writes it
  const char* iconv_name;                // glibc's name for the same mapping
  std::vector<std::string_view> labels;  // lower case
  bool whole_text = false;               // see Charset::NeedsWholeText
};

// The WHATWG Encoding Standard's table of encodings and labels, with the
// encodings it maps to "replacement" given their own decoders here. Where
// the standard defines an encoding as a superset of its namesake, glibc's
// name for that superset is used: GBK decodes as gb18030, Big5 as
// Big5-HKSCS, Shift_JIS as Windows-31J and EUC-KR as Unified Hangul Code,
// which is what mail labelled that way is written in. HZ has no glibc
// converter of its own (mime/hz_text.h).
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
      {"ISO-2022-JP", "ISO-2022-JP", {"csiso2022jp", "iso-2022-jp"}, kWholeText},
      {"Shift_JIS", "WINDOWS-31J",
       {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis"}},
      {"EUC-KR", "UHC",
       {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601",
        "ksc_5601", "windows-949"}},
      // Browsers stopped reading these (they can smuggle markup past a web
      // page's filters), but older mail systems still send them.
      {"ISO-2022-KR", "ISO-2022-KR", {"csiso2022kr", "iso-2022-kr"}, kWholeText},
      {"ISO-2022-CN", "ISO-2022-CN", {"csiso2022cn", "iso-2022-cn"}, kWholeText},
      {"ISO-2022-CN-EXT", "ISO-2022-CN-EXT", {"iso-2022-cn-ext"}, kWholeText},
      {kHz, "", {"hz-gb-2312", "hz"}, kWholeText},
      {"UTF-7", "UTF-7", {"csunicode11utf7", "unicode-1-1-utf-7", "utf-7", "x-unicode-2-0-utf-7"}, kWholeText},
      {kUtf16Be, "UTF-16BE", {"unicodefffe", "utf-16be"}, kWholeText},
      {kUtf16Le, "UTF-16LE",
       {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"}, kWholeText},
      {kUserDefined, "", {"x-user-defined"}},
  };
  return table;
}


const std::unordered_map<std::string_view, const Encoding*>& LabelIndex() {
  static const auto index = [] {
    std::unordered_map<std::string_view, const Encoding*> labels;
    for (const auto& encoding : EncodingTable())
      for (auto label : encoding.labels) labels.emplace(label, &encoding);
    return labels;
  }();
  return index;
}

bool IsAsciiWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

std::string_view TrimmedLabel(std::string_view label) {
  while (!label.empty() && IsAsciiWhitespace(label.front())) label.remove_prefix(1);
  while (!label.empty() && IsAsciiWhitespace(label.back())) label.remove_suffix(1);
  return label;
}

const Encoding* FindLabel(std::string_view label) {
  label = TrimmedLabel(label);
  char lower[32];
  if (label.empty() || label.size() > sizeof lower) return nullptr;
  for (size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const auto& index = LabelIndex();
  auto found = index.find(std::string_view(lower, label.size()));
  return found == index.end() ? nullptr : found->second;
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

}  // namespace

std::string_view EncodingForLabel(std::string_view label) {
  const Encoding* encoding = FindLabel(label);
  return encoding ? encoding->name : std::string_view();
}

Charset::Charset(std::string_view label) {
  if (TrimmedLabel(label).empty()) return;
  kind_ = Kind::kUnknown;
  if (const Encoding* encoding = FindLabel(label)) {
    whole_text_ = encoding->whole_text;
    if (encoding->name == kWindows1252) {
      kind_ = Kind::kWindows1252;
    } else if (encoding->name == kUserDefined) {
      kind_ = Kind::kUserDefined;
    } else if (encoding->name == kHz) {
      kind_ = Kind::kHz;
    } else if (IconvKnows(encoding->iconv_name)) {
      converter_ = encoding->iconv_name;
      kind_ = encoding->name == kUtf8 ? Kind::kUtf8
              : encoding->name == kUtf16Be || encoding->name == kUtf16Le ? Kind::kUtf16
                                                                          : Kind::kIconv;
    } else {
      whole_text_ = false;  // read as the fallback, line by line
    }
    return;
  }
  // Any other charset iconv reads. Stateful ones (ISO-2022-JP-2, UTF-7-IMAP)
  // are among them, so all are converted as whole text.
  std::string_view name = TrimmedLabel(label);
  if (IconvKnows(name)) {
    kind_ = Kind::kIconv;
    converter_ = name;
    whole_text_ = true;
  }
}

// Text that is valid UTF-8 stays as it is under a Windows-1252 label too:
// "us-ascii" and "iso-8859-1" are the labels most often put on UTF-8 text by
// software that never looked, while Windows-1252 text with letters beyond
// ASCII is practically never valid UTF-8 (that would take a capital
// accented letter followed by a C1 symbol, such as "Ã©", at every one).
bool Charset::ReadsUtf8() const {
  return kind_ == Kind::kMissing || kind_ == Kind::kUnknown || kind_ == Kind::kUtf8 || kind_ == Kind::kWindows1252;
}

bool Charset::LeavesUnchanged(std::string_view bytes) const {
  if (whole_text_) return false;
  if (IsAscii(bytes)) return true;
  return ReadsUtf8() && !StartsWith(bytes, kByteOrderMark) && IsValidUtf8(bytes);
}

DecodedText Charset::Decode(std::string_view bytes) const {
  const bool reads_utf8 = ReadsUtf8();
  if (reads_utf8 && StartsWith(bytes, kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (!whole_text_ && IsAscii(bytes)) return {std::string(bytes), true};
  if (reads_utf8 && IsValidUtf8(bytes)) return {std::string(bytes), true};
  DecodedText decoded;
  switch (kind_) {
    case Kind::kMissing:
    case Kind::kWindows1252:
      decoded.utf8 = Windows1252ToUtf8(bytes);  // every byte has a meaning
      break;
    case Kind::kUnknown:
      decoded = {Windows1252ToUtf8(bytes), false};
      break;
    case Kind::kUserDefined:
      decoded.utf8 = UserDefinedToUtf8(bytes);
      break;
    case Kind::kUtf16:
      return DecodeUtf16(bytes);
    case Kind::kHz:
      decoded.utf8 = HzToUtf8(bytes, decoded.exact);
      break;
    case Kind::kUtf8:
    case Kind::kIconv:
      decoded.utf8 = IconvToUtf8(converter_, bytes, decoded.exact);
      break;
  }
  return decoded;
}

// A byte-order mark decides over the label.
DecodedText Charset::DecodeUtf16(std::string_view bytes) const {
  std::string_view converter = converter_;
  if (StartsWith(bytes, "\xFE\xFF")) {
    converter = kUtf16Be;
    bytes.remove_prefix(2);
  } else if (StartsWith(bytes, "\xFF\xFE")) {
    converter = kUtf16Le;
    bytes.remove_prefix(2);
  }
  DecodedText decoded;
  decoded.utf8 = IconvToUtf8(converter, bytes, decoded.exact);
  return decoded;
}

std::string CharsetToUtf8(std::string_view bytes, std::string_view label) { return Charset(label).ToUtf8(bytes); }

}  // namespace tw
