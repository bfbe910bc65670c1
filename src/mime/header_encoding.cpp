/*
 * Turns header values into lines ready to send. ASCII values pass through unfolded; others are
 * converted to UTF-8, cut into whole characters, encoded and handed to the folding step as atoms,
 * which it does not break. Address lists are first split into entries, so that display names are
 * encoded while each address stays in one atom. The word limit is worked out from the header name
 * before encoding, because folding cannot shorten an atom that is too long. Attachment names take
 * a separate path with percent escapes and numbered pieces.
 */
#include "mime/header_encoding.h"

#include <algorithm>
#include <cstring>

#include "mime/addresses.h"
#include "mime/base64_streams.h"
#include "mime/text_helpers.h"
#include "platform/text_encoding.h"

namespace tw {
namespace {

constexpr std::string_view kQPrefix = "=?UTF-8?Q?";
constexpr std::string_view kBPrefix = "=?UTF-8?B?";
constexpr std::string_view kWordEnd = "?=";
constexpr size_t kWordOverhead = 12;  // prefix and end
// A four-byte UTF-8 character takes 4 * 3 = 12 characters as "=XX" escapes, the largest piece a Q
// word has to hold whole.
constexpr size_t kMinWordLength = kWordOverhead + 12;  // room for any one character
constexpr char kHex[] = "0123456789ABCDEF";

bool IsAsciiLetterOrDigit(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

// The characters RFC 2047 lets a Q word hold as they are inside a phrase,
// the strictest of its three places.
bool IsQLiteral(unsigned char byte) { return IsAsciiLetterOrDigit(byte) || std::strchr("!*+-/", byte) != nullptr; }

void AppendHex(std::string& out, char lead, unsigned char byte) {
  out += lead;
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

std::string QEncoded(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      // A real underscore is not a Q literal and goes out as "=5F", so "_" can stand for a blank
      // without ambiguity.
      out += '_';
    } else if (IsQLiteral(byte)) {
      out += c;
    } else {
      AppendHex(out, '=', byte);
    }
  }
  return out;
}

std::string BEncoded(std::string_view bytes) {
  std::string out;
  for (char c : EncodeBase64(std::string(bytes)))
    if (c != '\r' && c != '\n') out += c;
  return out;
}

std::vector<std::string> QWords(const std::vector<std::string_view>& characters, size_t payload) {
  std::vector<std::string> words;
  std::string current;
  for (std::string_view character : characters) {
    std::string piece = QEncoded(character);
    if (!current.empty() && current.size() + piece.size() > payload) {
      words.push_back(std::string(kQPrefix) + current + std::string(kWordEnd));
      current.clear();
    }
    current += piece;
  }
  if (!current.empty()) words.push_back(std::string(kQPrefix) + current + std::string(kWordEnd));
  return words;
}

std::vector<std::string> BWords(const std::vector<std::string_view>& characters, size_t payload) {
  // Dividing first rounds down to whole four-character groups: a payload of 63 gives 15 groups, so
  // 45 bytes, which encode to 60 characters with padding included.
  const size_t max_bytes = payload / 4 * 3;
  std::vector<std::string> words;
  std::string current;
  for (std::string_view character : characters) {
    if (!current.empty() && current.size() + character.size() > max_bytes) {
      words.push_back(std::string(kBPrefix) + BEncoded(current) + std::string(kWordEnd));
      current.clear();
    }
    current += character;
  }
  if (!current.empty()) words.push_back(std::string(kBPrefix) + BEncoded(current) + std::string(kWordEnd));
  return words;
}

// The longest word that still fits on the header's first line.
size_t WordLimit(std::string_view header_name) {
  // The 2 is for the colon and the blank. "Subject" leaves 76 - 7 - 2 = 67, so its first word fits
  // beside the name; a name too long for the line gives 0, which EncodeWords raises to its
  // minimum.
  size_t first_line_room = kMaxHeaderLine > header_name.size() + 2 ? kMaxHeaderLine - header_name.size() - 2 : 0;
  return std::min(kMaxEncodedWord, first_line_room);
}

// Blanks and tabs in runs become one blank; none at either end.
std::string CollapseBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct Mailbox {
  std::string display;  // unquoted and unescaped
  std::string address;  // as written, without angle brackets
  bool bracketed = false;
};

// One entry's display name and address. The display name is the phrase
// before "<address>" (quotes removed); a bare address may carry it in a
// comment instead, `ann@example.org (Ann)`.
Mailbox ParseMailbox(std::string_view entry) {
  // The order of the tests below sets which state wins: a comment hides quotes and brackets,
  // quotes hide parentheses and brackets, and text in angle brackets is taken as it is up to ">".
  // A missing closer lets its state run to the end of the entry.
  std::string outside, comments, address;
  bool quoted = false, in_angle = false, bracketed = false;
  int comment_depth = 0;
  for (size_t i = 0; i < entry.size(); ++i) {
    char c = entry[i];
    if ((quoted || comment_depth > 0) && c == '\\' && i + 1 < entry.size()) {
      (comment_depth > 0 ? comments : outside) += entry[++i];
    } else if (comment_depth > 0) {
      if (c == '(') ++comment_depth;
      if (c == ')' && --comment_depth == 0) {
        comments += ' ';
        continue;
      }
      comments += c;
    } else if (quoted) {
      if (c == '"') {
        quoted = false;
      } else {
        outside += c;
      }
    } else if (in_angle) {
      if (c == '>') {
        in_angle = false;
      } else {
        address += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      comment_depth = 1;
    } else if (c == '<') {
      in_angle = bracketed = true;
    } else {
      outside += c;
    }
  }
  Mailbox mailbox;
  mailbox.bracketed = bracketed;
  if (bracketed) {
    mailbox.address = Trim(address);
    mailbox.display = CollapseBlanks(outside + " " + comments);
  } else {
    mailbox.address = Trim(outside);
    mailbox.display = CollapseBlanks(comments);
  }
  return mailbox;
}

// Always returns at least one atom, which AddressHeader relies on when it adds a comma to the
// last. A bare address named by a comment gains angle brackets, since the name now stands before
// it.
std::vector<std::string> EntryAtoms(const std::string& entry, size_t word_limit) {
  if (IsAscii(entry)) return {entry};
  Mailbox mailbox = ParseMailbox(StoredTextToUtf8(entry));
  if (mailbox.display.empty()) return {mailbox.bracketed ? "<" + mailbox.address + ">" : mailbox.address};
  std::vector<std::string> atoms = EncodeWords(mailbox.display, word_limit);
  atoms.push_back("<" + mailbox.address + ">");
  return atoms;
}

bool IsAttributeCharacter(unsigned char byte) {
  // The percent sign, apostrophe and asterisk have a role in the RFC 2231 syntax and are absent
  // from this list, so they get escaped.
  return IsAsciiLetterOrDigit(byte) || std::strchr("!#$&+-.^_`|~", byte) != nullptr;
}

std::string PercentEscaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (IsAttributeCharacter(byte)) {
      out += c;
    } else {
      AppendHex(out, '%', byte);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> EncodeWords(std::string_view text, size_t max_length) {
  const size_t payload = std::max(max_length, kMinWordLength) - kWordOverhead;
  std::vector<std::string_view> characters = Utf8Characters(text);
  size_t q_length = QEncoded(text).size();
  // The base64 length is worked out without encoding: "naïve" has 6 bytes, so 8 characters against
  // 10 in Q form, and takes B; "naïve art" needs 16 against 14 and takes Q.
  size_t b_length = (text.size() + 2) / 3 * 4;
  return q_length <= b_length ? QWords(characters, payload) : BWords(characters, payload);
}

std::vector<std::string> FoldHeader(std::string_view name, const std::vector<std::string>& atoms) {
  std::vector<std::string> lines;
  std::string line = std::string(name) + ":";
  bool line_has_atom = false;
  for (const std::string& atom : atoms) {
    // The first atom stays on the line of the name even when it is too long for it. With no atoms
    // the result is the bare "Name:".
    if (line_has_atom && line.size() + 1 + atom.size() > kMaxHeaderLine) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += " " + atom;
    line_has_atom = true;
  }
  lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> TextHeader(std::string_view name, std::string_view value) {
  if (IsAscii(value)) return {std::string(name) + ": " + std::string(value)};
  return FoldHeader(name, EncodeWords(StoredTextToUtf8(value), WordLimit(name)));
}

std::vector<std::string> AddressHeader(std::string_view name, std::string_view value) {
  if (IsAscii(value)) return {std::string(name) + ": " + std::string(value)};
  std::vector<std::string> atoms;
  std::vector<std::string> entries = SplitAddressList(value);
  for (size_t i = 0; i < entries.size(); ++i) {
    std::vector<std::string> entry_atoms = EntryAtoms(entries[i], WordLimit(name));
    // The comma becomes part of the atom, so folding counts its length and cannot put it on a line
    // of its own.
    if (i + 1 < entries.size()) entry_atoms.back() += ",";
    atoms.insert(atoms.end(), entry_atoms.begin(), entry_atoms.end());
  }
  return FoldHeader(name, atoms);
}

std::vector<std::string> ExtendedParameter(std::string_view name, std::string_view value, size_t max_length) {
  const std::string utf8 = StoredTextToUtf8(value);
  std::string whole = std::string(name) + "*=UTF-8''" + PercentEscaped(utf8);
  if (whole.size() <= max_length) return {whole};

  std::vector<std::string> pieces;
  auto head = [&](size_t index) {
    return std::string(name) + "*" + std::to_string(index) + "*=" + (index == 0 ? "UTF-8''" : "");
  };
  std::string piece = head(0);
  bool piece_has_value = false;
  for (std::string_view character : Utf8Characters(utf8)) {
    std::string escaped = PercentEscaped(character);
    // With "filename" and a limit of 30, the head of piece 0 takes 19; one escaped two-byte
    // character makes 25, and a second would make 31, so it starts piece 1.
    if (piece_has_value && piece.size() + escaped.size() > max_length) {
      pieces.push_back(std::move(piece));
      piece = head(pieces.size());
    }
    piece += escaped;
    piece_has_value = true;
  }
  pieces.push_back(std::move(piece));
  return pieces;
}

}  // namespace tw
