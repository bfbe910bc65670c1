// Peak memory of reading one message, by the message's shape: from the raw
// bytes, as a message file or a server's reply holds them, through the split
// into lines and the parse. One shape per run, so each figure is the peak of
// a process of its own:
//   mime_memory_bench SHAPE MEGABYTES
// SHAPE is lf (empty lines ending in LF), crlf (empty lines ending in CR LF),
// short (lines of 6 letters and CR LF, the densest kind still read) or text
// (a plain-text body of 70-letter lines). Prints the message size, the peak
// resident size of the process and their ratio, or the reader's refusal.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mime/mime_error.h"
#include "mime/pim_msg.h"
#include "mime/raw_mail.h"

namespace {

std::string Repeat(const std::string& line, size_t size) {
  std::string text;
  text.reserve(size + line.size());
  while (text.size() < size) text += line;
  return text;
}

std::string MakeMessage(const std::string& shape, size_t size) {
  const std::string header = "From: a@example.org\r\nSubject: shape\r\n\r\n";
  if (shape == "lf") return header + Repeat("\n", size);
  if (shape == "crlf") return header + Repeat("\r\n", size);
  if (shape == "short") return header + Repeat("abcdef\r\n", size);
  if (shape == "text") return header + Repeat(std::string(70, 'x') + "\r\n", size);
  std::fprintf(stderr, "unknown shape %s\n", shape.c_str());
  std::exit(2);
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mime_memory_bench lf|crlf|short|text MEGABYTES\n");
    return 2;
  }
  std::string raw = MakeMessage(argv[1], std::strtoul(argv[2], nullptr, 10) * 1024 * 1024);
  const double megabytes = static_cast<double>(raw.size()) / (1024 * 1024);
  long before = PeakResidentKilobytes();
  std::string outcome = "read";
  try {
    tw::TPimMsg message;
    message.RawMail = tw::SplitWithinLineBudget(raw);
    raw = std::string();
    message.ParseRawMail();
    outcome = "read, " + std::to_string(message.Text.size()) + " body lines";
  } catch (const tw::MimeError& error) {
    outcome = std::string("refused: ") + error.what();
  }
  long peak = PeakResidentKilobytes();
  std::printf("%-5s message %.1f MB: peak %.1f MB (%.1f MB before reading), %.1f times the message; %s\n", argv[1],
              megabytes, peak / 1024.0, before / 1024.0, peak / 1024.0 / megabytes, outcome.c_str());
  return 0;
}
