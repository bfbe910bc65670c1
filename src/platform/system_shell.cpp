#include "platform/system_shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/file_system.h"

extern char** environ;

namespace tw {
namespace {

bool FindInPath(const std::string& program, std::string& found) {
  if (program.find('/') != std::string::npos) {
    found = program;
    return ::access(program.c_str(), X_OK) == 0;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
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
// /dev/null, and this process does not wait for it.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
  std::string executable;
  if (!FindInPath(program, executable)) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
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
  if (result != 0) return false;
  ReapWhenDone(pid);
  return true;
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

bool LaunchWebBrowser() {
  return SpawnDetached("x-www-browser", {}) || SpawnDetached("sensible-browser", {}) ||
         SpawnDetached(DesktopOpener(), {"about:blank"});
}

bool PlayWaveFile(const std::string& path) {
  if (path.empty() || !FileExists(path)) return false;
  return SpawnDetached("paplay", {path}) || SpawnDetached("aplay", {"-q", path});
}

std::string LocalHostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

}  // namespace tw
