/*
 * Builds mail messages in memory for benchmarks, in two families. MakeMessageCorpus mixes four
 * everyday kinds, each put together from a shared header block and random words, with one random
 * generator passed through all of them. The remaining public functions use no randomness: they
 * repeat one small construct until the message reaches roughly the requested size, which strains a
 * single aspect of a reader, such as header length, nesting or the number of parts.
 */
#include "message_corpus.h"

#include <random>

#include "mime/base64_streams.h"

namespace tw::bench {
namespace {

// The \xe9 is a single ISO-8859-1 byte, matching the charset the plain and HTML parts declare;
// saved as UTF-8 it would no longer fit those headers.
const char* const kWords[] = {"meeting", "report",  "the",   "quarterly", "numbers", "please", "review",
                              "attached", "Tidewing", "mail", "server",    "tomorrow", "and",   "with",
                              "caf\xe9",  "budget",  "of",    "a",         "team",    "draft"};

// Russian words in KOI8-R and Japanese words in Shift_JIS, so that the
// corpus makes the reader convert through iconv as well.
const char* const kKoi8rWords[] = {"\xf0\xd2\xc9\xd7\xc5\xd4", "\xcf\xd4\xde\xa3\xd4", "\xc2\xc0\xc4\xd6\xc5\xd4",
                                   "\xd7\xd3\xd4\xd2\xc5\xde\xc1", "\xda\xc1\xd7\xd4\xd2\xc1",
                                   "\xcb\xcf\xcd\xc1\xce\xc4\xc1", "\xc9", "\xd3", "\xd0\xd2\xcf\xc5\xcb\xd4",
                                   "\xd3\xc5\xd2\xd7\xc5\xd2", "report", "2000"};
const char* const kShiftJisWords[] = {"\x89\xef\x8b\x63", "\x95\xf1\x8d\x90", "\x97\x5c\x8e\x5a",
                                      "\x96\xbe\x93\xfa", "\x83\x60\x81\x5b\x83\x80", "\x82\xc6",
                                      "\x82\xcc", "\x8e\x91\x97\xbf", "\x8a\x6d\x94\x46",
                                      "\x82\xa8\x8a\xe8\x82\xa2\x82\xb5\x82\xdc\x82\xb7", "Tidewing"};

// Random words wrapped into CR LF lines until `bytes` is reached, overshooting by at most a word
// and its separator, plus the closing line end. Callers rely on that line end: the boundary line
// they append must start on a line of its own.
template <size_t N>
std::string Paragraphs(std::mt19937& random, size_t bytes, const char* const (&words)[N]) {
  std::uniform_int_distribution<size_t> word(0, N - 1);
  std::string text;
  size_t line_length = 0;
  while (text.size() < bytes) {
    std::string next = words[word(random)];
    // The space isn't counted in this test, so a line can reach 73 bytes: at 68, a four-letter
    // word gives 72 and passes, then the space and the word make 73.
    if (line_length + next.size() > 72) {
      text += "\r\n";
      line_length = 0;
    } else if (line_length > 0) {
      text += ' ';
      ++line_length;
    }
    text += next;
    line_length += next.size();
  }
  return text + "\r\n";
}

std::string Paragraphs(std::mt19937& random, size_t bytes) { return Paragraphs(random, bytes, kWords); }

// Bare CRs are dropped and each LF becomes CR LF. Spaces need no escaping at line ends, since
// Paragraphs never leaves one there.
std::string QuotedPrintableHtml(std::mt19937& random, size_t bytes) {
  std::string html = "<html><body><p>" + Paragraphs(random, bytes) + "</p></body></html>";
  std::string encoded;
  size_t line_length = 0;
  for (char c : html) {
    if (c == '\r') continue;
    if (c == '\n') {
      encoded += "\r\n";
      line_length = 0;
      continue;
    }
    // Keeps lines within the 76 characters quoted-printable allows: at 72 an escape may still be
    // added, making 75, and the `=` of the soft break is the 76th.
    if (line_length >= 73) {
      encoded += "=\r\n";
      line_length = 0;
    }
    if (c == '=' || static_cast<unsigned char>(c) >= 128) {
      static const char kHex[] = "0123456789ABCDEF";
      encoded += '=';
      // The cast keeps the index in range where char is signed. Byte 0xE9 gives 14 and 9, so it is
      // written as =E9.
      encoded += kHex[static_cast<unsigned char>(c) >> 4];
      encoded += kHex[static_cast<unsigned char>(c) & 15];
      line_length += 3;
    } else {
      encoded += c;
      ++line_length;
    }
  }
  return encoded + "\r\n";
}

// `content_type` has to end with its own CR LF and may hold several header lines; the caller then
// adds the empty line that ends the headers.
std::string Headers(int number, const std::string& content_type,
                    const std::string& subject = "=?iso-8859-1?q?Re=3A_quarterly_report_caf=E9?=") {
  return "Return-Path: <sender" + std::to_string(number) + "@example.com>\r\n"
         "Received: from mail.example.com (mail.example.com [192.0.2.1])\r\n"
         "\tby mx.example.org with ESMTP id " + std::to_string(number * 7919) + "\r\n"
         "Message-ID: <" + std::to_string(number) + "@example.com>\r\n"
         "Date: Sat, 15 Apr 2000 09:05:03 +0200\r\n"
         "From: =?iso-8859-1?q?Jos=E9_Sender?= <sender" + std::to_string(number) + "@example.com>\r\n"
         "To: \"Smith, Ann\" <ann@example.org>, bob@example.org\r\n"
         "CC: carl@example.org (Carl)\r\n"
         "Subject: " + subject + " " + std::to_string(number) + "\r\n"
         "MIME-Version: 1.0\r\n" + content_type;
}

std::string PlainMessage(std::mt19937& random, int number) {
  return Headers(number, "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: 8bit\r\n") +
         "\r\n" + Paragraphs(random, 4000);
}

// Every other one in KOI8-R (8bit), the rest in Shift_JIS (quoted-printable
// would cost the same as the HTML parts; 8bit is how this mail mostly comes).
std::string ForeignMessage(std::mt19937& random, int number) {
  // MakeMessageCorpus sends numbers 1, 5, 9, 13 and so on here, so 1 and 9 become KOI8-R and 5 and
  // 13 Shift_JIS. A test on number % 2 would always pick the same one.
  if (number % 8 == 1)
    return Headers(number, "Content-Type: text/plain; charset=koi8-r\r\nContent-Transfer-Encoding: 8bit\r\n",
                   "=?koi8-r?B?79Teo9Qg2sEgy9fB0tTBzA==?=") +
           "\r\n" + Paragraphs(random, 4000, kKoi8rWords);
  return Headers(number, "Content-Type: text/plain; charset=Shift_JIS\r\nContent-Transfer-Encoding: 8bit\r\n",
                 "=?shift_jis?B?ie+LY4LMjpGXvw==?=") +
         "\r\n" + Paragraphs(random, 4000, kShiftJisWords);
}

std::string AlternativeMessage(std::mt19937& random, int number) {
  return Headers(number, "Content-Type: multipart/alternative; boundary=\"alt\"\r\n") +
         "\r\nThis is a multi-part message in MIME format.\r\n\r\n"
         "--alt\r\nContent-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
         Paragraphs(random, 4000) +
         "--alt\r\nContent-Type: text/html; charset=iso-8859-1\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
         QuotedPrintableHtml(random, 5000) + "--alt--\r\n";
}

// These messages dominate the corpus by size: 60,000 random bytes on average become about 80,000
// in Base64. The boundary value itself starts with two dashes, so its delimiter lines start with
// four.
std::string AttachmentMessage(std::mt19937& random, int number) {
  std::uniform_int_distribution<size_t> size(20000, 100000);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string data(size(random), '\0');
  for (char& c : data) c = static_cast<char>(byte(random));
  return Headers(number, "Content-Type: multipart/mixed; boundary=\"--_PIM_bound_abcdefghijkl\"\r\n") +
         "\r\n----_PIM_bound_abcdefghijkl\r\nContent-Type: Text/Plain; charset=ISO-8859-1\r\n"
         "Content-Transfer-Encoding: 8Bit\r\n\r\n" +
         Paragraphs(random, 1500) +
         "----_PIM_bound_abcdefghijkl\r\nContent-Type: application/pdf; name=\"report.pdf\"\r\n"
         "Content-Transfer-Encoding: base64\r\nContent-Disposition: inline; FileName=\"report.pdf\"\r\n\r\n" +
         EncodeBase64(data) + "\r\n\r\n----_PIM_bound_abcdefghijkl--\r\n\r\n";
}

}  // namespace

std::vector<std::string> MakeMessageCorpus(int count) {
  // The fixed seed repeats the same corpus on each run of one build. Messages draw from the
  // generator in turn, so a larger count keeps the smaller corpus as its beginning, while a change
  // to one kind alters the text of those after it.
  std::mt19937 random(20001);
  std::vector<std::string> corpus;
  corpus.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0: corpus.push_back(PlainMessage(random, i)); break;
      case 1: corpus.push_back(ForeignMessage(random, i)); break;
      case 2: corpus.push_back(AlternativeMessage(random, i)); break;
      default: corpus.push_back(AttachmentMessage(random, i)); break;
    }
  }
  return corpus;
}

// Two unfolded header lines of about half of `size` each: a subject of encoded words, and a CC
// list whose quoted names contain a comma that must not split the address.
std::string HugeHeaderMessage(size_t size) {
  std::string header = "Subject: ";
  while (header.size() < size / 2) header += "=?x?q?a_b?= ";
  std::string cc = "CC: ";
  while (cc.size() < size / 2) cc += "\"n, m\" <a@b> (c),";
  return header + "\r\n" + cc + "\r\n\r\nbody\r\n";
}

// A single unbroken line, far beyond the quoted-printable limit when `size` is large, with nothing
// in it to decode.
std::string HugeBodyLineMessage(size_t size) {
  return "Subject: long line\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
         std::string(size, 'x') + "\r\n";
}

// Each multipart is the first part of the one before it, and none is closed. A level takes 52 to
// 60 bytes up to five-digit numbers, so a million bytes nest about 17,000 deep.
std::string DeepNestingMessage(size_t size) {
  std::string message = "Subject: deep\r\n";
  for (int i = 0; message.size() < size; ++i)
    message += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" + std::to_string(i) +
               "\r\n";
  return message + "Content-Type: text/plain\r\n\r\nbottom\r\n";
}

// Parts of 105 bytes, so a million bytes hold about 9,500. They all carry the same file name, with
// a parent-folder step in it, and three bytes of content.
std::string ManyPartsMessage(size_t size) {
  std::string message = "Subject: parts\r\nContent-Type: multipart/mixed; boundary=p\r\n\r\n";
  while (message.size() < size)
    message += "--p\r\nContent-Type: application/octet-stream; name=\"../x.bin\"\r\nContent-Transfer-Encoding: "
               "base64\r\n\r\nAAAA\r\n";
  return message + "--p--\r\n";
}

// Complete 32-byte blocks inside plain text, about 31,000 per million bytes. In each, `#`
// announces three data bytes and the lone backquote is the zero-length line before `end`.
std::string ManyUuencodeBlocksMessage(size_t size) {
  std::string message = "Subject: uu\r\nContent-Type: text/plain\r\n\r\n";
  while (message.size() < size) message += "begin 644 a.txt\r\n#0V%T\r\n`\r\nend\r\n";
  return message;
}

}  // namespace tw::bench
