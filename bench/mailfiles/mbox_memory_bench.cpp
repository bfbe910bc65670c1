// Peak memory of reading and importing an mbox file by the shape of its
// message: one message of MEGABYTES, written to a file in a work folder, then
// either only read through the mbox reader (reader) or imported end to end
// (import: read, parsed, stored) into a fresh home by the importer the
// program and the tool use. One run per figure, so each is the peak of a
// process of its own:
//   mailfiles_mbox_memory_bench reader|import SHAPE MEGABYTES [WORK_FOLDER]
// SHAPE is lf (empty lines ending in LF), crlf (empty lines ending in CR LF),
// short (lines of 6 letters and CR LF, the densest kind still read) or text
// (a plain-text body of 70-letter lines). A second, small message
// follows the big one, to show that it still arrives. Prints the file size,
// the peak resident size, their ratio and what came of the messages.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_home.h"
#include "mailfiles/mail_import.h"
#include "mailfiles/mbox_reader.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"

namespace {

double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string BodyLine(const std::string& shape) {
  if (shape == "lf") return "\n";
  if (shape == "crlf") return "\r\n";
  if (shape == "short") return "abcdef\r\n";
  if (shape == "text") return std::string(70, 'x') + "\r\n";
  std::fprintf(stderr, "unknown shape %s\n", shape.c_str());
  std::exit(2);
}

// Written in chunks, so making the file costs no memory of its size.
double WriteMbox(const std::string& path, const std::string& shape, size_t size) {
  tw::FileHandle file;
  if (!file.Open(path, tw::FileHandle::Mode::kCreate)) {
    std::fprintf(stderr, "cannot create %s\n", path.c_str());
    std::exit(1);
  }
  std::string chunk = "From big@example.org Sat Apr 15 07:05:03 2000\r\nFrom: big@example.org\r\n"
                      "Subject: big\r\nMessage-ID: <big@example.org>\r\n\r\n";
  const std::string line = BodyLine(shape);
  double written = 0;
  for (size_t body = 0; body < size;) {
    while (chunk.size() < (1u << 20) && body < size) {
      chunk += line;
      body += line.size();
    }
    if (body >= size)
      chunk += "\r\nFrom small@example.org Sat Apr 15 07:05:04 2000\r\nFrom: small@example.org\r\n"
               "Subject: small\r\nMessage-ID: <small@example.org>\r\n\r\nafter the big one\r\n";
    if (!file.Write(chunk.data(), chunk.size())) std::exit(1);
    written += static_cast<double>(chunk.size());
    chunk.clear();
  }
  file.Close();
  return written;
}

// What the reader alone hands over, in the importer's counts.
tw::TransferCounts ReadOnly(const std::string& mbox) {
  tw::TransferCounts counts;
  tw::MboxReader reader;
  std::string error;
  if (!reader.Open(mbox, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  tw::SourceMessage message;
  while (reader.Next(message)) {
    if (message.problem.empty()) {
      ++counts.transferred;
    } else {
      ++counts.failed;
      counts.warnings.push_back(message.where + ": " + message.problem);
    }
  }
  return counts;
}

tw::TransferCounts Import(const std::string& mbox, const std::string& home) {
  tw::TDataMain data;
  tw::MailImporter importer(data, home + "Attachments/");
  importer.ImportMbox(mbox, home + "Mail/Imported.twm");
  data.ReleaseAllMailboxes();
  return importer.Counts();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (std::string(argv[1]) != "reader" && std::string(argv[1]) != "import")) {
    std::fprintf(stderr, "usage: mailfiles_mbox_memory_bench reader|import lf|crlf|short|text MEGABYTES "
                         "[WORK_FOLDER]\n");
    return 2;
  }
  const std::string mode = argv[1], shape = argv[2];
  std::string work = tw::bench::BenchWorkFolder(argc > 4 ? argv[4] : "", "mbox_memory_bench");
  if (work.empty()) return 1;
  std::string home = tw::bench::MakeBenchHome(work);

  std::string mbox = work + shape + ".mbox";
  double megabytes = WriteMbox(mbox, shape, std::strtoul(argv[3], nullptr, 10) << 20) / (1024 * 1024);
  double before = PeakResidentMb();
  tw::TransferCounts counts = mode == "reader" ? ReadOnly(mbox) : Import(mbox, home);
  double peak = PeakResidentMb();
  std::printf("%-6s %-4s mbox %.1f MB: peak %.1f MB (%.1f MB before), %.1f times the file; %d %s, %d failed\n",
              mode.c_str(), shape.c_str(), megabytes, peak, before, peak / megabytes, counts.transferred,
              mode == "reader" ? "read" : "imported", counts.failed);
  for (const std::string& warning : counts.warnings) std::printf("  warning: %s\n", warning.c_str());
  tw::RemoveFile(mbox);
  std::printf("work folder: %s (remove it when done)\n", work.c_str());
  return 0;
}
