// How the tool writes a stored date: "YYYY-MM-DD hh:mm:ss" in local time,
// the same in every locale so that scripts can read it. Inline, so that the
// tests that build a command file on its own need nothing more.
#pragma once

#include <cstdio>
#include <string>

#include "platform/clock.h"

namespace tw::cli {

inline std::string DateText(double ole_date) {
  LocalDateTime local = LocalFromOleDate(ole_date);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day, local.hour,
                local.minute, local.second);
  return text;
}

}  // namespace tw::cli
