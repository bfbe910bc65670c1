// tidewing-cli parse and write, run as the program itself.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "mime/message_fixture.h"
#include "platform/file_system.h"

namespace tw {
namespace {

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs tidewing-cli with arguments that are our own fixture and temporary
// paths (no quote characters in them).
RunResult RunCli(const std::string& arguments) {
  std::string err_path = MakeTempFile("mime_cli_err");
  std::string command = std::string("'") + TIDEWING_CLI + "' " + arguments + " 2>'" + err_path + "'";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
  int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ReadWholeFile(err_path, result.err);
  RemoveFile(err_path);
  return result;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(MimeCommandTest, ParsePrintsFieldsTextAndAttachmentDigests) {
  RunResult run = RunCli("--json parse " + Quoted(MimeFixturePath("mixed_with_pdf.eml")));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  nlohmann::json parsed = nlohmann::json::parse(run.out);
  EXPECT_EQ(parsed["Subject"], "The report");
  EXPECT_EQ(parsed["Text"], nlohmann::json::array({"Here is the report.", "Regards"}));
  ASSERT_EQ(parsed["Attachments"].size(), 1u);
  const auto& pdf = parsed["Attachments"][0];
  EXPECT_EQ(pdf["name"], "report.pdf");
  EXPECT_EQ(pdf["content_type"], "application/pdf");
  EXPECT_EQ(pdf["size"], 314);
  EXPECT_EQ(pdf["sha256"], "e7dbb86d8c563330a68c845779a6b9704706e65ac892fc3d9aceed811f816a1a");
}

nlohmann::json ParsedFixture(const std::string& name) {
  RunResult run = RunCli("--json parse " + Quoted(MimeFixturePath(name)));
  EXPECT_EQ(run.exit_code, 0) << name << ": " << run.err;
  return run.exit_code == 0 ? nlohmann::json::parse(run.out) : nlohmann::json::object();
}

// Messages in many charsets (tests/fixtures/mime/charsets/README.md says
// what each holds): the subject and the text come out as UTF-8.
TEST(MimeCommandTest, ParseGivesUtf8TextAndSubjectInEveryCharset) {
  struct Case {
    std::string fixture;
    std::string subject;
    nlohmann::json text;
  };
  using Text = nlohmann::json;
  for (const auto& c : std::vector<Case>{
           {"iso-8859-1.eml", "café", Text{"Café crème à la française"}},
           {"iso-8859-15.eml", "Prix", Text{"€ 5, œuvre"}},
           {"windows-1252-quotes.eml", "Quotes", Text{"“Smart” quotes – and more…"}},
           {"koi8-r.eml", "Привет", Text{"Привет, мир"}},
           {"iso-2022-jp.eml", "日本語", Text{"日本語のメール", "です"}},
           {"iso-2022-kr.eml", "안녕하세요", Text{"안녕하세요, 세계", "한국어 메일입니다"}},
           {"hz-gb-2312.eml", "中文", Text{"你好，世界", "第二行 ~ 完"}},
           {"gb2312.eml", "中文", Text{"中文邮件"}},
           {"shift_jis.eml", "挨拶", Text{"こんにちは"}},
           {"utf-8-labelled.eml", "Grüße", Text{"Grüße — ✓"}},
           {"utf-8-unlabelled.eml", "Grüße", Text{"Grüße ohne Etikett"}},
           // Labelled Latin-1 but written in UTF-8: valid UTF-8 is kept.
           {"wrong-label-utf-8-says-latin1.eml", "Wrong label", Text{"naïve café"}},
           // Labelled UTF-8 but written in Latin-1: the label is believed.
           {"wrong-label-latin1-says-utf-8.eml", "Wrong label", Text{"na\uFFFDve caf\uFFFD"}},
           // An unknown label: each line kept when UTF-8, else read as Windows-1252.
           {"unknown-label.eml", "Unknown", Text{"Café 1", "Café 2"}},
       }) {
    nlohmann::json parsed = ParsedFixture("charsets/" + c.fixture);
    EXPECT_EQ(parsed["Subject"], c.subject) << c.fixture;
    EXPECT_EQ(parsed["Text"], c.text) << c.fixture;
  }
}

// Where a charset cannot read a body in full, its bytes come out beside the
// text, as an attachment the user can open with something that reads them.
TEST(MimeCommandTest, ParseKeepsTheBytesOfTextItCannotRead) {
  struct Case {
    std::string fixture;
    std::string name;
    size_t size;
  };
  for (const auto& c : std::vector<Case>{
           {"wrong-label-latin1-says-utf-8.eml", "Undecoded text (utf-8).txt", std::string("na\xEFve caf\xE9").size()},
           {"unknown-label.eml", "Undecoded text (x-klingon).txt", std::string("Caf\xE9 1\nCaf\xC3\xA9 2").size()},
       }) {
    nlohmann::json parsed = ParsedFixture("charsets/" + c.fixture);
    ASSERT_EQ(parsed["Attachments"].size(), 1u) << c.fixture;
    EXPECT_EQ(parsed["Attachments"][0]["name"], c.name);
    EXPECT_EQ(parsed["Attachments"][0]["size"], c.size);
  }
  EXPECT_EQ(ParsedFixture("charsets/iso-2022-kr.eml")["Attachments"].size(), 0u);
}

TEST(MimeCommandTest, ParseDecodesEncodedWordsInEveryForm) {
  nlohmann::json parsed = ParsedFixture("charsets/encoded-words.eml");
  // B and Q, upper and lower case, a character split across two words,
  // adjacent words joined, a charset per word; an unknown encoding is kept.
  EXPECT_EQ(parsed["Subject"], "Héllowörld€При plain =?x?X?kept?=");
  EXPECT_EQ(parsed["From"], "José Pérez <jose@example.com>");
  EXPECT_EQ(parsed["Addresses"]["SendTo"],
            nlohmann::json::parse(R"([{"name": "Müller, Anna", "address": "anna@example.org"},
                                      {"name": "", "address": "bob@example.org"}])"));
  EXPECT_EQ(parsed["Addresses"]["CC"],
            nlohmann::json::parse(R"([{"name": "Élise", "address": "elise@example.org"}])"));
}

TEST(MimeCommandTest, ParseNamesAttachmentsFromRfc2231AndEncodedWords) {
  nlohmann::json parsed = ParsedFixture("charsets/rfc2231-names.eml");
  EXPECT_EQ(parsed["Text"], nlohmann::json::array({"see attached"}));
  std::vector<std::string> names;
  for (const auto& attachment : parsed["Attachments"]) names.push_back(attachment["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"naïve résumé.pdf", "été long name part.bin", "résumé.txt", "Файл.bin"}));
  // A text attachment sent as text is saved with LF line ends.
  EXPECT_EQ(parsed["Attachments"][2]["size"], std::string("line one\nline two").size());
}

TEST(MimeCommandTest, ParseReadsHeadersWhole) {
  // Unfolding keeps the blank at the fold.
  EXPECT_EQ(ParsedFixture("charsets/folded-subject.eml")["Subject"], "Re: quarterly figures for the northern region");
  nlohmann::json parsed = ParsedFixture("charsets/semicolon-subject.eml");
  EXPECT_EQ(parsed["Subject"], "Meeting; agenda attached");
  // A comma inside a quoted display name does not split the list.
  EXPECT_EQ(parsed["Addresses"]["SendTo"],
            nlohmann::json::parse(R"([{"name": "Doe, John", "address": "john@example.org"},
                                      {"name": "", "address": "ann@example.org"}])"));
}

TEST(MimeCommandTest, BadInputGivesOneLineAndFailure) {
  RunResult bad = RunCli("parse " + Quoted(MimeFixturePath("bad_uuencode.eml")));
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("Oops..."), std::string::npos);
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1);

  RunResult missing = RunCli("parse /nonexistent/message.eml");
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_NE(missing.err.find("/nonexistent/message.eml"), std::string::npos);

  EXPECT_EQ(RunCli("write --to b@example.org").exit_code, 2);
}

TEST(MimeCommandTest, WrittenMessageParsesBack) {
  std::string body = MakeTempFile("mime_cli_body");
  ASSERT_TRUE(WriteFileAtomically(body, "Hello\r\n.starts with a dot\r\n"));
  std::string written = MakeTempFile("mime_cli_message");
  RunResult write = RunCli("write --from ann@example.com --to bob@example.org --subject Hi --body " + Quoted(body) +
                           " --attach " + Quoted(MimeFixturePath("report.pdf")) + " >" + Quoted(written));
  ASSERT_EQ(write.exit_code, 0) << write.err;

  RunResult parse = RunCli("parse " + Quoted(written));
  ASSERT_EQ(parse.exit_code, 0) << parse.err;
  nlohmann::json parsed = nlohmann::json::parse(parse.out);
  EXPECT_EQ(parsed["From"], "ann@example.com");
  EXPECT_EQ(parsed["Text"], nlohmann::json::array({"Hello", "..starts with a dot"}));  // dot-stuffed on the wire
  ASSERT_EQ(parsed["Attachments"].size(), 1u);
  EXPECT_EQ(parsed["Attachments"][0]["sha256"], "e7dbb86d8c563330a68c845779a6b9704706e65ac892fc3d9aceed811f816a1a");
  RemoveFile(body);
  RemoveFile(written);
}

}  // namespace
}  // namespace tw
