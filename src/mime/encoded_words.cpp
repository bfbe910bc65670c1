#include "mime/encoded_words.h"

#include <optional>

#include "mime/base64_streams.h"
#include "mime/charsets.h"
#include "mime/quoted_printable.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

struct EncodedWord {
  size_t end = 0;         // just past the closing "?="
  std::string_view charset;  // without an RFC 2231 "*language" suffix
  std::string bytes;      // decoded, not yet converted
};

bool IsWordSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Charset names and encoded text never hold blanks or "?" (RFC 2047); the
// test keeps a stray "=?" from swallowing the text up to a later word.
bool IsWordText(std::string_view text) {
  for (char c : text)
    if (IsWordSpace(c) || c == '?') return false;
  return true;
}

// Finds the "?=" that ends a word. Searches only ever move forward, so the
// last answer is reused while it still lies ahead: a header of many "=?a?q?"
// openers and no closer is read once, not once per opener.
class CloserFinder {
 public:
  explicit CloserFinder(std::string_view text) : text_(text) {}
  size_t From(size_t position) {
    if (searched_ && (found_ == std::string_view::npos || found_ >= position)) return found_;
    searched_ = true;
    found_ = text_.find("?=", position);
    return found_;
  }

 private:
  std::string_view text_;
  bool searched_ = false;
  size_t found_ = std::string_view::npos;
};

// The word that starts at `start` ("=?"), or nothing when it is malformed.
std::optional<EncodedWord> ReadWord(std::string_view text, size_t start, CloserFinder& closers) {
  size_t charset_end = text.find('?', start + 2);
  if (charset_end == std::string_view::npos || charset_end + 3 > text.size() || text[charset_end + 2] != '?')
    return std::nullopt;
  char letter = text[charset_end + 1];
  size_t encoded_start = charset_end + 3;
  size_t encoded_end = closers.From(encoded_start);
  if (encoded_end == std::string_view::npos) return std::nullopt;
  std::string_view charset = text.substr(start + 2, charset_end - start - 2);
  std::string_view encoded = text.substr(encoded_start, encoded_end - encoded_start);
  if (charset.empty() || !IsWordText(charset) || !IsWordText(encoded)) return std::nullopt;
  EncodedWord word;
  word.end = encoded_end + 2;
  word.charset = charset.substr(0, charset.find('*'));
  if (letter == 'Q' || letter == 'q')
    word.bytes = DecodeQuotedPrintable(encoded, true);
  else if (letter == 'B' || letter == 'b')
    word.bytes = DecodeBase64(std::string(encoded));
  else
    return std::nullopt;
  return word;
}

bool SameCharset(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

void AppendRawText(std::string& out, std::string_view text) { out += Charset().ToUtf8(text); }

// Collects the decoded bytes of a run of words in one charset and converts
// them together when the charset changes or the run ends. A run whose bytes
// its charset cannot read in full stays as it was written, as RFC 2047 asks
// of a reader that lacks the charset: the header then still holds every
// byte the sender meant. The blanks before such a run stay with it.
class WordRun {
 public:
  WordRun(std::string_view text, std::string& out) : text_(text), out_(out) {}
  // `start` is where the word begins in the text; `blanks` the blanks
  // between it and the word before, which go when both are decoded.
  void Add(const EncodedWord& word, size_t start, std::string_view blanks) {
    if (!bytes_.empty() && !SameCharset(charset_, word.charset)) Flush();
    if (bytes_.empty()) {
      run_start_ = start;
      blanks_before_ = blanks;
    }
    charset_ = word.charset;
    bytes_ += word.bytes;
    run_end_ = word.end;
  }
  void Flush() {
    if (bytes_.empty()) return;
    DecodedText decoded = Charset(charset_).Decode(bytes_);
    if (decoded.exact) {
      if (last_kept_as_written_) AppendRawText(out_, blanks_before_);
      out_ += decoded.utf8;
    } else {
      AppendRawText(out_, blanks_before_);
      AppendRawText(out_, text_.substr(run_start_, run_end_ - run_start_));
    }
    last_kept_as_written_ = !decoded.exact;
    bytes_.clear();
  }
  // Raw text follows: whatever came before it, it keeps its blanks.
  void FlushBeforeText() {
    Flush();
    last_kept_as_written_ = false;
  }

 private:
  std::string_view text_;
  std::string& out_;
  std::string_view charset_;
  std::string bytes_;
  size_t run_start_ = 0;
  size_t run_end_ = 0;
  std::string_view blanks_before_;
  bool last_kept_as_written_ = false;
};

}  // namespace

std::string DecodeEncodedWords(std::string_view text) {
  size_t start = text.find("=?");
  if (start == std::string_view::npos) return Charset().ToUtf8(text);
  std::string out;
  out.reserve(text.size());
  WordRun run(text, out);
  CloserFinder closers(text);
  size_t position = 0;  // start of the text not yet written
  bool after_word = false;
  for (; start != std::string_view::npos; start = text.find("=?", start + 1)) {
    std::optional<EncodedWord> word = ReadWord(text, start, closers);
    if (!word) continue;  // a malformed word stays as raw text
    std::string_view between = text.substr(position, start - position);
    bool only_blanks = true;
    for (char c : between) only_blanks = only_blanks && IsWordSpace(c);
    if (after_word && only_blanks) {  // blanks between two words go
      run.Add(*word, start, between);
    } else {
      run.FlushBeforeText();
      AppendRawText(out, between);
      run.Add(*word, start, {});
    }
    position = word->end;
    start = word->end - 1;
    after_word = true;
  }
  run.Flush();
  AppendRawText(out, text.substr(position));
  return out;
}

}  // namespace tw
