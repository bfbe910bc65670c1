/*
 * Table tests for the two parsers that fill a StartupRequest. ParseCommandLine sorts arguments
 * into switches, a mail link and a file to attach; ParseMailTo takes a link apart into addresses,
 * subject and body. Each row holds the input and the expected fields, and its name becomes part of
 * the test's name.
 */
#include "app/startup_request.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// One command line, without the program's own name, and the fields it should produce. Fields that
// the arguments do not mention are expected to stay false or empty.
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

// Switches match in any case, but paths keep theirs, as /b/Second.TXT shows. A file alone is
// enough to ask for a new message. Row names may hold only letters, digits and underscores and
// must be unique, since GoogleTest builds test names from them.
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
        // The launcher's "%u" with no link: no blank message window.
        CommandLineCase{"NewMailLastAsksForNoMessage", {"-checkmail", "-NewMail"}, false, true, "", "", ""},
        CommandLineCase{"NewMailEmptyAsksForNoMessage", {"-NewMail", ""}, false, false, "", "", ""},
        CommandLineCase{"NewMailEmptyThenFile", {"-NewMail", "", "/tmp/a.txt"}, true, false, "", "", "/tmp/a.txt"},
        CommandLineCase{"UpperCasePrefixRemoved", {"-newmail", "MAILTO:ann@x.org"}, true, false, "ann@x.org",
                        "", ""},
        CommandLineCase{"LinkThenCheckMail", {"-newmail", "mailto:ann@x.org?Subject=Hi%21", "-checkmail"}, true,
                        true, "ann@x.org", "Hi!", ""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

struct MailToCase {
  const char* name;
  const char* link;
  const char* mail_to;
  const char* cc;
  const char* bcc;
  const char* subject;
  const char* body;
};

class MailToTest : public ::testing::TestWithParam<MailToCase> {};

TEST_P(MailToTest, TakesTheLinkApart) {
  const MailToCase& c = GetParam();
  StartupRequest request;
  // A subject set beforehand shows whether the link replaced it: rows that expect "kept" have no
  // subject with a value in their link.
  request.subject = "kept";
  ParseMailTo(c.link, request);
  // Holds even for the empty link; it is ParseCommandLine that asks for no message when the link
  // is empty.
  EXPECT_TRUE(request.new_message);
  EXPECT_EQ(request.mail_to, c.mail_to);
  EXPECT_EQ(request.cc, c.cc);
  EXPECT_EQ(request.bcc, c.bcc);
  EXPECT_EQ(request.subject, c.subject);
  EXPECT_EQ(request.body, c.body);
}

// Fields are split at the separators before percent decoding, so a%26b%3Dc%3F stays one value and
// becomes a&b=c?. Further addresses are joined with a comma and a blank. In addresses and subjects
// a decoded CR and LF each turn into a blank, which explains the two blanks before Bcc, while the
// body keeps its line breaks. An incomplete escape such as %4 stays as typed. In the Utf8Decoded
// row the expected literal is split before the final e, which would otherwise be read as another
// hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, MailToTest,
    ::testing::Values(
        MailToCase{"SubjectAsTyped", "mailto:somebody?subject=Hi there", "somebody", "", "", "Hi there", ""},
        MailToCase{"PrefixInCapitals", "MAILTO:somebody", "somebody", "", "", "kept", ""},
        MailToCase{"PrefixMixedCase", "MailTo:a@b.c", "a@b.c", "", "", "kept", ""},
        MailToCase{"NoPrefix", "a@b.c?subject=x", "a@b.c", "", "", "x", ""},
        MailToCase{"FieldNamesInAnyCase", "mailto:somebody?Subject=Hi&CC=c@d.e&bCc=f@g.h", "somebody", "c@d.e",
                   "f@g.h", "Hi", ""},
        MailToCase{"PercentDecoded", "mailto:a@b.c?subject=Hello%20World", "a@b.c", "", "", "Hello World", ""},
        MailToCase{"PlusIsNotASpace", "mailto:a+tag@b.c?subject=1+1", "a+tag@b.c", "", "", "1+1", ""},
        MailToCase{"Utf8Decoded", "mailto:a@b.c?subject=Gr%C3%BC%C3%9Fe", "a@b.c", "", "", "Gr\xC3\xBC\xC3\x9F" "e", ""},
        MailToCase{"BrokenEscapesStay", "mailto:a@b.c?subject=100%&body=%zz%4", "a@b.c", "", "", "100%", "%zz%4"},
        MailToCase{"SeveralAddresses", "mailto:a@b.c,d@e.f?to=g@h.i&to=j@k.l", "a@b.c,d@e.f, g@h.i, j@k.l", "", "",
                   "kept", ""},
        MailToCase{"OnlyToFields", "mailto:?to=a@b.c&cc=c@d.e&cc=f@g.h", "a@b.c", "c@d.e, f@g.h", "", "kept", ""},
        MailToCase{"EncodedSeparatorsStayInTheValue", "mailto:a@b.c?subject=a%26b%3Dc%3F", "a@b.c", "", "",
                   "a&b=c?", ""},
        MailToCase{"BodyKeepsItsLines", "mailto:a@b.c?body=line%201%0D%0Aline%202&subject=S", "a@b.c", "", "", "S",
                   "line 1\r\nline 2"},
        MailToCase{"NoHeaderLinesSmuggledIn", "mailto:a@b.c%0D%0ABcc:x@y.z?subject=Hi%0D%0ABcc:%20x@y.z",
                   "a@b.c  Bcc:x@y.z", "", "", "Hi  Bcc: x@y.z", ""},
        MailToCase{"UnknownFieldsAndFieldsWithoutValueIgnored",
                   "mailto:a@b.c?in-reply-to=%3Cx@y%3E&subject&keywords=k", "a@b.c", "", "", "kept", ""},
        MailToCase{"EmptyValue", "", "", "", "", "kept", ""}),
    [](const ::testing::TestParamInfo<MailToCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tw
