// Character sets of received mail: matching a charset label the way the WHATWG
// Encoding Standard does (the label table that browsers share, so "latin1"
// and "us-ascii" mean Windows-1252, "ks_c_5601-1987" means EUC-KR, "x-sjis"
// means Shift_JIS), and converting text in that encoding to UTF-8.
//
// Conversion never fails: a byte sequence the encoding does not define
// becomes U+FFFD. An unknown or missing label keeps text that is valid UTF-8
// and reads anything else as Windows-1252, the code page most unlabelled
// mail was written in. The converters behind it (glibc iconv) are opened once
// per thread and encoding and kept for the thread's life, so the functions
// are thread-safe and cheap to call per line.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// The WHATWG name of the encoding a label stands for ("windows-1252",
// "Shift_JIS", "replacement", ...), or empty for a label the table does not
// hold. Leading and trailing ASCII whitespace and letter case do not matter.
std::string_view EncodingForLabel(std::string_view label);

// What a charset label means for conversion, looked up once and reused for
// every line of a part.
class Charset {
 public:
  // An empty or unknown label gives the fallback described above.
  explicit Charset(std::string_view label = {});

  // `bytes` (one line, or a whole text) as UTF-8.
  std::string ToUtf8(std::string_view bytes) const;
  // True when ToUtf8 would give `bytes` back unchanged, so a caller holding
  // them can skip the copy (the common case: ASCII, or UTF-8 already).
  bool LeavesUnchanged(std::string_view bytes) const;
  // True when the encoding keeps state across line ends or does not write
  // ASCII as ASCII (ISO-2022-JP, UTF-16): such text must be converted whole,
  // before it is split into lines.
  bool NeedsWholeText() const;
  std::string_view Encoding() const { return encoding_; }

 private:
  bool ReadsUtf8() const;

  std::string_view encoding_;  // WHATWG name; empty for the fallback
};

// Convenience for a single piece of text.
std::string CharsetToUtf8(std::string_view bytes, std::string_view label);

}  // namespace tw
