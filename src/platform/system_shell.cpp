/*
 * Starts programs with posix_spawn and takes care that each child is waited for. The calls that
 * report only whether a program started go through SpawnDetached, which leaves the child to a
 * waiting thread. The calls ending in Then create a StartWatch that PollStart checks from the
 * event loop, so their answer arrives only while that loop runs. The name of the desktop opener is
 * one static string shared by both kinds.
 */
#include "platform/system_shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/event_loop.h"
#include "platform/file_system.h"

extern char** environ;

namespace tw {
namespace {

// A name with a slash is taken as a path and not searched for. Otherwise the first executable
// match wins, so the order of PATH decides.
bool FindInPath(const std::string& program, std::string& found) {
  if (program.find('/') != std::string::npos) {
    found = program;
    return ::access(program.c_str(), X_OK) == 0;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // Each round cuts one entry: "/usr/bin:/bin" gives 0 to 8, then 9 to 13, and start becomes 14,
  // past the size of 13.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) {
      found = candidate;
      return true;
    }
    start = end + 1;
  }
  return false;
}

std::string& DesktopOpener() {
  static std::string program = "xdg-open";
  return program;
}

// Collects the exit status of exactly this child once it ends, so that it
// never lingers as a zombie. Waiting for any child instead would take the
// status that other code (a QProcess, a test) is waiting for.
void ReapWhenDone(pid_t pid) {
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// The program runs in a session of its own with its standard streams on
// /dev/null. -1 when it cannot start; otherwise its caller reaps it.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments) {
  std::string executable;
  if (program.empty() || !FindInPath(program, executable)) return -1;
  std::vector<char*> argv;
  // The program sees the name as it was asked for, while the file found in PATH is what runs. The
  // pointers borrow the caller's strings, which outlive the spawn call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int result = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return result == 0 ? pid : -1;
}

// This process does not wait for the program.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
  pid_t pid = Spawn(program, arguments);
  if (pid < 0) return false;
  ReapWhenDone(pid);
  return true;
}

constexpr int kPollMs = 50;

struct StartWatch {
  pid_t pid;
  std::chrono::steady_clock::time_point deadline;
  StartOutcome outcome;
};

// Each call either tells the outcome and stops or books the next check, so the outcome is told
// once. WNOHANG keeps the check from blocking the event loop.
void PollStart(const std::shared_ptr<StartWatch>& watch) {
  int status = 0;
  pid_t ended = ::waitpid(watch->pid, &status, WNOHANG);
  if (ended == watch->pid) {
    // Exit status 0 counts as success; status 3 or an end by a signal does not.
    watch->outcome(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  } else if (ended < 0 && errno != EINTR) {
    watch->outcome(true);  // reaped elsewhere: nothing says it failed
  } else if (std::chrono::steady_clock::now() >= watch->deadline) {
    // The polling stops here while the program still runs, so a thread takes over the wait for its
    // end.
    ReapWhenDone(watch->pid);
    watch->outcome(true);
  } else {
    // The callback holds the shared pointer, which keeps the watch alive between checks.
    CurrentEventLoop().SingleShot(kPollMs, [watch] { PollStart(watch); });
  }
}

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  return !program.empty() && SpawnDetached(program, arguments);
}

bool OpenWithDesktop(const std::string& target) {
  return !target.empty() && SpawnDetached(DesktopOpener(), {target});
}

std::string SetDesktopOpener(const std::string& program) {
  std::string previous = DesktopOpener();
  DesktopOpener() = program;
  return previous;
}

void StartProgramThen(const std::string& program, const std::vector<std::string>& arguments, StartOutcome outcome,
                      int patience_ms) {
  pid_t pid = Spawn(program, arguments);
  // This failure is told before the function returns, so the caller must be ready for its callback
  // already during the call.
  if (pid < 0) {
    outcome(false);
    return;
  }
  auto watch = std::make_shared<StartWatch>(
      StartWatch{pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms), std::move(outcome)});
  CurrentEventLoop().SingleShot(kPollMs, [watch] { PollStart(watch); });
}

void OpenWithDesktopThen(const std::string& target, StartOutcome outcome, int patience_ms) {
  if (target.empty()) {
    outcome(false);
    return;
  }
  StartProgramThen(DesktopOpener(), {target}, std::move(outcome), patience_ms);
}

void LaunchWebBrowserThen(StartOutcome outcome, int patience_ms) {
  std::string found;
  for (const char* browser : {"x-www-browser", "sensible-browser"}) {
    // Only the presence of the browser is tested before choosing it. If it then fails, the outcome
    // is false and the next name is not tried.
    if (FindInPath(browser, found)) return StartProgramThen(browser, {}, std::move(outcome), patience_ms);
  }
  StartProgramThen(DesktopOpener(), {"about:blank"}, std::move(outcome), patience_ms);
}

bool PlayWaveFile(const std::string& path) {
  if (path.empty() || !FileExists(path)) return false;
  // The second player gets its turn only when the first cannot start, not when it starts and then
  // fails to play.
  return SpawnDetached("paplay", {path}) || SpawnDetached("aplay", {"-q", path});
}

std::string LocalHostName() {
  // The zeroed array and the size less one keep a final null byte even when a long name is cut
  // short.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

}  // namespace tw
