/*
 * Runs AppendToLog on real files under the fixture's home: a log that does not exist yet, one that
 * reaches and then passes the size limit, and a path whose folder is missing. The tests read the
 * file back or look at the errors the fixture collected, and count blocks by their rulers of
 * asterisks.
 */
#include "app/log_file.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

using LogFileTest = testing::AppFixture;

// Counts rulers of 35 asterisks. The search resumes 35 characters on, so one ruler is not found
// again from its second asterisk.
size_t CountBlocks(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find(std::string(35, '*')); at != std::string::npos;
       at = text.find(std::string(35, '*'), at + 35))
    ++count;
  return count;
}

TEST_F(LogFileTest, MissingFileGetsOneBlock) {
  std::string path = home_.File("POP3.log");
  ASSERT_TRUE(AppendToLog(path, {"+OK hello", "USER bob"}));
  std::string text = testing::ReadTestFile(path);
  EXPECT_EQ(text.rfind(std::string(35, '*') + "\r\nDATE: ", 0), 0u);
  EXPECT_NE(text.find("\r\n\r\n+OK hello\r\nUSER bob\r\n"), std::string::npos);
  EXPECT_EQ(CountBlocks(text), 1u);
}

TEST_F(LogFileTest, SizeLimitIsCheckedBeforeTheNewBlock) {
  std::string path = home_.File("Errors.log");
  // The two bytes held back are for the line ending, which makes the file exactly kLogSizeLimit
  // bytes. The first append therefore keeps the old text and leaves the file over the limit, and
  // the second one flushes it.
  std::string exactly(kLogSizeLimit - 2, 'x');
  exactly += "\r\n";
  testing::WriteTestFile(path, exactly);
  ASSERT_TRUE(AppendToLog(path, {"one"}));
  std::string kept = testing::ReadTestFile(path);
  EXPECT_EQ(kept.rfind(exactly, 0), 0u) << "a file of exactly the limit is kept";
  EXPECT_GT(kept.size(), static_cast<size_t>(kLogSizeLimit));

  ASSERT_TRUE(AppendToLog(path, {"two"}));
  std::string flushed = testing::ReadTestFile(path);
  EXPECT_NE(flushed.find(" - Log File Size exceeds - flushed\r\n"), std::string::npos);
  EXPECT_EQ(flushed.find("xxxx"), std::string::npos);
  EXPECT_EQ(CountBlocks(flushed), 1u);
  EXPECT_NE(flushed.find("two\r\n"), std::string::npos);
}

TEST_F(LogFileTest, UnwritableLogIsReportedOnce) {
  IniFile(AppLocations().options_file).WriteBool("Logging", "LogErrors", true);
  std::string path = home_.File("no-such-folder/Errors.log");
  EXPECT_FALSE(AppendToLog(path, {"line"}));
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_NE(errors_.errors[0].find(" has occured while appending contents to the logfile: '" + path + "'"),
            std::string::npos);
}

}  // namespace
}  // namespace tw
