// Running the real tidewing-cli of the build on a home folder, with a given
// standard input, and collecting its exit code and both outputs, for the
// tests of its commands.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace tw::testing {

struct CliRun {
  int exit_code;
  std::string out, err;
};

// Runs `tool --home home arguments` with `input` on standard input; the
// scratch files go to `folder`.
inline CliRun RunCli(const std::string& tool, const std::string& home, const TempFolder& folder,
                     const std::string& arguments, const std::string& input = "") {
  WriteTestFile(folder.File("stdin"), input);
  std::string command = tool + " --home " + home + " " + arguments + " <" + folder.File("stdin") + " >" +
                        folder.File("stdout") + " 2>" + folder.File("stderr");
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadTestFile(folder.File("stdout")),
          ReadTestFile(folder.File("stderr"))};
}

}  // namespace tw::testing
