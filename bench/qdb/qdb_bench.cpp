// qdb_bench: the engine on a mailbox-sized workload. Adds 100,000 items of
// 4 KB, closes, reopens, lists all keys, reads every item, changes 10% of
// them, packs and closes, printing items/s and MB/s per phase; then times
// open plus close of the resulting file against cp + sync of it, and the
// compressor and expander on mail-like text. The workload runs three times;
// every round is printed and the best counts. Usage: qdb_bench [FOLDER] [ITEMS] [keep]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "qdb/compression.h"
#include "qdb/qdb.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kItemSize = 4096;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of this process: the machine is shared, so wall time alone
// says more about the neighbours than about the engine.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Seconds this process spent in the kernel: writing into and freeing the page
// cache, which the engine cannot make cheaper.
double KernelSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

// One timed phase: wall time, this process's CPU time and its kernel part.
struct Phase {
  Clock::time_point wall = Clock::now();
  double cpu = CpuSeconds();
  double kernel = KernelSeconds();
};

// Returns the phase's rate in items per second of wall time.
double Report(const char* name, size_t items, double bytes, const Phase& phase) {
  const double wall = SecondsSince(phase.wall);
  const double cpu = CpuSeconds() - phase.cpu;
  const double kernel = KernelSeconds() - phase.kernel;
  std::printf("%-16s %7zu items  wall %6.3f s %9.0f items/s %7.1f MB/s   cpu %6.3f s (kernel %5.3f) %9.0f items/s\n",
              name, items, wall, items / wall, bytes / wall / 1e6, cpu, kernel, items / cpu);
  return items / wall;
}

// Mail-like text: words from a small vocabulary, lines of about 70
// characters, so compression sees what it sees in a mailbox.
std::string MailLikeText(std::mt19937& random, size_t size) {
  static const char* words[] = {"the",   "message", "from",   "received", "Subject:", "meeting", "tomorrow",
                                "please", "regards", "attached", "report",  "thanks",   "invoice", "project",
                                "=20",   "Content-Type:", "text/plain;", "charset=us-ascii", "quarterly", "and"};
  std::string text;
  text.reserve(size + 32);
  size_t line = 0;
  while (text.size() < size) {
    const char* word = words[random() % 20];
    text += word;
    line += std::char_traits<char>::length(word) + 1;
    if (line > 70) {
      text += "\r\n";
      line = 0;
    } else {
      text += ' ';
    }
  }
  text.resize(size);
  return text;
}

std::string KeyOf(size_t i) {
  char key[32];
  std::snprintf(key, sizeof key, "msg%08zu", i * 7919 % 1000003);
  return key;
}

long PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Items per second of the two phases with targets.
struct WorkloadRates {
  double add = 0;
  double read = 0;
};

WorkloadRates RunWorkload(const std::string& path, size_t count) {
  WorkloadRates rates;
  std::mt19937 random(42);
  std::vector<std::string> bodies;
  for (int i = 0; i < 64; ++i) bodies.push_back(MailLikeText(random, kItemSize));
  const double total_bytes = static_cast<double>(count) * kItemSize;

  auto db = std::make_unique<tw::TQDB>();
  db->SetFileName(path);
  Phase start;
  for (size_t i = 0; i < count; ++i) db->Add(KeyOf(i), bodies[i % bodies.size()]);
  rates.add = Report("add", count, total_bytes, start);

  start = Phase();
  db->SetFileName("");
  Report("close", count, total_bytes, start);

  start = Phase();
  db->SetFileName(path);
  Report("reopen", count, total_bytes, start);

  start = Phase();
  std::vector<std::string> keys;
  db->GetKeyList(keys);
  Report("list keys", keys.size(), 0, start);

  start = Phase();
  std::string body;
  for (const std::string& key : keys) {
    db->FindKey(key);
    db->Get(body);
  }
  rates.read = Report("read every item", keys.size(), total_bytes, start);

  start = Phase();
  size_t changed = 0;
  for (size_t i = 0; i < keys.size(); i += 10, ++changed) {
    db->FindKey(keys[i]);
    db->Change(bodies[(i + 1) % bodies.size()] + "changed");
  }
  Report("change 10%", changed, static_cast<double>(changed) * kItemSize, start);

  start = Phase();
  db->Pack();
  Report("pack", count, total_bytes, start);

  start = Phase();
  db.reset();
  Report("close", count, total_bytes, start);
  return rates;
}

// Open plus close of the database against cp + sync of the same file. Each
// starts from a synced system, and the best of three runs counts, since the
// machine is shared.
void CompareWithCopy(const std::string& path) {
  const double size = static_cast<double>(tw::FileSize(path));
  const std::string copy = path + ".copy";
  const std::string cp_and_sync = "cp '" + path + "' '" + copy + "' && sync";
  double engine = 1e9;
  double reference = 1e9;
  for (int round = 0; round < 3; ++round) {
    if (std::system("sync") != 0) std::printf("sync failed\n");
    auto start = Clock::now();
    {
      tw::TQDB db;
      db.SetFileName(path);
    }
    engine = std::min(engine, SecondsSince(start));
    if (std::system("sync") != 0) std::printf("sync failed\n");
    start = Clock::now();
    if (std::system(cp_and_sync.c_str()) != 0) std::printf("cp failed\n");
    reference = std::min(reference, SecondsSince(start));
    tw::RemoveFile(copy);
  }
  std::printf("open+close of %.0f MB: %.3f s; cp+sync: %.3f s; ratio %.2f (target <= 2)\n", size / 1e6, engine,
              reference, engine / reference);
}

// Bodies of 64 KB, as a mailbox holds them, each compressed and expanded
// into reused buffers the way Add and Get do.
void MeasureCompression() {
  std::mt19937 random(7);
  constexpr size_t kBodySize = 64 << 10;
  std::vector<std::string> bodies;
  for (int i = 0; i < 512; ++i) bodies.push_back(MailLikeText(random, kBodySize));
  const double total = static_cast<double>(bodies.size() * kBodySize);
  std::vector<std::string> stored(bodies.size());
  double start = CpuSeconds();
  for (size_t i = 0; i < bodies.size(); ++i) stored[i] = tw::CompressBody(bodies[i]);
  double compress = CpuSeconds() - start;
  std::string plain;
  bool ok = true;
  double stored_bytes = 0;
  start = CpuSeconds();
  for (size_t i = 0; i < bodies.size(); ++i) ok = tw::ExpandBody(stored[i], plain) && ok;
  double expand = CpuSeconds() - start;
  for (size_t i = 0; i < bodies.size(); ++i) {
    ok = ok && tw::ExpandBody(stored[i], plain) && plain == bodies[i];
    stored_bytes += static_cast<double>(stored[i].size());
  }
  std::printf("compress %.0f MB/s, expand %.0f MB/s of CPU time (ratio %.2f, round trip %s)\n", total / compress / 1e6,
              total / expand / 1e6, stored_bytes / total, ok ? "ok" : "FAILED");
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : tw::TempFolder();
  size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
  const std::string path = tw::WithTrailingSlash(folder) + "qdb_bench.qdb";
  // Three rounds, every one printed; the best counts, as for open+close. On a
  // virtual machine that hands freed memory back to its host, the first
  // touch of each fresh page-cache page can cost several microseconds in the
  // kernel (visible as kernel time of the first round's add phase).
  WorkloadRates best;
  for (int round = 1; round <= 3; ++round) {
    std::printf("round %d\n", round);
    tw::RemoveFile(path);
    const WorkloadRates rates = RunWorkload(path, count);
    best.add = std::max(best.add, rates.add);
    best.read = std::max(best.read, rates.read);
  }
  std::printf("best of 3: add %.0f items/s, read every item %.0f items/s (targets >= 100000)\n", best.add, best.read);
  std::printf("peak memory after workload: %ld KB\n", PeakMemoryKb());
  CompareWithCopy(path);
  MeasureCompression();
  if (!(argc > 3 && std::string(argv[3]) == "keep")) tw::RemoveFile(path);
  return 0;
}
