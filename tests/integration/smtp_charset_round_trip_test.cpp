// A message with text in several scripts goes out through TPimSMTP to the
// real SMTP server and is read back from its spool twice: by our own reader
// and by Python's email package (policy.default, a strict modern reader).
// Both must give the texts that were written: a writer that declares the
// wrong charset, cuts a character or breaks a header shows up as a difference
// or as one of Python's defects.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "integration/smtp_spool_fixture.h"
#include "mime/addresses.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "transport/pim_smtp.h"

namespace tw {
namespace {

using SmtpCharsetRoundTripTest = SmtpSpoolFixture;

constexpr const char* kPython = "/usr/bin/python3";  // Debian's, installed by scripts/setup

// Prints what Python's reader makes of the message file given as its
// argument, as JSON, with every defect it noticed on the way.
constexpr const char* kPythonReader = R"PY(
import email, email.policy, json, sys
with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
defects = [str(d) for part in message.walk() for d in part.defects]
for name in ("subject", "from", "to"):
    defects += [name + ": " + str(d) for d in message[name].defects]
sender = message["from"].addresses[0]
attachments = list(message.iter_attachments())
# Text lines, each ended: base64 keeps the CR LF of the canonical form, and in
# a multipart body the last line end of quoted-printable text belongs to the
# boundary after it.
text = message.get_body(("plain",)).get_content().replace("\r\n", "\n")
if not text.endswith("\n"):
    text += "\n"
print(json.dumps({
    "subject": str(message["subject"]),
    "from_name": sender.display_name,
    "from_address": sender.addr_spec,
    "to_names": [a.display_name for a in message["to"].addresses],
    "text": text,
    "attachment_names": [a.get_filename() for a in attachments],
    "attachment_hex": [a.get_content().hex() for a in attachments],
    "defects": defects,
}))
)PY";

// Runs the Python reader on `path`; the JSON it printed, or null.
nlohmann::json ReadWithPython(const std::string& path) {
  std::string command = std::string(kPython) + " -c '" + kPythonReader + "' '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return nullptr;
  std::string out;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return nullptr;
  return nlohmann::json::parse(out, nullptr, false);
}

std::string Hex(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0x0F];
  }
  return hex;
}

// Sends a message with `text` as its body and checks what both readers make
// of it; the body must have gone out in `transfer_encoding`.
void ExpectSameTextsAfterSending(SmtpSpoolFixture& fixture, const std::vector<std::string>& text,
                                 const std::string& transfer_encoding) {
  const std::string subject = "Καλημέρα από την Αθήνα: τα πρακτικά της συνάντησης";
  const std::string display_name = "Hélène Dupré-Lefèvre";
  const std::string attachment_name = "naïve résumé.pdf";
  std::string bytes = "%PDF-1.4\n";
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 131) & 0xff);

  std::string folder = MakeTempFile("tw-charset-");
  RemoveFile(folder);
  ASSERT_TRUE(CreateDirectory(folder));
  const std::string attachment_path = folder + "/" + attachment_name;
  ASSERT_TRUE(WriteFileAtomically(attachment_path, bytes));

  TPimSMTP smtp;
  fixture.Open(smtp);
  TPimMsg message = fixture.Message();
  message.From = display_name + " <" + fixture.Address("helene") + ">";  // as a stored record holds it
  message.SendTo = "Zoë Ångström <" + fixture.Address("zoe") + ">";
  message.Subject = subject;
  message.Text = text;
  message.AttachedFiles.Add(attachment_path);
  ASSERT_TRUE(smtp.SendMail(message));
  smtp.Quit();
  RemoveTree(folder);
  EXPECT_TRUE(fixture.errors.empty());

  std::vector<Delivery> deliveries = fixture.Deliveries(1);
  ASSERT_EQ(deliveries.size(), 1u);
  const std::string& content = deliveries[0].content;
  for (unsigned char byte : content) ASSERT_LT(byte, 0x80) << "the message must travel as 7-bit text";
  EXPECT_NE(content.find("Content-Transfer-Encoding: " + transfer_encoding + "\r\n"), std::string::npos);
  std::string expected_text;
  for (const auto& line : text) expected_text += line + "\n";

  // Our reader.
  TPimMsg received;
  received.RawMail = SplitIntoLines(content);
  received.ParseRawMail();
  EXPECT_EQ(received.Subject, subject);
  EXPECT_EQ(DisplayName(received.From, false), display_name);
  std::string received_text;
  for (const auto& line : received.Text) received_text += line + "\n";
  EXPECT_EQ(received_text, expected_text);
  ASSERT_EQ(received.AttachedFiles.Count(), 1);
  EXPECT_EQ(received.AttachedFiles[0].FileName, attachment_name);
  EXPECT_EQ(received.AttachedFiles[0].Data.value_or(""), bytes);

  // Python's reader, on the file the server wrote.
  std::string spooled = MakeTempFile("tw-charset-eml-");
  ASSERT_TRUE(WriteFileAtomically(spooled, content));
  nlohmann::json python = ReadWithPython(spooled);
  RemoveFile(spooled);
  ASSERT_TRUE(python.is_object()) << "python3 could not read the message";
  EXPECT_EQ(python["defects"], nlohmann::json::array());
  EXPECT_EQ(python["subject"], subject);
  EXPECT_EQ(python["from_name"], display_name);
  EXPECT_EQ(python["from_address"], fixture.Address("helene"));
  EXPECT_EQ(python["to_names"], nlohmann::json::array({"Zoë Ångström"}));
  EXPECT_EQ(python["text"], expected_text);
  EXPECT_EQ(python["attachment_names"], nlohmann::json::array({attachment_name}));
  EXPECT_EQ(python["attachment_hex"], nlohmann::json::array({Hex(bytes)}));
}

TEST_F(SmtpCharsetRoundTripTest, MostlyLatinTextGoesAsQuotedPrintable) {
  ExpectSameTextsAfterSending(*this,
                              {"Bonjour à tous,", "", "voici le résumé de la réunion de mardi, avec les chiffres.",
                               ".", ".caché", "Trailing blank ", "À bientôt, Hélène"},
                              "quoted-printable");
}

TEST_F(SmtpCharsetRoundTripTest, GreekAndOtherScriptsGoAsBase64) {
  ExpectSameTextsAfterSending(
      *this, {"Καλημέρα σε όλους,", "", "Ελληνικά, Русский, 日本語 — 😀.", ".", "Με εκτίμηση, Ελένη"}, "base64");
}

}  // namespace
}  // namespace tw
