#include "mime/header_encoding.h"

#include <gtest/gtest.h>

#include "mime/base64_streams.h"
#include "mime/quoted_printable.h"
#include "platform/text_encoding.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// Decodes one of our own words ("=?UTF-8?Q?...?=" or B); empty when the text
// is not such a word.
std::string DecodeWord(const std::string& word) {
  const std::string q = "=?UTF-8?Q?", b = "=?UTF-8?B?";
  if (word.size() < 12 || word.compare(word.size() - 2, 2, "?=") != 0) return "";
  std::string payload = word.substr(10, word.size() - 12);
  if (word.rfind(q, 0) == 0) return DecodeQuotedPrintable(payload, true);
  if (word.rfind(b, 0) == 0) return DecodeBase64(payload);
  return "";
}

// Every word of the lines after the header name, decoded and joined: what a
// reader gives, since blanks between encoded words are not part of the text.
std::string DecodeHeader(const Lines& lines) {
  std::string joined, text;
  for (const auto& line : lines) joined += line;
  joined = joined.substr(joined.find(':') + 1);
  size_t at = 0;
  while ((at = joined.find("=?", at)) != std::string::npos) {
    size_t end = joined.find("?=", at + 10);
    text += DecodeWord(joined.substr(at, end + 2 - at));
    at = end + 2;
  }
  return text;
}

void ExpectWholeCharactersAndShortLines(const Lines& lines) {
  for (const auto& line : lines) {
    EXPECT_LE(line.size(), kMaxHeaderLine) << line;
    size_t at = 0;
    while ((at = line.find("=?", at)) != std::string::npos) {
      size_t end = line.find("?=", at + 10);
      ASSERT_NE(end, std::string::npos) << line;
      std::string word = line.substr(at, end + 2 - at);
      EXPECT_LE(word.size(), kMaxEncodedWord);
      EXPECT_TRUE(IsValidUtf8(DecodeWord(word))) << "a character cut in two: " << word;
      at = end + 2;
    }
  }
}

const std::string kGreek = "Καλημέρα κόσμε, τι κάνεις σήμερα; Όλα καλά εδώ στην Αθήνα";  // long, no ASCII letters
const std::string kFrench = "Réunion mensuelle de planification";
const std::string kJapanese = "会議の議事録と来週の予定について確認をお願いします";

TEST(HeaderEncodingTest, TextHeadersEncodeOnlyWhatIsNotAscii) {
  struct Case {
    std::string value;
    std::string form;  // "as-is", "Q" or "B"
  };
  for (const auto& c : std::vector<Case>{
           {"Meeting; agenda attached", "as-is"},
           {"", "as-is"},
           {kFrench, "Q"},     // a few accents: Q is shorter and stays readable
           {kGreek, "B"},      // two bytes per letter: B is shorter
           {kJapanese, "B"},   // three bytes per character, many words
           {"\xF0\x9F\x98\x80 smile", "B"},  // a four-byte character
       }) {
    SCOPED_TRACE(c.value);
    Lines lines = TextHeader("Subject", c.value);
    if (c.form == "as-is") {
      EXPECT_EQ(lines, Lines{"Subject: " + c.value});
      continue;
    }
    EXPECT_EQ(lines[0].rfind("Subject: =?UTF-8?" + c.form + "?", 0), 0u) << lines[0];
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(" =?UTF-8?" + c.form + "?", 0), 0u);
    EXPECT_EQ(DecodeHeader(lines), c.value);
    ExpectWholeCharactersAndShortLines(lines);
  }
  EXPECT_GT(TextHeader("Subject", kJapanese).size(), 1u);  // long values are folded
}

TEST(HeaderEncodingTest, WordsNeverCutACharacterAtAnyLength) {
  // Every word limit from the smallest the encoder allows up, with characters
  // of one to four bytes, so each possible cut point is tried.
  const std::string text = "aé€\xF0\x9F\x98\x80" + kGreek + "a€\xF0\x9F\x98\x80é" + kJapanese;
  for (size_t limit = 24; limit <= kMaxEncodedWord; ++limit) {
    SCOPED_TRACE(limit);
    std::string decoded;
    for (const std::string& word : EncodeWords(text, limit)) {
      EXPECT_LE(word.size(), limit);
      std::string piece = DecodeWord(word);
      EXPECT_TRUE(IsValidUtf8(piece)) << word;
      decoded += piece;
    }
    EXPECT_EQ(decoded, text);
  }
}

TEST(HeaderEncodingTest, QWordsEscapeEverythingAPhraseMayNotHold) {
  // Specials of addresses and of the encoded word itself never appear bare
  // (enough plain letters that Q is the shorter form).
  const std::string letters(100, 'x');
  Lines words = EncodeWords("é \"<a@b>\", (x)=?_:;. " + letters, 200);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0], "=?UTF-8?Q?=C3=A9_=22=3Ca=40b=3E=22=2C_=28x=29=3D=3F=5F=3A=3B=2E_" + letters + "?=");
}

TEST(HeaderEncodingTest, AddressHeadersEncodeDisplayNamesAndKeepAddresses) {
  struct Case {
    std::string value;
    std::vector<std::pair<std::string, std::string>> mailboxes;  // decoded display name, address
  };
  for (const auto& c : std::vector<Case>{
           {"José Müller <jose@example.org>", {{"José Müller", "jose@example.org"}}},
           {"\"Doe, Jöhn\" <john@example.org>, ann@example.org",
            {{"Doe, Jöhn", "john@example.org"}, {"", "ann@example.org"}}},
           {"\"Ann \\\"the ß\\\"\" <ann@example.org>", {{"Ann \"the ß\"", "ann@example.org"}}},
           {"bob@example.org (Bøb Smith)", {{"Bøb Smith", "bob@example.org"}}},
           {"Ann <ann@example.org>, Zoë <zoe@example.org>",
            {{"", "Ann <ann@example.org>"}, {"Zoë", "zoe@example.org"}}},
       }) {
    SCOPED_TRACE(c.value);
    Lines lines = AddressHeader("To", c.value);
    ExpectWholeCharactersAndShortLines(lines);
    std::string joined;
    for (const auto& line : lines) joined += line;
    for (const auto& [display, address] : c.mailboxes) {
      if (display.empty()) {
        EXPECT_NE(joined.find(address), std::string::npos) << joined;  // ASCII entries stay as written
        continue;
      }
      EXPECT_NE(joined.find("<" + address + ">"), std::string::npos) << joined;
    }
    // The decoded words of all entries, in order.
    std::string names;
    for (const auto& [display, address] : c.mailboxes) names += display;
    EXPECT_EQ(DecodeHeader(lines), names);
    EXPECT_TRUE(IsAscii(joined)) << joined;
  }
  EXPECT_EQ(AddressHeader("To", "\"Doe, John\" <john@example.org>"), Lines{"To: \"Doe, John\" <john@example.org>"});
}

TEST(HeaderEncodingTest, LongAddressListsFoldBetweenEntries) {
  std::string list;
  for (int i = 0; i < 6; ++i)
    list += (i ? ", " : "") + std::string("Zoë Ångström <zoe") + std::to_string(i) + "@example.org>";
  Lines lines = AddressHeader("CC", list);
  ExpectWholeCharactersAndShortLines(lines);
  EXPECT_GT(lines.size(), 2u);
  std::string joined;
  for (const auto& line : lines) joined += line;
  for (int i = 0; i < 6; ++i) EXPECT_NE(joined.find("<zoe" + std::to_string(i) + "@example.org>"), std::string::npos);
}

TEST(HeaderEncodingTest, WindowsTextIsConvertedBeforeEncoding) {
  // "Café" as the older program stored it.
  EXPECT_EQ(DecodeHeader(TextHeader("Subject", "Caf\xe9")), "Café");
}

TEST(HeaderEncodingTest, ExtendedParametersUsePiecesOnlyWhenLong) {
  EXPECT_EQ(ExtendedParameter("filename", "naïve résumé.pdf", 74),
            Lines{"filename*=UTF-8''na%C3%AFve%20r%C3%A9sum%C3%A9.pdf"});
  EXPECT_EQ(ExtendedParameter("filename", "a'b;c*d%e.txt", 74), Lines{"filename*=UTF-8''a%27b%3Bc%2Ad%25e.txt"});

  std::string long_name;
  for (int i = 0; i < 8; ++i) long_name += "Rapport financier trimestriel é€ ";
  long_name += ".pdf";
  Lines pieces = ExtendedParameter("filename", long_name, 40);
  ASSERT_GT(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].rfind("filename*0*=UTF-8''", 0), 0u);
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(pieces[i].size(), 40u);
    std::string head = "filename*" + std::to_string(i) + "*=" + (i == 0 ? "UTF-8''" : "");
    ASSERT_EQ(pieces[i].rfind(head, 0), 0u) << pieces[i];
    std::string value = pieces[i].substr(head.size());
    // A piece never ends inside an escape or inside a character.
    std::string bytes;
    for (size_t at = 0; at < value.size(); ++at) {
      if (value[at] != '%') {
        bytes += value[at];
        continue;
      }
      ASSERT_LE(at + 2, value.size() - 1) << value;
      bytes += static_cast<char>(std::stoi(value.substr(at + 1, 2), nullptr, 16));
      at += 2;
    }
    EXPECT_TRUE(IsValidUtf8(bytes)) << value;
    joined += bytes;
  }
  EXPECT_EQ(joined, long_name);
}

TEST(HeaderEncodingTest, FoldPutsAnOverlongAtomOnItsOwnLine) {
  std::string address = "<" + std::string(80, 'a') + "@example.org>";
  EXPECT_EQ(FoldHeader("To", {"=?UTF-8?Q?Zo=C3=AB?=", address}), (Lines{"To: =?UTF-8?Q?Zo=C3=AB?=", " " + address}));
}

}  // namespace
}  // namespace tw
