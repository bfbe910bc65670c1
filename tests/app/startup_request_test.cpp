#include "app/startup_request.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  bool new_message;
  bool check_mail;
  const char* mail_to;
  const char* subject;
  const char* attached_file;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, FillsTheRequest) {
  const CommandLineCase& c = GetParam();
  StartupRequest request;
  ParseCommandLine(c.arguments, request);
  EXPECT_EQ(request.new_message, c.new_message);
  EXPECT_EQ(request.check_mail, c.check_mail);
  EXPECT_EQ(request.mail_to, c.mail_to);
  EXPECT_EQ(request.subject, c.subject);
  EXPECT_EQ(request.attached_file, c.attached_file);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"NoArguments", {}, false, false, "", "", ""},
        CommandLineCase{"CheckMailAnyCase", {"-CHECKMAIL"}, false, true, "", "", ""},
        CommandLineCase{"MailToWithSubjectAndFile",
                        {"-newmail", "mailto:bob@example.com?subject=Hi there", "/tmp/report.pdf"},
                        true, false, "bob@example.com", "Hi there", "/tmp/report.pdf"},
        CommandLineCase{"LastPlainArgumentWins", {"/a/first.txt", "/b/Second.TXT"}, true, false, "", "",
                        "/b/Second.TXT"},
        CommandLineCase{"AttachFileSwitchIsReplacedByItsPath", {"-AttachFile", "/home/u/x.doc"}, true, false,
                        "", "", "/home/u/x.doc"},
        CommandLineCase{"NewMailLastGivesEmptyValue", {"-checkmail", "-NewMail"}, true, true, "", "", ""},
        CommandLineCase{"UpperCasePrefixRemoved", {"-newmail", "MAILTO:ann@x.org"}, true, false, "ann@x.org",
                        "", ""},
        CommandLineCase{"SubjectFieldIsCaseSensitive", {"-newmail", "mailto:ann@x.org?Subject=Hi"}, true, false,
                        "ann@x.org?Subject=Hi", "", ""},
        CommandLineCase{"NothingIsDecoded", {"-newmail", "mailto:a%20b?cc=c?subject=S&body=B"}, true, false,
                        "a%20b?cc=c", "S&body=B", ""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tw
