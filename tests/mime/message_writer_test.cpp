/*
 * Checks how Compose turns a TPimMsg and its ComposeSettings into the lines of a mail message, and
 * how EncodeAttachment reports its progress. The fixture fills in a small valid message and makes
 * a folder for attachments; a test changes the fields it cares about, composes, and takes the
 * result apart with HeaderNames, Header, Body and DecodedWords. Encoded text is decoded again
 * before it is compared, so those checks don't depend on where lines are folded. Several tests
 * also verify that composing leaves the message itself as it was.
 */
#include "mime/message_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "mime/base64_streams.h"
#include "mime/header_encoding.h"
#include "mime/mime_error.h"
#include "mime/quoted_printable.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

class MessageWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFile("mime_writer");
    // Only the unique name is wanted: a file standing at that path has to go before a directory
    // can take its place.
    RemoveFile(folder_);
    ASSERT_TRUE(CreateDirectory(folder_));
    message_.From = "ann@example.com";
    message_.SendTo = "bob@example.org";
    message_.Subject = "Greetings";
    message_.Date = "Sat, 15 Apr 2000 09:05:03 +0200";
    // SMTP ends a message at a line holding a single dot, so the default text has such a line and
    // one that merely starts with a dot. Both must go out with the dot doubled.
    message_.Text = {"Hello Bob,", ".", ".hidden start", "", "Ann"};
    settings_.local_host_name = "client.local";
    settings_.host = "smtp.example.org";
  }
  void TearDown() override { RemoveTree(folder_); }

  std::string MakeFile(const std::string& name, const std::string& contents) {
    std::string path = folder_ + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, contents));
    return path;
  }

  // The header block: the lines before the first empty one.
  static Lines HeaderNames(const Lines& lines) {
    // A folded header would show its continuation lines as extra entries, so this suits messages
    // whose headers each fit on one line.
    Lines names;
    for (const auto& line : lines) {
      if (line.empty()) break;
      names.push_back(line.substr(0, line.find(':')));
    }
    return names;
  }

  // The header line that starts with `prefix`, with its continuation lines
  // joined as a reader unfolds them; "" when there is none.
  static std::string Header(const Lines& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size() && !lines[i].empty(); ++i) {
      // With position 0, rfind can match only at the start of the line. The comparison is
      // case-sensitive.
      if (lines[i].rfind(prefix, 0) != 0) continue;
      // Only a leading space marks a continuation, not a tab. That space stays in the joined text,
      // so encoded words from different lines end up with a space between them, which DecodedWords
      // skips.
      std::string header = lines[i];
      while (i + 1 < lines.size() && lines[i + 1].rfind(' ', 0) == 0) header += lines[++i];
      return header;
    }
    return "";
  }

  // The text of a folded header of our own encoded words, decoded.
  static std::string DecodedWords(const std::string& header) {
    // Text outside the encoded words is dropped and the decoded words are joined with nothing
    // between them, so a character sequence split over several words comes out whole.
    std::string text;
    size_t at = 0;
    while ((at = header.find("=?UTF-8?", at)) != std::string::npos) {
      // The opener "=?UTF-8?" has 8 characters, so the letter Q or B is at `at + 8` and the
      // payload starts at `at + 10`. Searching for the end any earlier would go wrong for Q: in
      // "=?UTF-8?Q?=C3" the "?" before the payload and its first "=" look like a closing "?=".
      size_t end = header.find("?=", at + 10);
      std::string payload = header.substr(at + 10, end - at - 10);
      text += header[at + 8] == 'Q' ? DecodeQuotedPrintable(payload, true) : DecodeBase64(payload);
      at = end + 2;
    }
    return text;
  }

  // The lines after the header block. There must be an empty line in the input, because `blank +
  // 1` isn't valid when find gives end().
  static Lines Body(const Lines& lines) {
    auto blank = std::find(lines.begin(), lines.end(), std::string());
    return Lines(blank + 1, lines.end());
  }

  std::string folder_;
  TPimMsg message_;
  ComposeSettings settings_;
};

TEST_F(MessageWriterTest, PlainMessageHasTheHeaderOrderAndADotStuffedBody) {
  message_.ExtraHeaders = {"X-Extra: 1"};
  message_.CC = "carl@example.org";
  // BCC recipients must stay hidden from the others, so the address may turn up neither as a
  // header nor anywhere else in the output; the loop at the end of the test looks through every
  // line.
  message_.BCC = "secret@example.org";
  Lines lines = Compose(message_, settings_);
  EXPECT_EQ(HeaderNames(lines), (Lines{"Message-Id", "Date", "X-Priority", "From", "X-Mailer", "To", "CC",
                                       "MIME-Version", "Subject", "Content-Type", "Content-Transfer-Encoding",
                                       "X-Extra"}));
  // The fixed indexes below rely on the order just checked, with one line to each header. A
  // message without a priority of its own goes out as 3.
  EXPECT_EQ(lines[2], "X-Priority: 3");
  EXPECT_EQ(lines[3], "From: ann@example.com");
  EXPECT_EQ(lines[4], "X-Mailer: Tidewing");
  EXPECT_EQ(lines[9], "Content-Type: Text/Plain; charset=ISO-8859-1");
  EXPECT_EQ(lines[10], "Content-Transfer-Encoding: 8Bit");
  EXPECT_EQ(Body(lines), (Lines{"Hello Bob,", "..", "..hidden start", "", "Ann"}));
  EXPECT_EQ(message_.Text[1], ".");  // the message itself is not changed
  for (const auto& line : lines) EXPECT_EQ(line.find("secret"), std::string::npos);
}

TEST_F(MessageWriterTest, OptionalHeadersAndTheFromForms) {
  message_.InReplyTo = "<41@example.com>";
  message_.ReplyTo = "replies@example.com";
  message_.Priority = TPriority::prHighest;
  message_.UserName = "Ann Example";
  message_.From = "ann";
  Lines lines = Compose(message_, settings_);
  EXPECT_EQ(HeaderNames(lines), (Lines{"Message-Id", "In-Reply-To", "Date", "X-Priority", "From", "Reply-To",
                                       "X-Mailer", "To", "MIME-Version", "Subject", "Content-Type",
                                       "Content-Transfer-Encoding"}));
  EXPECT_EQ(lines[3], "X-Priority: 1");
  // In-Reply-To pushes From to index 4, one later than in the plain message.
  EXPECT_EQ(lines[4], "From: \"Ann Example\" <ann@smtp.example.org>");
  message_.From = "ann@example.com";
  EXPECT_EQ(Compose(message_, settings_)[4], "From: \"Ann Example\" <ann@example.com>");
  EXPECT_NE(lines[0].find("@client.local>"), std::string::npos);
}

TEST_F(MessageWriterTest, LineBreaksInFieldsCannotAddHeaders) {
  message_.Subject = "Hi\r\nBcc: victim@example.org";
  // One Text entry with breaks inside it becomes three lines, and the dot among them must still be
  // doubled. Left single, it would end the message early and the server would read the next line
  // as a command.
  message_.Text = {"one\r\n.\r\nMAIL FROM:<x>"};
  Lines lines = Compose(message_, settings_);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Bcc", 0) == 0; }), 0);
  for (const auto& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  EXPECT_EQ(Body(lines), (Lines{"one", "..", "MAIL FROM:<x>"}));
}

TEST_F(MessageWriterTest, TwoAttachmentsMakeAMultipartBody) {
  std::string bytes;
  // The bytes run from 0 to 250 over and over, NUL and line breaks included, so treating the file
  // as text anywhere on the way would show.
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i % 251);
  message_.AttachedFiles.Add(MakeFile("data.bin", bytes));
  message_.AttachedFiles.Add(MakeFile("notes.txt", "short"));
  message_.ExtraHeaders = {"X-Extra: 1"};
  Lines lines = Compose(message_, settings_);

  // Eight headers come first: Message-Id, Date, X-Priority, From, X-Mailer, To, MIME-Version and
  // Subject. A multipart message has no Content-Transfer-Encoding at the top, so the extra header
  // follows at once.
  const std::string& content_type = lines[8];
  ASSERT_EQ(content_type.rfind("Content-Type: multipart/mixed; boundary=\"--_PIM_bound_", 0), 0u) << content_type;
  std::string boundary = content_type.substr(content_type.find('"') + 1);
  boundary.pop_back();
  // The boundary itself begins with "--", so a delimiter line starts with four dashes.
  std::string delimiter = "--" + boundary;
  EXPECT_EQ(lines[9], "X-Extra: 1");

  Lines body = Body(lines);
  // One delimiter opens the text and one opens each of the two files. The closing one isn't among
  // the three, because std::count compares whole lines.
  EXPECT_EQ(std::count(body.begin(), body.end(), delimiter), 3);
  EXPECT_EQ(std::count(body.begin(), body.end(), delimiter + "--"), 1);
  EXPECT_EQ(Lines(body.begin(), body.begin() + 5),
            (Lines{delimiter, "Content-Type: Text/Plain; charset=ISO-8859-1", "Content-Transfer-Encoding: 8Bit", "",
                   "Hello Bob,"}));
  EXPECT_EQ(Lines(body.end() - 3, body.end()), (Lines{"", delimiter + "--", ""}));

  // body[0] is the delimiter of the text part, so the search starts one line later to reach the
  // first file.
  auto first_part = std::find(body.begin() + 1, body.end(), delimiter);
  EXPECT_EQ(Lines(first_part + 1, first_part + 5),
            (Lines{"Content-Type: application/octet-stream; name=\"data.bin\"", "Content-Transfer-Encoding: base64",
                   "Content-Disposition: inline; FileName=\"data.bin\"", ""}));
  // The part's base64 lines run from after its empty line to the next delimiter.
  auto second_part = std::find(first_part + 1, body.end(), delimiter);
  std::string joined;
  // Offset 5 passes the delimiter, three header lines and the empty line. An empty line before the
  // next delimiter adds nothing to the joined text.
  for (auto line = first_part + 5; line != second_part; ++line) {
    EXPECT_LE(line->size(), 76u);
    joined += *line;
  }
  EXPECT_EQ(DecodeBase64(joined), bytes);
  EXPECT_TRUE(message_.AttachedFiles[0].EncodedLines.empty());  // composing leaves the message alone
}

TEST_F(MessageWriterTest, EmptyAttachmentHasHeadersAndNoBase64) {
  message_.AttachedFiles.Add(MakeFile("empty.txt", ""));
  std::vector<int> progress;
  int starts = 0, ends = 0;
  settings_.events.OnEncodeStart = [&](const std::string& name, int64_t size) {
    ++starts;
    // The event carries the bare file name, without its folder.
    EXPECT_EQ(name, "empty.txt");
    EXPECT_EQ(size, 0);
  };
  settings_.events.OnEncodeProgress = [&](int percent) { progress.push_back(percent); };
  settings_.events.OnEncodeEnd = [&] { ++ends; };
  Lines body = Body(Compose(message_, settings_));
  auto part = std::find(body.begin() + 1, body.end(), body[0]);
  ASSERT_NE(part, body.end());
  // Offset 5 is where the base64 lines would begin; here the end of the multipart follows
  // directly.
  EXPECT_EQ(Lines(part + 5, body.end()), (Lines{"", body[0] + "--", ""}));
  // With no bytes to encode there are no steps to report, yet a listener still gets one final 100
  // and a matched start and end.
  EXPECT_EQ(progress, (std::vector<int>{100}));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(MessageWriterTest, ProgressRisesInSteps) {
  // One byte more than 10 KiB, so a tenth of the file isn't a whole number of bytes. The reports
  // must still rise by tens and reach 100 just once.
  TAttachedFile& item = message_.AttachedFiles.Add(MakeFile("big.bin", std::string(10 * 1024 + 1, 'z')));
  std::vector<int> progress;
  settings_.events.OnEncodeProgress = [&](int percent) { progress.push_back(percent); };
  EncodeAttachment(item, settings_);
  EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST_F(MessageWriterTest, UnreadableAttachmentRaisesNamingTheFile) {
  // This path exists but is a directory, so being found is not enough for an attachment to count
  // as readable.
  ASSERT_TRUE(CreateDirectory(folder_ + "/folder.pdf"));
  for (const char* name : {"gone.pdf", "folder.pdf"}) {
    // A fresh message for each pass: with a shared one, the missing first file would still be
    // attached when the second name is tried.
    TPimMsg message;
    message.AttachedFiles.Add(folder_ + "/" + name);
    try {
      Compose(message, settings_);
      ADD_FAILURE() << name;
    } catch (const MimeError& error) {
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos);
    }
  }
}

TEST_F(MessageWriterTest, Base64ModeEncodesSubjectAndBody) {
  message_.TextEncoding = TTextEncoding::teBase64;
  message_.Subject = std::string(100, 's');
  Lines lines = Compose(message_, settings_);
  auto subject = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Subject: ", 0) == 0; });
  ASSERT_NE(subject, lines.end());
  std::string encoded = subject->substr(9);
  EXPECT_EQ(encoded.rfind("=?ISO-8859-1?B?", 0), 0u);
  // "=?ISO-8859-1?B?" takes 15 characters and the closing "?=" takes 2, so dropping 17 leaves the
  // payload. The whole subject is one encoded word on one line here.
  EXPECT_EQ(DecodeBase64(encoded.substr(15, encoded.size() - 17)), std::string(100, 's'));
  EXPECT_EQ(message_.Subject, std::string(100, 's'));
  // Content-Type stands between Subject and this header.
  EXPECT_EQ(*(subject + 2), "Content-Transfer-Encoding: base64");
  std::string body;
  for (const auto& line : Body(lines)) body += line;
  // The dots are not doubled inside the encoded text: base64 has no dot in its alphabet, so no
  // encoded line can start with one. Each text line ends in CRLF, the last one included.
  EXPECT_EQ(DecodeBase64(body), "Hello Bob,\r\n.\r\n.hidden start\r\n\r\nAnn\r\n");
}

// Mail that is not all ASCII goes out declared as UTF-8, in 7-bit form:
// every line written is ASCII and no header line passes 76 characters.
TEST_F(MessageWriterTest, NonAsciiTextIsDeclaredAsUtf8) {
  struct Case {
    const char* what;
    TTextEncoding encoding;
    Lines text;
    std::string transfer_encoding;
    std::string decoded;  // the body as the reader decodes it
  };
  // The text decides the 7-bit form. A few accents cost little in quoted-printable, but a Greek
  // letter is two bytes in UTF-8 and would take six characters as =XX=XX, so base64 is shorter.
  // Asking for teBase64 gives base64 even for the short "Zoë".
  for (const auto& c : std::vector<Case>{
           {"accents: quoted-printable", TTextEncoding::te8Bit, {"Bonjour Zoë,", ".", "À demain."},
            "quoted-printable", "Bonjour Zoë,\r\n.\r\nÀ demain.\r\n"},
           {"Greek: base64", TTextEncoding::te8Bit, {"Καλημέρα σας,", "τα λέμε αύριο."}, "base64",
            "Καλημέρα σας,\r\nτα λέμε αύριο.\r\n"},
           {"stored Windows-1252 is converted", TTextEncoding::te8Bit,
            {"\x93" "Caf\xe9 au lait\x94, s'il vous pla\xeet, and a few more plain words"},
            "quoted-printable", "“Café au lait”, s'il vous plaît, and a few more plain words\r\n"},
           {"base64 asked for", TTextEncoding::teBase64, {"Zoë"}, "base64", "Zoë\r\n"},
       }) {
    SCOPED_TRACE(c.what);
    message_.TextEncoding = c.encoding;
    message_.Text = c.text;
    // The Greek letters alone come to more than 100 bytes, which can't fit one header line once
    // encoded, so this subject has to be spread over several encoded words.
    message_.Subject = "Καλημέρα κόσμε: τα νέα της εβδομάδας από την Αθήνα και τη Θεσσαλονίκη";
    message_.UserName = "José Müller";
    // The comma inside the quotes belongs to the name and must not split the list, which holds two
    // recipients.
    message_.SendTo = "\"Doe, Jöhn\" <john@example.org>, bob@example.org";
    Lines lines = Compose(message_, settings_);

    EXPECT_EQ(Header(lines, "Content-Type:"), "Content-Type: text/plain; charset=UTF-8");
    EXPECT_EQ(Header(lines, "Content-Transfer-Encoding:"), "Content-Transfer-Encoding: " + c.transfer_encoding);
    for (const auto& line : lines) EXPECT_TRUE(IsAscii(line)) << line;
    for (const auto& line : lines) {
      if (line.empty()) break;
      EXPECT_LE(line.size(), kMaxHeaderLine) << line;
    }
    std::string encoded_body;
    // Takes off the doubled dot and puts CRLF back after each line. Quoted-printable needs those
    // line ends to rebuild the text; the base64 decoder passes over them.
    for (const auto& line : Body(lines)) encoded_body += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
    EXPECT_EQ(c.transfer_encoding == "base64" ? DecodeBase64(encoded_body) : DecodeQuotedPrintable(encoded_body, false),
              c.decoded);
    EXPECT_EQ(DecodedWords(Header(lines, "Subject:")), message_.Subject);
    std::string from = Header(lines, "From:");
    EXPECT_EQ(DecodedWords(from), "José Müller");
    EXPECT_NE(from.find(" <ann@example.com>"), std::string::npos) << from;
    std::string to = Header(lines, "To:");
    // Only the display name is encoded. The addresses stay readable, as mail servers and readers
    // need them in plain form.
    EXPECT_EQ(DecodedWords(to), "Doe, Jöhn");
    EXPECT_NE(to.find(" <john@example.org>, bob@example.org"), std::string::npos) << to;
  }
}

TEST_F(MessageWriterTest, DotLinesOfQuotedPrintableAreStuffed) {
  message_.Text = {"Zoë", ".", ".début"};
  Lines body = Body(Compose(message_, settings_));
  // Quoted-printable leaves a dot as it is, so the encoded lines need stuffing too: ".début"
  // encodes to ".d=C3=A9but" and goes out with a second dot in front.
  EXPECT_EQ(body, (Lines{"Zo=C3=AB", "..", "..d=C3=A9but"}));
}

TEST_F(MessageWriterTest, SenderFromTheRecordAndOwnHeaderLinesAreEncoded) {
  // No UserName is set, so the display name has to be picked out of From itself and encoded
  // without touching the address.
  message_.From = "Zoë Ångström <zoe@example.org>";  // as the composition stores it
  message_.ReplyTo = "Zoë <replies@example.org>";
  // A header line that is all ASCII passes through unchanged; in the other, the value is encoded
  // and the header's name is left alone.
  message_.ExtraHeaders = {"X-Mailer-Version: v3.57", "Organization: Société Générale"};
  Lines lines = Compose(message_, settings_);
  EXPECT_EQ(DecodedWords(Header(lines, "From:")), "Zoë Ångström");
  EXPECT_NE(Header(lines, "From:").find(" <zoe@example.org>"), std::string::npos);
  EXPECT_EQ(DecodedWords(Header(lines, "Reply-To:")), "Zoë");
  EXPECT_EQ(Header(lines, "X-Mailer-Version:"), "X-Mailer-Version: v3.57");
  EXPECT_EQ(DecodedWords(Header(lines, "Organization:")), "Société Générale");
  // The body is ASCII: its part is declared as it always was.
  EXPECT_EQ(Header(lines, "Content-Type:"), "Content-Type: Text/Plain; charset=ISO-8859-1");
  EXPECT_EQ(Header(lines, "Content-Transfer-Encoding:"), "Content-Transfer-Encoding: 8Bit");
}

TEST_F(MessageWriterTest, AttachmentNamesThatAreNotAsciiAreEncodedBothWays) {
  message_.AttachedFiles.Add(MakeFile("naïve résumé.pdf", "%PDF-1.4"));
  std::string long_name;
  for (int i = 0; i < 4; ++i) long_name += "Überweisungsbestätigung ";
  // The name now has 113 bytes in UTF-8: four times 26, and 9 for the ending. That is more than a
  // header line may hold, so both of its forms have to be split.
  long_name += "März.txt";
  message_.AttachedFiles.Add(MakeFile(long_name, "x"));
  Lines body = Body(Compose(message_, settings_));

  auto first = std::find(body.begin() + 1, body.end(), body[0]);
  ASSERT_NE(first, body.end());
  EXPECT_EQ(Lines(first + 1, first + 6), (Lines{"Content-Type: application/pdf;",
                                                " name=\"=?UTF-8?B?bmHDr3ZlIHLDqXN1bcOpLnBkZg==?=\"",
                                                "Content-Transfer-Encoding: base64", "Content-Disposition: inline;",
                                                " filename*=UTF-8''na%C3%AFve%20r%C3%A9sum%C3%A9.pdf"}));
  auto second = std::find(first + 1, body.end(), body[0]);
  ASSERT_NE(second, body.end());
  // Just the headers of the part: its lines up to the first empty one.
  Lines part(second + 1, std::find(second + 1, body.end(), ""));
  std::string name_words, pieces;
  for (const auto& line : part) {
    EXPECT_LE(line.size(), kMaxHeaderLine) << line;
    if (line.find("filename*") != std::string::npos) pieces += line + "\n";
  }
  EXPECT_EQ(DecodedWords(Header(part, "Content-Type:")), long_name);
  // Pieces are numbered from 0, and the charset stands in front of the first one. "Ü" is C3 9C in
  // UTF-8, hence %C3%9C.
  EXPECT_NE(pieces.find(" filename*0*=UTF-8''%C3%9Cberweisungsbest%C3%A4tigung%20"), std::string::npos) << pieces;
  EXPECT_NE(pieces.find(" filename*1*="), std::string::npos) << pieces;
}

// A second attempt to send composes the same message again: it must come out
// as it did the first time, not with its subject encoded twice.
TEST_F(MessageWriterTest, ComposingTwiceGivesTheSameLines) {
  message_.AttachedFiles.Add(MakeFile("notes.txt", "some notes"));
  for (TTextEncoding encoding : {TTextEncoding::te8Bit, TTextEncoding::teBase64}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    message_.TextEncoding = encoding;
    // The lone E9 bytes are not valid UTF-8, so the subject has to be converted as well as
    // encoded. Storing either result back in the message would change the second run.
    message_.Subject = "R\xe9sum\xe9 attached";
    const std::string subject_before = message_.Subject;
    const Lines text_before = message_.Text;
    Lines first = Compose(message_, settings_);
    Lines second = Compose(message_, settings_);
    // The Message-Id and the boundary are new each time; every other line repeats.
    auto same_but_fresh_names = [&](Lines lines, const Lines& model) {
      auto boundary_of = [](const std::string& content_type) {
        size_t start = content_type.find('"') + 1;
        return content_type.substr(start, content_type.rfind('"') - start);
      };
      // The attachment makes the message multipart, so the Content-Type with the boundary is at
      // index 8.
      std::string boundary = boundary_of(lines[8]), model_boundary = boundary_of(model[8]);
      lines[0] = model[0];
      // Puts the first message's boundary in place of the second's wherever it occurs. One
      // replacement per line is enough, since a line names the boundary at most once.
      for (auto& line : lines) {
        size_t at = line.find(boundary);
        if (at != std::string::npos) line.replace(at, boundary.size(), model_boundary);
      }
      return lines;
    };
    EXPECT_EQ(same_but_fresh_names(second, first), first);
    EXPECT_EQ(message_.Subject, subject_before);
    EXPECT_EQ(message_.Text, text_before);
    EXPECT_TRUE(message_.AttachedFiles[0].EncodedLines.empty());
  }
}

}  // namespace
}  // namespace tw
