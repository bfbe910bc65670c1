// The reader over message files on disk, for comparing with another parser
// on the very same files (see gmime_compare.sh):
//   mime_files_bench write DIR COUNT   writes the benchmark corpus, one file per message
//   mime_files_bench parse DIR ROUNDS  reads every file of DIR into memory, then times
//                                      ROUNDS passes of parsing them all
// A parse goes from the file's bytes to the message with every text part in
// UTF-8 and every attachment decoded, as the get-mail task needs it. Prints
// one line: files, megabytes, then seconds and MB/s by the clock and by the
// process's CPU time (the steadier figure on a shared machine).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "message_corpus.h"
#include "mime/pim_msg.h"
#include "mime/raw_mail.h"
#include "platform/file_system.h"

namespace {

int WriteCorpus(const std::string& folder, int count) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> corpus = tw::bench::MakeMessageCorpus(count);
  for (size_t i = 0; i < corpus.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05zu.eml", i);
    std::ofstream out(folder + name, std::ios::binary);
    if (!out.write(corpus[i].data(), static_cast<std::streamsize>(corpus[i].size()))) {
      std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}

int ParseFiles(const std::string& folder, int rounds) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".eml") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> files(paths.size());
  size_t bytes = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!tw::ReadWholeFile(paths[i], files[i])) {
      std::fprintf(stderr, "cannot read %s\n", paths[i].c_str());
      return 1;
    }
    bytes += files[i].size();
  }
  size_t checksum = 0;
  auto start = std::chrono::steady_clock::now();
  std::clock_t cpu_start = std::clock();
  for (int round = 0; round < rounds; ++round) {
    for (const auto& raw : files) {
      tw::TPimMsg message;
      message.RawMail = tw::SplitWithinLineBudget(raw);
      message.ParseRawMail();
      checksum += message.Text.size() + message.Subject.size() + static_cast<size_t>(message.AttachedFiles.Count());
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  double megabytes = static_cast<double>(bytes) * rounds / 1e6;
  std::printf("tidewing: %zu files, %.1f MB, %.3f s, %.1f MB/s, cpu %.3f s, %.1f MB/s (checksum %zu)\n", files.size(),
              megabytes, seconds, megabytes / seconds, cpu_seconds, megabytes / cpu_seconds, checksum);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "write") return WriteCorpus(argv[2], std::atoi(argv[3]));
  if (argc == 4 && std::string(argv[1]) == "parse") return ParseFiles(argv[2], std::max(1, std::atoi(argv[3])));
  std::fprintf(stderr, "usage: mime_files_bench write DIR COUNT | parse DIR ROUNDS\n");
  return 2;
}
