// tidewing-cli parse and write, run as the program itself.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "message_fixture.h"
#include "platform/file_system.h"

namespace tw {
namespace {

// exit_code stays -1 when the program can't be started, and is -1 too when it ends without exiting
// normally, as on a signal. No real exit status is negative, so the two can't be confused.
struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs tidewing-cli with arguments that are our own fixture and temporary
// paths (no quote characters in them).
RunResult RunCli(const std::string& arguments) {
  std::string err_path = MakeTempFile("mime_cli_err");
  // popen passes on standard output alone, so errors go to a file of their own. Kept apart, they
  // can't spoil the JSON that tests parse from `out`.
  std::string command = std::string("'") + TIDEWING_CLI + "' " + arguments + " 2>'" + err_path + "'";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
  // pclose waits for the program to end; before that, the error file might not be complete.
  int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ReadWholeFile(err_path, result.err);
  RemoveFile(err_path);
  return result;
}

// The quotes make the shell take a path with spaces as one argument.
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
  // Size and digest describe the decoded file, so a single wrong byte in the base64 decoding would
  // show.
  EXPECT_EQ(pdf["size"], 314);
  EXPECT_EQ(pdf["sha256"], "e7dbb86d8c563330a68c845779a6b9704706e65ac892fc3d9aceed811f816a1a");
}

TEST(MimeCommandTest, BadInputGivesOneLineAndFailure) {
  RunResult bad = RunCli("parse " + Quoted(MimeFixturePath("bad_uuencode.eml")));
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("Oops..."), std::string::npos);
  // One newline means one line of output: the message and nothing after it.
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1);

  RunResult missing = RunCli("parse /nonexistent/message.eml");
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_NE(missing.err.find("/nonexistent/message.eml"), std::string::npos);

  // An incomplete command line exits with 2, apart from the 1 of a message that can't be parsed.
  EXPECT_EQ(RunCli("write --to b@example.org").exit_code, 2);
}

TEST(MimeCommandTest, WrittenMessageParsesBack) {
  std::string body = MakeTempFile("mime_cli_body");
  ASSERT_TRUE(WriteFileAtomically(body, "Hello\r\n.starts with a dot\r\n"));
  std::string written = MakeTempFile("mime_cli_message");
  // RunCli hands the whole string to a shell, so the redirection at its end works and the message
  // lands in the file instead of `write.out`.
  RunResult write = RunCli("write --from ann@example.com --to bob@example.org --subject Hi --body " + Quoted(body) +
                           " --attach " + Quoted(MimeFixturePath("report.pdf")) + " >" + Quoted(written));
  ASSERT_EQ(write.exit_code, 0) << write.err;

  RunResult parse = RunCli("parse " + Quoted(written));
  ASSERT_EQ(parse.exit_code, 0) << parse.err;
  nlohmann::json parsed = nlohmann::json::parse(parse.out);
  EXPECT_EQ(parsed["From"], "ann@example.com");
  EXPECT_EQ(parsed["Text"], nlohmann::json::array({"Hello", "..starts with a dot"}));  // dot-stuffed on the wire
  ASSERT_EQ(parsed["Attachments"].size(), 1u);
  // The same digest as in the first test: the file has come through encoding and decoding
  // unchanged.
  EXPECT_EQ(parsed["Attachments"][0]["sha256"], "e7dbb86d8c563330a68c845779a6b9704706e65ac892fc3d9aceed811f816a1a");
  RemoveFile(body);
  RemoveFile(written);
}

}  // namespace
}  // namespace tw
