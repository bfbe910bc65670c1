// What the commands that need a set-up home tell a user whose home has no
// data folders yet: the init command to run, for this very home.
#pragma once

#include <string>

#include "cli/cli_command.h"

namespace tw::cli {

inline std::string InitHint(const CliContext& context) {
  std::string command = context.home_given ? "tidewing-cli --home '" + context.home + "' init" : "tidewing-cli init";
  return "the home has no data folders yet: run \"" + command + "\" to set them up";
}

}  // namespace tw::cli
