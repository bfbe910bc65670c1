/*
 * Checks the system information block that can be put into a message: its layout from given facts,
 * the wording of the uptime, and the parsing of the system files. Only the last test asks the
 * running machine, through ReadSystemFacts.
 */
#include "compose/system_information.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(SystemInformationTest, BlockLayout) {
  // Facts and folders are passed in as plain values, so the expected text is the same on any
  // machine.
  SystemFacts facts;
  facts.os_name = "Debian GNU/Linux 12 (bookworm)";
  facts.kernel_name = "Linux";
  facts.kernel_release = "6.1.0-18-amd64";
  facts.kernel_version = "#1 SMP Debian";
  facts.machine = "x86_64";
  facts.processors = 4;
  facts.uptime_seconds = 4500000;  // 1,250 hours
  ProgramFolders folders{"/opt/tw", "/home/a/Mail/", "/home/a/Contacts/", "/home/a/Sig/", "/home/a/Att/"};
  EXPECT_EQ(SystemInformationBlock(facts, folders),
            "\r\nOperating system: Debian GNU/Linux 12 (bookworm)\r\n"
            "Kernel:      Linux 6.1.0-18-amd64\r\n"
            "\r\nTidewing folder locations:\r\n"
            "App folder:\t/opt/tw\r\n"
            "Mail:      \t/home/a/Mail/\r\n"
            "Contacts:\t/home/a/Contacts/\r\n"
            "Signatures:\t/home/a/Sig/\r\n"
            "Attachments:\t/home/a/Att/\r\n"
            "\r\nNumber of processors: 4\r\n"
            "Platform: Linux\r\n"
            "Platform version: 6.1.0-18-amd64 (x86_64)\r\n"
            "Additional info: #1 SMP Debian\r\n"
            "Computer uptime: 1,250.00 hours.\r\n");
}

TEST(SystemInformationTest, UptimeHours) {
  EXPECT_EQ(UptimeHoursText(0), "0.00 hours.");
  // 5418 seconds are 1.505 hours, expected to round up. The nearest double lies just below 1.505,
  // so formatting it directly with two decimals would give 1.50.
  EXPECT_EQ(UptimeHoursText(5418), "1.51 hours.");
  EXPECT_EQ(UptimeHoursText(3600.0 * 1234567.5), "1,234,567.50 hours.");
}

TEST(SystemInformationTest, ReadingTheSystemFiles) {
  // The line NAME= must not be mistaken for PRETTY_NAME=, and the quotes around the value are
  // dropped.
  EXPECT_EQ(PrettyNameFromOsRelease("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(PrettyNameFromOsRelease("PRETTY_NAME=Plain\n"), "Plain");
  EXPECT_EQ(PrettyNameFromOsRelease("NAME=x\n"), "");
  // The first of the two numbers is the uptime. Text that does not start with a number gives 0.
  EXPECT_DOUBLE_EQ(UptimeFromProcText("350735.47 234388.90\n"), 350735.47);
  EXPECT_DOUBLE_EQ(UptimeFromProcText("garbage"), 0);
  // Checks only what holds on any Linux machine, as the other facts vary.
  SystemFacts here = ReadSystemFacts();
  EXPECT_EQ(here.kernel_name, "Linux");
  EXPECT_GT(here.processors, 0);
}

}  // namespace
}  // namespace tw
