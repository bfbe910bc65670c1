/*
 * Checks the reading of mail, from raw lines to part headers, the leaf parts of a multipart body,
 * uuencoded blocks, and the text and attachments of a TPimMsg. Some tests call ReadPartHeaders,
 * SplitMultipart, FindUuencodedBlock or AddAttachmentFromPart directly; the others fill RawMail,
 * call ParseRawMail and look at the fields it sets. Text is expected in UTF-8 whatever charset it
 * came in, while attachment data stays in its own charset. The last group feeds in huge, deeply
 * nested or unclosed input and expects a usable result each time.
 */
#include "mime/mime_reader.h"

#include <gtest/gtest.h>

#include "charset_samples.h"
#include "mime/base64_streams.h"
#include "mime/pim_msg.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// The caller writes the delimiter lines itself, so a test can misplace them or leave them out.
Lines Multipart(const std::string& boundary, const Lines& body) {
  Lines lines = {"Content-Type: multipart/mixed; boundary=\"" + boundary + "\"", ""};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// Reduces the leaves to their lines, so that a whole split can be compared at once.
std::vector<Lines> Leaves(const Lines& lines) {
  std::vector<LeafPart> leaves;
  SplitMultipart(lines, leaves);
  std::vector<Lines> result;
  for (auto& leaf : leaves) result.push_back(leaf.lines);
  return result;
}

TEST(ReadPartHeadersTest, ReadsTypeNameAndEncoding) {
  struct Case {
    Lines lines;
    std::string type, file_name, encoding;
  };
  // Without headers a part is TEXT/PLAIN in 7BIT, the MIME defaults. Type and encoding come back
  // in upper case; the file name keeps its case and loses the spaces around it. In the case with
  // sections, the second one has no charset of its own: its raw E9 byte is read in the iso-8859-1
  // named by section 0, and so becomes C3 A9 like the escaped one.
  for (const auto& c : std::vector<Case>{
           {{"X: y"}, "TEXT/PLAIN", "", "7BIT"},
           {{"Content-Type: Application/PDF; name=\"r.pdf\"", "Content-Transfer-Encoding: Base64"},
            "APPLICATION/PDF", "r.pdf", "BASE64"},
           {{"Content-Type: image/png", "Content-Disposition: attachment; filename='p.png'; size=4"},
            "IMAGE/PNG", "p.png", "7BIT"},
           {{"Content-Type: text/plain;", "  name==?iso-8859-1?q?r=E9sum=E9.txt?="}, "TEXT/PLAIN",
            "r\xC3\xA9sum\xC3\xA9.txt", "7BIT"},
           {{"Content-Type: application/pdf; name=\"plain.pdf\"",
             "Content-Disposition: attachment; filename*=UTF-8''na%C3%AFve.pdf"},
            "APPLICATION/PDF", "na\xC3\xAFve.pdf", "7BIT"},  // the RFC 2231 name wins
           {{"Content-Type: application/pdf", "Content-Disposition: attachment;",
             " filename*0*=iso-8859-1'fr'r%E9sum;", " filename*1=\"\xE9 final.pdf\""},  // sections, the second plain
            "APPLICATION/PDF", "r\xC3\xA9sum\xC3\xA9 final.pdf", "7BIT"},
           {{"Content-Type: text/plain; name=\"a;b.txt\"; charset=koi8-r"}, "TEXT/PLAIN", "a;b.txt", "7BIT"},
           {{"Content-Type: text/plain; name=\"  spaced.txt  \""}, "TEXT/PLAIN", "spaced.txt", "7BIT"},
       }) {
    PartHeaders headers = ReadPartHeaders(c.lines);
    EXPECT_EQ(headers.type, c.type) << c.lines[0];
    EXPECT_EQ(headers.file_name, c.file_name) << c.lines[0];
    EXPECT_EQ(headers.encoding, c.encoding) << c.lines[0];
  }
}

TEST(SplitMultipartTest, PreambleAndEpilogueGo) {
  // A leaf keeps its header lines and the empty line after them, so its headers can still be read
  // later.
  EXPECT_EQ(Leaves(Multipart("b", {"preamble", "--b", "A: 1", "", "x", "--b--", "epilogue"})),
            (std::vector<Lines>{{"A: 1", "", "x"}}));
}

TEST(SplitMultipartTest, DelimitersAreComparedWholeAndExactly) {
  // "--b " has a space at its end and "--B" differs in case, so both stay in the first part as
  // content. There is no closing delimiter here either: the last part runs to the end of the
  // lines.
  EXPECT_EQ(Leaves(Multipart("b", {"--b", "one", "--b ", "--B", "--b", "two"})),
            (std::vector<Lines>{{"one", "--b ", "--B"}, {"two"}}));
}

TEST(SplitMultipartTest, TheLineAfterADelimiterIsNeverADelimiter) {
  // The second "--b" closes "one" and the third, right behind it, becomes the first line of the
  // next part. Two delimiters in a row therefore give no empty part between them.
  EXPECT_EQ(Leaves(Multipart("b", {"--b", "one", "--b", "--b", "two", "--b--"})),
            (std::vector<Lines>{{"one"}, {"--b", "two"}}));
}

TEST(SplitMultipartTest, NoDelimiterGivesAnEmptyBody) {
  // A multipart without a delimiter gives one leaf with no lines, whereas a part that isn't
  // multipart comes back whole, its headers included.
  EXPECT_EQ(Leaves(Multipart("b", {"no", "delimiter", "here"})), (std::vector<Lines>{{}}));
  EXPECT_EQ(Leaves({"Content-Type: text/plain", "", "x"}), (std::vector<Lines>{{"Content-Type: text/plain", "", "x"}}));
}

TEST(FindUuencodedBlockTest, NeedsAModeAndAName) {
  struct Case {
    std::string line;
    bool found;
    std::string name;
  };
  // Modes 644 and 600 are accepted; 777, 000 and one with a letter in it are not. The keyword may
  // be in either case.
  for (const auto& c : std::vector<Case>{{"begin 644 hello.txt", true, "hello.txt"},
                                         {"BEGIN 600 a.bin", true, "a.bin"},
                                         {"begin 777 too.bin", false, ""},
                                         {"begin 000 zero.bin", false, ""},
                                         {"begin 6x4 bad.bin", false, ""},
                                         {"begin 644 ", false, ""},  // 10 characters
                                         {"beginning of the story", false, ""}}) {
    // 99 can't be an index into two lines, so a match has to overwrite it.
    size_t index = 99;
    std::string name;
    EXPECT_EQ(FindUuencodedBlock({"text", c.line}, 0, index, name), c.found) << c.line;
    if (c.found) {
      EXPECT_EQ(index, 1u);
      EXPECT_EQ(name, c.name);
    }
  }
  size_t index = 0;
  std::string name;
  EXPECT_FALSE(FindUuencodedBlock({}, 0, index, name));
  EXPECT_EQ(FindUuencodedBlock({"begin 644 " + std::string(100, 'n')}, 0, index, name), true);
  // A name of 100 characters is cut to 64; the block still counts as found.
  EXPECT_EQ(name.size(), 64u);
}

TPimMsg ParsedLines(const Lines& lines) {
  TPimMsg message;
  message.RawMail = lines;
  message.ParseRawMail();
  return message;
}

TEST(AttachmentDataTest, TextSentAsTextGetsLfLineEndsOthersStayExact) {
  struct Case {
    std::string type, encoding;
    Lines lines;
    std::string data;
  };
  // LF goes between lines, not after the last, so it takes an empty last line to end the data with
  // one. In the quoted-printable case =0D=0A is an encoded line break and becomes LF, while the
  // "=" at the end of the line is a soft break that joins "two" and "three". Text sent in base64
  // keeps its CRLF, and a type that isn't text has its lines joined with CRLF.
  for (const auto& c : std::vector<Case>{
           {"TEXT/PLAIN", "7BIT", {"one", "two", ""}, "one\ntwo\n"},
           {"TEXT/CSV", "8BIT", {"a;\xE9", "b"}, "a;\xE9\nb"},  // the bytes stay in their charset
           {"TEXT/PLAIN", "QUOTED-PRINTABLE", {"one=0D=0Atwo=", "three"}, "one\ntwothree"},
           {"TEXT/PLAIN", "BASE64", {"b25lDQp0d28NCg=="}, "one\r\ntwo\r\n"},
           {"APPLICATION/OCTET-STREAM", "7BIT", {"one", "two"}, "one\r\ntwo"},
       }) {
    TPimMsg message;
    AddAttachmentFromPart(message, c.lines, c.type, "f.txt", c.encoding);
    ASSERT_EQ(message.AttachedFiles.Count(), 1);
    EXPECT_EQ(*message.AttachedFiles[0].Data, c.data) << c.type << " " << c.encoding;
  }
}

TEST(ParsePartTest, HtmlWithoutACharsetParameterIsReadInItsMetaCharset) {
  struct Case {
    Lines part;
    std::string text;
  };
  // In the second case the tag is itself encoded: "charset=3D" reads "charset=" only after the
  // transfer encoding is undone, so that has to happen before the tag is looked for. In the third,
  // F0 is U+00F0 in iso-8859-1 but a Cyrillic letter in koi8-r, which shows whether header or tag
  // was followed.
  for (const auto& c : std::vector<Case>{
           {{"Content-Type: text/html", "", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">",
             "\xF0\xD2\xC9"},
            "\xD0\x9F\xD1\x80\xD0\xB8"},
           {{"Content-Type: text/html", "Content-Transfer-Encoding: quoted-printable", "",
             "<meta charset=3D'shift_jis'>", "=93=FA"},
            "\xE6\x97\xA5"},
           // The header's parameter wins over the tag.
           {{"Content-Type: text/html; charset=iso-8859-1", "", "<meta charset=koi8-r>", "\xF0"}, "\xC3\xB0"},
           // No tag: the fallback.
           {{"Content-Type: text/html", "", "<p>caf\xE9</p>"}, "<p>caf\xC3\xA9</p>"},
       }) {
    TPimMsg message;
    message.RawMail = c.part;
    message.ParseRawMail();
    ASSERT_FALSE(message.Text.empty());
    // The character under test is on the last line; a line with the tag may stand before it.
    EXPECT_EQ(message.Text.back(), c.text) << c.part.back();
  }
}

TEST(ParsePartTest, EachTextPartIsReadInItsOwnCharset) {
  TPimMsg message;
  // A4 is the euro sign in iso-8859-15 but not in iso-8859-1, so a reader that mixed up the two
  // would show. The UTF-16 part decodes to the bytes 68 00 0A 00 69 00 0A 00. It must be converted
  // before it is split into lines, or the zero half of each line feed would end up in the next
  // line; the result is "h" and "i".
  message.RawMail = Multipart("b", {"--b",
                                    "Content-Type: text/plain; charset=koi8-r",
                                    "",
                                    "\xF0\xD2\xC9\xD7\xC5\xD4",
                                    "--b",
                                    "Content-Type: text/plain; charset=\"iso-8859-15\"",
                                    "Content-Transfer-Encoding: quoted-printable",
                                    "",
                                    "=A4 5",
                                    "--b",
                                    "Content-Type: text/plain; charset=iso-2022-jp",
                                    "",
                                    "\x1b$BF|K\\\x1b(B",
                                    "--b",
                                    "Content-Type: text/plain; charset=utf-16le",
                                    "Content-Transfer-Encoding: base64",
                                    "",
                                    "aAAKAGkACgA=",
                                    "--b",
                                    "Content-Type: text/plain",
                                    "",
                                    "caf\xE9",
                                    "--b--"});
  message.ParseRawMail();
  EXPECT_EQ(message.Text, (Lines{"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xE2\x82\xAC 5",
                                 "\xE6\x97\xA5\xE6\x9C\xAC", "h", "i", "caf\xC3\xA9"}));
}

// The sample's lines written in its charset, as the lines of a message.
Lines SampleLines(const testing::CharsetSample& sample) {
  // The two lines are joined before conversion, so the line break goes through the sample's
  // charset as well.
  return SplitIntoLines(testing::SampleIn(sample.label, sample.lines[0] + "\r\n" + sample.lines[1]));
}

TEST(ParsePartTest, BodiesInEveryCharsetIconvKnowsAreRead) {
  for (const auto& sample : testing::SevenBitAndOlderCharsetSamples()) {
    // Base64 hides the charset's own bytes until the transfer encoding is undone, whereas 8bit
    // puts them straight into the message lines. Both ways must give the same text.
    for (const std::string encoding : {"8bit", "base64"}) {
      Lines raw = {"Content-Type: text/plain; charset=\"" + sample.label + "\"",
                   "Content-Transfer-Encoding: " + encoding, ""};
      Lines body = SampleLines(sample);
      if (encoding == "base64") body = SplitIntoLines(EncodeBase64(JoinLinesWithCrLf(body)));
      raw.insert(raw.end(), body.begin(), body.end());
      TPimMsg message;
      message.RawMail = raw;
      message.ParseRawMail();
      EXPECT_EQ(message.Text, sample.lines) << sample.label << " " << encoding;
      // An attachment here would mean that the text was taken as not fully readable, as the next
      // test shows.
      EXPECT_EQ(message.AttachedFiles.Count(), 0) << sample.label << " " << encoding;
    }
  }
}

// A body its charset cannot read in full shows what could be read, and its
// bytes are kept, as they came, in an attachment beside it: the message is
// stored and its server copy may go, so nothing may be lost.
TEST(ParsePartTest, TextThatCannotBeReadKeepsItsBytes) {
  struct Case {
    Lines part;
    Lines text;
    std::string name;
    std::string bytes;
  };
  // ESC $)C announces the Korean set, 0E shifts into it and 0F shifts back. Its characters take
  // two bytes, and only one stands between the shifts.
  const std::string broken_korean = "\x1b$)C\x0e\x48\x0f";  // half a character
  // In these cases the attachment is named after the charset as declared, with .html for text/html
  // and .txt for the others. An unknown charset gives text without replacement characters, yet its
  // bytes are kept too, since the Windows-1252 reading is only a guess. Where there are several
  // lines, the kept bytes have LF between them.
  for (const auto& c : std::vector<Case>{
           {{"Content-Type: text/plain; charset=utf-8", "", "caf\xE9"},
            {"caf\xEF\xBF\xBD"},
            "Undecoded text (utf-8).txt",
            "caf\xE9"},
           // One line of two is broken: the other is read, both are kept.
           {{"Content-Type: text/plain; charset=shift_jis", "", "\x93\xfa\x96\x7b", "\x93\xfa\x93"},
            {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xEF\xBF\xBD"},
            "Undecoded text (shift_jis).txt",
            "\x93\xfa\x96\x7b\n\x93\xfa\x93"},
           {{"Content-Type: text/plain; charset=iso-2022-kr", "", broken_korean},
            {"\xEF\xBF\xBD"},
            "Undecoded text (iso-2022-kr).txt",
            broken_korean},
           // The bytes kept are the text's own, after the transfer encoding.
           {{"Content-Type: text/html; charset=iso-2022-kr", "Content-Transfer-Encoding: base64", "",
             EncodeBase64(broken_korean)},
            {"\xEF\xBF\xBD"},
            "Undecoded text (iso-2022-kr).html",
            broken_korean},
           {{"Content-Type: text/plain; charset=hz-gb-2312", "", "~{VP\x80~}"},
            {"\xE4\xB8\xAD\xEF\xBF\xBD"},
            "Undecoded text (hz-gb-2312).txt",
            "~{VP\x80~}"},
           // A charset nothing knows: read as Windows-1252, and kept.
           {{"Content-Type: text/plain; charset=x-klingon", "", "Qapla\xE9"},
            {"Qapla\xC3\xA9"},
            "Undecoded text (x-klingon).txt",
            "Qapla\xE9"},
           {{"Content-Type: application/x-notes; charset=x-klingon", "", "Qapla\xE9"},
            {"Qapla\xC3\xA9"},
            "Undecoded text (x-klingon).txt",
            "Qapla\xE9"},
       }) {
    TPimMsg message;
    message.RawMail = c.part;
    message.ParseRawMail();
    EXPECT_EQ(message.Text, c.text) << c.part[0];
    // One attachment for the whole body, even when only one of its lines is broken.
    ASSERT_EQ(message.AttachedFiles.Count(), 1) << c.part[0];
    EXPECT_EQ(message.AttachedFiles[0].FileName, c.name);
    EXPECT_EQ(*message.AttachedFiles[0].Data, c.bytes) << c.part[0];
  }
}

// Hostile input: the reader must come back with a result, never crash or
// run away.
TEST(HostileMessageTest, DeepNestingStopsAtTheLimitAndKeepsTheRestAsText) {
  // Each level opens a multipart with its own boundary and none is closed. A reader that called
  // itself for every level without a limit would go 20000 calls deep and could run out of stack.
  const int levels = 20000;
  Lines lines = {"Subject: deep"};
  for (int i = 0; i < levels; ++i) {
    lines.push_back("Content-Type: multipart/mixed; boundary=\"b" + std::to_string(i) + "\"");
    lines.push_back("");
    lines.push_back("--b" + std::to_string(i));
  }
  lines.push_back("Content-Type: text/plain");
  lines.push_back("");
  lines.push_back("innermost");
  TPimMsg message = ParsedLines(lines);
  ASSERT_FALSE(message.Text.empty());
  EXPECT_EQ(message.Text.back(), "innermost");  // still there, as text
  // Some levels must have been taken apart, their header and delimiter lines gone from the text.
  // Without this check, a message left wholly unparsed would pass as well.
  EXPECT_LT(message.Text.size(), lines.size());
}

TEST(HostileMessageTest, NestedAttachedMessagesStopAtTheLimit) {
  Lines lines;
  // These levels need no boundary: the body of each message/rfc822 part is the next message, so
  // the limit has to hold for this kind of nesting too.
  for (int i = 0; i < 5000; ++i) {
    lines.push_back("Content-Type: message/rfc822");
    lines.push_back("");
  }
  lines.push_back("Content-Type: text/plain");
  lines.push_back("");
  lines.push_back("bottom");
  TPimMsg message = ParsedLines(lines);
  ASSERT_FALSE(message.Text.empty());
  EXPECT_EQ(message.Text.back(), "bottom");
}

TEST(HostileMessageTest, UnclosedBoundaryAndHugeLine) {
  std::string huge(50 * 1024 * 1024, 'A');
  // The boundary is unquoted and its closing delimiter never comes, so the part runs to the last
  // line.
  TPimMsg message = ParsedLines({"Subject: big", "Content-Type: multipart/mixed; boundary=never", "", "--never",
                                 "Content-Type: application/octet-stream", "Content-Transfer-Encoding: base64", "",
                                 huge});
  ASSERT_EQ(message.AttachedFiles.Count(), 1);
  // The part has no name in either header, so it gets this stand-by name.
  EXPECT_EQ(message.AttachedFiles[0].FileName, "_cosa_");
  // Four base64 characters give three bytes. 52,428,800 characters divide evenly by four, so the
  // data has exactly 39,321,600 bytes.
  EXPECT_EQ(message.AttachedFiles[0].Data->size(), huge.size() / 4 * 3);
}

TEST(HostileMessageTest, HugeHeaderLine) {
  std::string subject(10 * 1024 * 1024, 'x');
  // A megabyte of commas is an address list with nothing but empty entries.
  TPimMsg message = ParsedLines({"Subject: " + subject, "To: " + std::string(1024 * 1024, ','), "", "body"});
  // The subject comes back in full, with no limit on its length at this size.
  EXPECT_EQ(message.Subject, subject);
  EXPECT_EQ(message.Text, (Lines{"body"}));
}

// Openers of encoded words, quotes, comments and brackets that are never
// closed: each must be read past once, not searched to the end again and
// again (which would take hours at this size).
TEST(HostileMessageTest, UnclosedOpenersInHeaders) {
  std::string openers;
  while (openers.size() < 1024 * 1024) openers += "=?a?q?\"(<";
  // The same text goes through three readers: the subject, an address list and a header parameter.
  TPimMsg message = ParsedLines({"Subject: " + openers, "CC: " + openers, "Content-Type: text/plain; name=" + openers,
                                 "", "body"});
  // An encoded word that is never closed isn't one, so the text comes back unchanged.
  EXPECT_EQ(message.Subject, openers);
  // The name parameter makes even a text/plain part an attachment, so "body" is looked for in its
  // data.
  ASSERT_EQ(message.AttachedFiles.Count(), 1);
  EXPECT_EQ(*message.AttachedFiles[0].Data, "body");
}

}  // namespace
}  // namespace tw
