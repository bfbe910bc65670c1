// Character sets of received mail: matching a charset label and converting
// text in that charset to UTF-8. A label is looked up first in the WHATWG
// Encoding Standard's table (the labels that browsers share, so "latin1" and
// "us-ascii" mean Windows-1252, "ks_c_5601-1987" means EUC-KR, "x-sjis"
// means Shift_JIS), then among the charsets glibc's iconv knows: mail still
// arrives in charsets that browsers stopped reading (ISO-2022-KR,
// ISO-2022-CN, HZ-GB-2312, UTF-7 and many more), and a mail program must
// read them.
//
// Conversion always gives UTF-8: a byte sequence the charset does not define
// becomes U+FFFD, and the result says so, so that the caller can keep the
// bytes as they came. A missing label keeps text that is valid UTF-8 and
// reads anything else as Windows-1252, the code page most unlabelled mail
// was written in; a label that nothing here knows is read the same way but
// counts as read in full only for UTF-8 text. Thread-safe; cheap per line.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// Text read from a charset.
struct DecodedText {
  std::string utf8;
  // False when some bytes could not be read (they became U+FFFD), or when a
  // label nothing knows was put on text that is not UTF-8.
  bool exact = true;
};

// The name of the encoding a label stands for in the table ("windows-1252",
// "Shift_JIS", "ISO-2022-KR", ...), or empty for a label the table does not
// hold (iconv may still know it). Leading and trailing ASCII whitespace and
// letter case do not matter.
std::string_view EncodingForLabel(std::string_view label);

// What a charset label means for conversion, looked up once and reused for
// every line of a part.
class Charset {
 public:
  // An empty or unknown label gives the fallback described above.
  explicit Charset(std::string_view label = {});

  DecodedText Decode(std::string_view bytes) const;
  // Decode's text alone, for fields where a U+FFFD is all that can be done.
  std::string ToUtf8(std::string_view bytes) const { return Decode(bytes).utf8; }
  // True when ToUtf8 would give `bytes` back unchanged, so a caller holding
  // them can skip the copy (the common case: ASCII, or UTF-8 already).
  bool LeavesUnchanged(std::string_view bytes) const;
  // True when the encoding keeps state across line ends or does not write
  // ASCII as ASCII (ISO-2022-JP, HZ, UTF-7, UTF-16): such text must be
  // converted whole, before it is split into lines.
  bool NeedsWholeText() const { return whole_text_; }
  // True when a decoder reads the label's charset (false for a missing or
  // unknown label).
  bool IsKnown() const { return kind_ != Kind::kMissing && kind_ != Kind::kUnknown; }

 private:
  enum class Kind { kMissing, kUnknown, kUtf8, kWindows1252, kUserDefined, kUtf16, kHz, kIconv };

  bool ReadsUtf8() const;
  DecodedText DecodeUtf16(std::string_view bytes) const;

  Kind kind_ = Kind::kMissing;
  std::string converter_;  // iconv's name for the charset, for kUtf8, kUtf16 and kIconv
  bool whole_text_ = false;
};

// Convenience for a single piece of text.
std::string CharsetToUtf8(std::string_view bytes, std::string_view label);

}  // namespace tw
