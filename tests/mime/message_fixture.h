// Loads a message kept under tests/fixtures/mime/ as the list of lines the
// POP3 client would hand to TPimMsg.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mime/text_helpers.h"
#include "platform/file_system.h"

namespace tw {

inline std::string MimeFixturePath(const std::string& name) {
  const char* root = std::getenv("TIDEWING_TEST_FIXTURES");
  return std::string(root ? root : "tests/fixtures") + "/mime/" + name;
}

inline std::vector<std::string> MimeFixtureLines(const std::string& name) {
  std::string contents;
  EXPECT_TRUE(ReadWholeFile(MimeFixturePath(name), contents)) << name;
  return SplitIntoLines(contents);
}

}  // namespace tw
