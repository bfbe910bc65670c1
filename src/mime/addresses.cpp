/*
 * Splits address header text into entries and takes the address and the display name out of each.
 * The structure comes from FindSpans, which marks quoted strings, comments and angle brackets:
 * SplitAddressList steps over these when it looks for separators, while BareAddress and
 * DisplayName pick one out or cut them away. The functions for whole lists split first and then
 * apply those two to each entry. No state is kept between calls.
 */
#include "mime/addresses.h"

#include "mime/charsets.h"
#include "mime/encoded_words.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

// The order matters: FindSpans casts its indexes 0, 1 and 2 to these values.
enum class SpanKind { kQuoted, kComment, kAngle };

// Holds offsets, not text, so Inside must be given the very text that was scanned. In "a <b@c>"
// the span has begin 2 and end 7, and Inside takes 3 characters from offset 3: "b@c".
struct Span {
  SpanKind kind;
  size_t begin;  // the opening character
  size_t end;    // just past the closing character
  std::string_view Inside(std::string_view text) const { return text.substr(begin + 1, end - begin - 2); }
};

// The quoted strings, comments in parentheses and addresses in angle
// brackets of an address text, in order. Quotes and brackets mean nothing
// inside another span. An opener without its closer is plain text; when one
// has no closer none after it can have one, so the scan stays linear.
std::vector<Span> FindSpans(std::string_view text) {
  std::vector<Span> spans;
  bool closer_left[3] = {true, true, true};
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    int kind = c == '"' ? 0 : c == '(' ? 1 : c == '<' ? 2 : -1;
    if (kind < 0 || !closer_left[kind]) {
      ++i;
      continue;
    }
    size_t close = std::string_view::npos;
    // In a quoted string a backslash takes the next character with it, so an escaped quote does
    // not close the span.
    if (kind == 0) {
      for (size_t k = i + 1; k < text.size() && close == std::string_view::npos; ++k) {
        if (text[k] == '\\')
          ++k;
        else if (text[k] == '"')
          close = k;
      }
    } else {
      close = text.find(kind == 1 ? ')' : '>', i + 1);
    }
    if (close == std::string_view::npos) {
      closer_left[kind] = false;
      ++i;
      continue;
    }
    spans.push_back({static_cast<SpanKind>(kind), i, close + 1});
    // Going on after the closer keeps the spans in ascending order without overlap; WithoutSpans
    // and SplitAddressList both rely on that.
    i = close + 1;
  }
  return spans;
}

// The result points into `spans` and is valid only while that vector is unchanged; null when there
// is no span of this kind.
const Span* FirstSpan(const std::vector<Span>& spans, SpanKind kind) {
  for (const auto& span : spans)
    if (span.kind == kind) return &span;
  return nullptr;
}

// The text without its spans of `kind`.
std::string WithoutSpans(std::string_view text, const std::vector<Span>& spans, SpanKind kind) {
  std::string kept;
  kept.reserve(text.size());
  size_t position = 0;
  for (const auto& span : spans) {
    if (span.kind != kind) continue;
    kept.append(text.substr(position, span.begin - position));
    position = span.end;
  }
  kept.append(text.substr(position));
  return kept;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::vector<std::string> SplitAddressList(std::string_view text) {
  std::vector<std::string> entries;
  std::vector<Span> spans = FindSpans(text);
  auto span = spans.begin();
  size_t entry_start = 0;
  auto end_entry = [&](size_t at) {
    // A separator at the very end leaves entry_start equal to text.size(), which substr still
    // accepts; the entry is then empty and dropped.
    std::string entry = Trim(text.substr(entry_start, at - entry_start));
    if (!entry.empty()) entries.push_back(std::move(entry));
    entry_start = at + 1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (span != spans.end() && i == span->begin) {
      // Stops on the span's last character, as the loop's own ++i then steps past it. So `"B, A"
      // <x@y>, z@w` splits only at the second comma.
      i = span->end - 1;
      ++span;
      continue;
    }
    if (text[i] == ',' || text[i] == ';')
      end_entry(i);
    else if (text[i] == ':')
      entry_start = i + 1;  // "group name:" is no address; its members follow
  }
  end_entry(text.size());
  return entries;
}

// The first angle span wins; without one, the comments are cut away and the rest trimmed, so "a@b
// (Ann)" gives "a@b".
std::string BareAddress(const std::string& entry, bool bracketed) {
  std::vector<Span> spans = FindSpans(entry);
  const Span* angle = FirstSpan(spans, SpanKind::kAngle);
  std::string address =
      angle ? std::string(angle->Inside(entry)) : Trim(WithoutSpans(entry, spans, SpanKind::kComment));
  return bracketed ? "<" + address + ">" : address;
}

// A comment takes precedence over the text around it: "a@b (Ann)" gives "Ann", as does "Ann
// <a@b>". An entry that is only "<a@b>" gives an empty name.
std::string DisplayName(const std::string& entry, bool quoted) {
  std::vector<Span> spans = FindSpans(entry);
  const Span* comment = FirstSpan(spans, SpanKind::kComment);
  std::string name = comment ? std::string(comment->Inside(entry)) : WithoutSpans(entry, spans, SpanKind::kAngle);
  name = Trim(RemoveChar(RemoveChar(name, '"'), '\''));
  return quoted ? "\"" + name + "\"" : name;
}

std::string RemoveChar(const std::string& text, char character) {
  std::string result;
  result.reserve(text.size());
  for (char c : text)
    if (c != character) result += c;
  return result;
}

std::string StripQuotes(const std::string& text) {
  std::string result = text;
  if (!result.empty() && IsQuote(result.front())) result.erase(0, 1);
  // Tested again because a text of one quote character is already empty by now. The two ends need
  // not match.
  if (!result.empty() && IsQuote(result.back())) result.pop_back();
  return result;
}

std::vector<std::string> ParseAddressList(const std::string& text) {
  std::vector<std::string> addresses;
  for (const auto& entry : SplitAddressList(text)) addresses.push_back(LowerCase(BareAddress(entry, false)));
  return addresses;
}

std::string NormalizeAddressList(const std::string& text) {
  std::string result;
  for (const auto& entry : SplitAddressList(text)) {
    if (!result.empty()) result += ", ";
    // The double quotes are removed once more after decoding, since an encoded word may hold one
    // that would end the quoted name early.
    std::string name = RemoveChar(DecodeEncodedWords(DisplayName(entry, false)), '"');
    result += "\"" + name + "\" " + BareAddress(entry, true);
  }
  return result;
}

std::string DecodeAddressListNames(const std::string& text) {
  // Without "=?" there can be no encoded word, so the list is converted whole and not split and
  // rejoined.
  if (text.find("=?") == std::string::npos) return Charset().ToUtf8(text);
  std::string result;
  for (const auto& entry : SplitAddressList(text)) {
    if (!result.empty()) result += ", ";
    if (entry.find("=?") == std::string::npos) {
      result += Charset().ToUtf8(entry);
      continue;
    }
    // Quoted again: a decoded name may hold a comma or a bracket.
    std::string name = RemoveChar(DecodeEncodedWords(DisplayName(entry, false)), '"');
    result += "\"" + name + "\" " + BareAddress(entry, true);
  }
  return result;
}

}  // namespace tw
