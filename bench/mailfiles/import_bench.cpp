// Importing a large mbox end to end: 10,000 generated messages (the message
// reader benchmark's corpus, about 200 MB) written as one mbox file, then
// read, parsed, converted, stored and flushed into a fresh home by the same
// importer the program and the tool use. Prints the import throughput beside
// the reader's own parse throughput over the same messages in the same run
// (target: at least 50%), and the importer's peak memory (target: under
// 100 MB).
//
// The corpus is generated, parsed and written in a child process, so the
// memory it takes is not counted against the import, which runs in the
// parent and must keep memory bounded whatever the size of the file.
//
//   import_bench [WORK_FOLDER] [COUNT]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_home.h"
#include "mailfiles/mail_import.h"
#include "message_corpus.h"
#include "mime/pim_msg.h"
#include "mime/text_helpers.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kParseShareTarget = 0.5;
constexpr double kPeakMemoryTargetMb = 100;

struct CorpusFigures {
  double bytes = 0;          // of the raw messages
  double parse_seconds = 0;  // the reader alone over them
  double mbox_bytes = 0;     // the file written
};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double PeakMemoryMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The mboxrd form: any line that starts with ">*From " gets one more ">".
void AppendMboxMessage(const std::string& raw, int number, std::string& out) {
  out += "From sender" + std::to_string(number) + "@example.com Sat Apr 15 07:05:03 2000\r\n";
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\n', start);
    end = end == std::string::npos ? raw.size() : end + 1;
    size_t quotes = raw.find_first_not_of('>', start);
    if (quotes < end && raw.compare(quotes, 5, "From ") == 0) out += '>';
    out.append(raw, start, end - start);
    start = end;
  }
  if (!raw.ends_with("\n")) out += "\r\n";
  out += "\r\n";
}

// In the child: the corpus, its parse time with the reader, and the mbox.
CorpusFigures WriteCorpus(const std::string& mbox_path, int count) {
  CorpusFigures figures;
  std::vector<std::string> corpus = tw::bench::MakeMessageCorpus(count);
  for (const std::string& raw : corpus) figures.bytes += static_cast<double>(raw.size());
  auto start = Clock::now();
  for (const std::string& raw : corpus) {
    tw::TPimMsg message;
    message.RawMail = tw::SplitIntoLines(raw);
    message.ParseRawMail();
  }
  figures.parse_seconds = SecondsSince(start);

  tw::FileHandle file;
  if (!file.Open(mbox_path, tw::FileHandle::Mode::kCreate)) {
    std::fprintf(stderr, "import_bench: cannot create %s\n", mbox_path.c_str());
    std::exit(1);
  }
  std::string chunk;
  for (int i = 0; i < count; ++i) {
    AppendMboxMessage(corpus[static_cast<size_t>(i)], i, chunk);
    if (chunk.size() > (4u << 20) || i + 1 == count) {
      figures.mbox_bytes += static_cast<double>(chunk.size());
      if (!file.Write(chunk.data(), chunk.size())) {
        std::fprintf(stderr, "import_bench: cannot write %s\n", mbox_path.c_str());
        std::exit(1);
      }
      chunk.clear();
    }
  }
  file.Close();
  return figures;
}

CorpusFigures WriteCorpusInChild(const std::string& mbox_path, int count) {
  int channel[2];
  if (pipe(channel) != 0) std::exit(1);
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    CorpusFigures figures = WriteCorpus(mbox_path, count);
    bool sent = write(channel[1], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  CorpusFigures figures;
  bool received = read(channel[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "import_bench: writing the corpus failed\n");
    std::exit(1);
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  std::string work = tw::bench::BenchWorkFolder(argc > 1 ? argv[1] : "", "import_bench");
  int count = argc > 2 ? std::atoi(argv[2]) : 10000;
  if (work.empty()) return 1;
  std::string home = tw::bench::MakeBenchHome(work);
  std::string mbox_path = work + "corpus.mbox";
  tw::RemoveFile(mbox_path);

  CorpusFigures corpus = WriteCorpusInChild(mbox_path, count);
  double memory_before = PeakMemoryMb();

  auto start = Clock::now();
  tw::TransferCounts counts;
  {
    tw::TDataMain data;
    tw::MailImporter importer(data, home + "Attachments/");
    importer.ImportMbox(mbox_path, home + "Mail/Imported.twm");
    counts = importer.Counts();
    data.ReleaseAllMailboxes();
  }
  double import_seconds = SecondsSince(start);
  double peak_mb = PeakMemoryMb();

  double parse_rate = corpus.bytes / 1e6 / corpus.parse_seconds;
  double import_rate = corpus.bytes / 1e6 / import_seconds;
  double share = import_rate / parse_rate;
  std::printf("messages: %d (%.1f MB of messages, mbox file %.1f MB)\n", count, corpus.bytes / 1e6,
              corpus.mbox_bytes / 1e6);
  std::printf("imported %d, skipped %d, failed %d\n", counts.transferred, counts.skipped, counts.failed);
  std::printf("reader alone:  %.2f s, %.1f MB/s\n", corpus.parse_seconds, parse_rate);
  std::printf("import:        %.2f s, %.1f MB/s (parse, convert, store, flush)\n", import_seconds, import_rate);
  std::printf("import / reader: %.0f%% (target >= %.0f%%) %s\n", share * 100, kParseShareTarget * 100,
              share >= kParseShareTarget ? "OK" : "MISSED");
  std::printf("peak memory:   %.1f MB before the import, %.1f MB at the end (target < %.0f MB) %s\n", memory_before,
              peak_mb, kPeakMemoryTargetMb, peak_mb < kPeakMemoryTargetMb ? "OK" : "MISSED");
  std::printf("work folder:   %s (remove it when done)\n", work.c_str());
  bool ok = counts.transferred == count && share >= kParseShareTarget && peak_mb < kPeakMemoryTargetMb;
  return ok ? 0 : 1;
}
