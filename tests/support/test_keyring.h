// The private keyring that tests/peers/with-keyring runs a test program in:
// whether it is there (a test outside it skips, or fails under CI=true, where
// the keyring tests must run), the Qt application object that QtKeychain
// needs, and what secret-tool (the Secret Service's own client) finds in it.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/secret_store.h"

namespace tw::testing {

inline bool KeyringPresent() {
  const char* present = std::getenv("TIDEWING_TEST_KEYRING");
  return present && std::string(present) == "1";
}

// In a test's SetUp (or body): skips without the private keyring, fails under CI=true.
#define TW_REQUIRE_KEYRING()                                                                  \
  do {                                                                                        \
    if (!::tw::testing::KeyringPresent()) {                                                   \
      const char* tw_ci = std::getenv("CI");                                                  \
      if (tw_ci && std::string(tw_ci) == "true")                                              \
        FAIL() << "no private keyring (run through tests/peers/with-keyring; required: CI=true)"; \
      GTEST_SKIP() << "no private keyring: run through tests/peers/with-keyring";             \
    }                                                                                         \
  } while (0)

inline void EnsureCoreApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "tidewing-test";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The secret of the item as secret-tool looks it up by its attributes
// (QtKeychain files the service as "server" and the key as "user");
// nothing when the keyring holds no such item.
inline std::optional<std::string> SecretToolLookup(const SecretName& name) {
  std::string command = "secret-tool lookup server " + ShellQuoted(SecretItemService(name)) + " user " +
                        ShellQuoted(SecretItemKey(name)) + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string output;
  char buffer[256];
  size_t count;
  while ((count = ::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  int status = ::pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

// The keyring daemon held still, so that it takes calls and never answers;
// it runs on when this object goes.
class StoppedKeyring {
 public:
  StoppedKeyring() {
    const char* pid = std::getenv("TIDEWING_TEST_KEYRING_PID");
    pid_ = pid ? std::atoi(pid) : 0;
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
  }
  ~StoppedKeyring() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
  }
  StoppedKeyring(const StoppedKeyring&) = delete;
  StoppedKeyring& operator=(const StoppedKeyring&) = delete;
  bool Stopped() const { return pid_ > 0; }

 private:
  int pid_ = 0;
};

}  // namespace tw::testing
