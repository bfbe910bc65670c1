/*
 * Checks the wording of error texts and when ReportError writes to the log file, which it does
 * only once LogErrors is set.
 */
#include "app/error_report.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

using ErrorReportTest = testing::AppFixture;

TEST_F(ErrorReportTest, WordingDoublesQuotes) {
  // The apostrophe in "can't" is doubled because the text stands between single quotes.
  EXPECT_EQ(ErrorWhile("can't open", "opening the mailbox."), "'can''t open' has occured while opening the mailbox.");
  EXPECT_EQ(UnhandledErrorText("boom"), "The following unhandled exception has happened: 'boom'");
}

TEST_F(ErrorReportTest, LogsOnlyWhenSwitchedOnAndNeverWhenSilent) {
  IniFile options(AppLocations().options_file);
  ReportError("first");
  EXPECT_FALSE(FileExists(AppLocations().errors_log));

  options.WriteBool("Logging", "LogErrors", true);
  ReportError("second\nline two");
  // A silent error reaches neither the recorded list nor the log, although logging is on by now.
  ReportError("silent", true);
  EXPECT_EQ(errors_.errors, (std::vector<std::string>{"first", "second\nline two"}));
  std::string log = testing::ReadTestFile(AppLocations().errors_log);
  // The line feed inside the message becomes CRLF in the log.
  EXPECT_NE(log.find("second\r\nline two\r\n"), std::string::npos);
  EXPECT_EQ(log.find("silent"), std::string::npos);
}

}  // namespace
}  // namespace tw
