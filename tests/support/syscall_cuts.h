// Killing a program at a chosen sync or rename, for crash tests: strace's
// fault injection sends SIGKILL as the process enters the Nth call of one
// kind, so a test can place a kill at every fsync, fdatasync and rename a
// run makes. LeakSanitizer cannot work under ptrace; it is switched off for
// the traced child.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace tw::testing {

inline constexpr const char* kCutCalls = "fsync,fdatasync,rename,renameat,renameat2";

// One cut point: the `when`th call of `call`.
struct CutPoint {
  std::string call;
  int when = 0;
  std::string Text() const { return call + " #" + std::to_string(when); }
};

inline bool StraceAvailable() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// `command` under strace: killed at `cut` when given, and writing the calls
// it made to `trace` when that is not empty.
inline std::vector<std::string> Traced(const std::vector<std::string>& command, const std::optional<CutPoint>& cut,
                                       const std::string& trace = "") {
  std::vector<std::string> traced = {"strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0",
                                     "-o", trace.empty() ? "/dev/null" : trace,
                                     "-e", std::string("trace=") + kCutCalls};
  if (cut) traced.insert(traced.end(), {"-e", "inject=" + cut->call + ":signal=KILL:when=" + std::to_string(cut->when)});
  traced.push_back("--");
  traced.insert(traced.end(), command.begin(), command.end());
  return traced;
}

// Every cut point of a trace that Traced wrote: each call, numbered.
inline std::vector<CutPoint> CutPointsOf(const std::string& trace) {
  std::map<std::string, int> counts;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string pid, call;
    words >> pid >> call;
    call = call.substr(0, call.find('('));
    if (!call.empty() && call.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos)
      ++counts[call];
  }
  std::vector<CutPoint> points;
  for (const auto& [call, count] : counts)
    for (int when = 1; when <= count; ++when) points.push_back({call, when});
  return points;
}

}  // namespace tw::testing
