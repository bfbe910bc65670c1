/*
 * Checks that two calls give different names in the temporary folder, without creating the file.
 */
#include "mime/temp_file_name.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace tw {
namespace {

TEST(MakeTempFileNameTest, GivesAFreshPimNameInTheTemporaryFolder) {
  std::string first = MakeTempFileName();
  std::string second = MakeTempFileName();
  // TempFolder ends in a slash, which DirectoryOf leaves off.
  EXPECT_EQ(DirectoryOf(first) + "/", TempFolder());
  EXPECT_EQ(FileNameOf(first).rfind("pim", 0), 0u) << first;
  EXPECT_FALSE(FileExists(first));
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace tw
