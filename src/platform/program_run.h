// Running a helper program to its end and reading what it prints: the
// desktop's own tools (xdg-mime) answer questions this program cannot answer
// by itself. The program and its arguments are an argument vector, never a
// shell line, so no value can become a command.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct ProgramResult {
  bool started = false;  // false: not found or not runnable (see `error`)
  int exit_status = -1;  // the exit code; -1 when it ended by a signal
  std::string output;    // what it wrote to standard output
  std::string error;
};

// Runs `program` (looked up in PATH when it has no "/") with `arguments` and
// waits for it to end. Its standard input is empty, its standard error is
// passed through.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments);

// The full path of the running program file, "" when it cannot be read.
std::string RunningProgramPath();

}  // namespace tw
