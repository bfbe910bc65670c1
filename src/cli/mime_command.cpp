// tidewing-cli parse and write: the message reader and writer without a
// server. "parse" prints, as JSON, what the reader makes of a message file
// (every text in UTF-8, each address field also split into its entries);
// "write" prints the lines the writer would send for a message built from
// options (as JSON with --json).
#include <openssl/evp.h>

#include <cstdio>
#include <ostream>

#include "cli/cli_command.h"
#include "mime/addresses.h"
#include "mime/internet_date.h"
#include "mime/message_writer.h"
#include "mime/mime_error.h"
#include "mime/pim_msg.h"
#include "mime/raw_mail.h"
#include "mime/text_helpers.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/system_shell.h"

namespace tw::cli {
namespace {

// Throws instead of returning an empty text, so an empty file and an unreadable one stay distinct.
std::string ReadInputFile(const std::string& path) {
  std::string contents;
  if (!ReadWholeFile(path, contents)) throw CliError{"cannot read " + path + ": " + LastSystemError(), 1};
  return contents;
}

// Returns lower-case hex, two digits a byte, so the 32 bytes of a SHA-256 give 64 characters.
std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  // Two digits and the closing zero byte that snprintf writes.
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    // The width of 2 keeps leading zeros: byte 10 becomes "0a", not "a".
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// Points into the message it was made from, so it must not outlive that message.
struct Field {
  const char* name;
  const std::string* value;
};

// The names become the keys of the printed JSON, so changing one changes what scripts read.
std::vector<Field> ParsedFields(const TPimMsg& message) {
  return {{"From", &message.From},           {"Sender", &message.Sender},
          {"ReplyTo", &message.ReplyTo},     {"SendTo", &message.SendTo},
          {"CC", &message.CC},               {"Subject", &message.Subject},
          {"Date", &message.Date},           {"MessageID", &message.MessageID},
          {"InReplyTo", &message.InReplyTo}, {"ReturnPath", &message.ReturnPath},
          {"ContentType", &message.ContentType}, {"TransferEncoding", &message.TransferEncoding}};
}

// Each entry of an address field as its display name and address; the name
// is empty when the entry is a bare address.
nlohmann::json AddressEntries(const std::string& list) {
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& entry : SplitAddressList(list)) {
    std::string address = BareAddress(entry, false);
    std::string name = DisplayName(entry, false);
    // A name equal to the address means that the entry had no name of its own. The comparison uses
    // the texts as read, before they are made valid UTF-8.
    entries.push_back(
        {{"name", ToValidUtf8(name == address ? std::string() : name)}, {"address", ToValidUtf8(address)}});
  }
  return entries;
}

void PrintParsedJson(std::ostream& out, const TPimMsg& message) {
  nlohmann::json result = nlohmann::json::object();
  // nlohmann::json by default throws when it prints a string that is not valid UTF-8, so texts
  // from the message pass through ToValidUtf8 first.
  for (const auto& field : ParsedFields(message)) result[field.name] = ToValidUtf8(*field.value);
  nlohmann::json addresses = nlohmann::json::object();
  // The first entry spells out std::pair to fix the element type of the list; the plain braces
  // after it could not do so.
  for (const auto& [name, list] : {std::pair{"From", &message.From}, {"Sender", &message.Sender},
                                   {"ReplyTo", &message.ReplyTo}, {"SendTo", &message.SendTo}, {"CC", &message.CC}})
    addresses[name] = AddressEntries(*list);
  result["Addresses"] = addresses;
  nlohmann::json text = nlohmann::json::array();
  for (const auto& line : message.Text) text.push_back(ToValidUtf8(line));
  result["Text"] = text;
  nlohmann::json html = nlohmann::json::array();
  for (const auto& line : message.HtmlText) html.push_back(ToValidUtf8(line));
  result["HtmlText"] = html;
  nlohmann::json attachments = nlohmann::json::array();
  for (int i = 0; i < message.AttachedFiles.Count(); ++i) {
    const TAttachedFile& item = message.AttachedFiles[i];
    // An attachment without data is still listed, with size 0 and the SHA-256 of an empty input.
    const std::string data = item.Data.value_or("");
    attachments.push_back({{"name", ToValidUtf8(item.FileName)},
                           {"content_type", ToValidUtf8(item.ContentType)},
                           {"size", data.size()},
                           {"sha256", Sha256Hex(data)}});
  }
  result["Attachments"] = attachments;
  PrintJson(out, result);
}

int ParseCommand(CliContext& context) {
  if (context.args.size() != 1) throw CliError{"usage: parse FILE", 2};
  const std::string& path = context.args[0];
  TPimMsg message;
  try {
    // Both steps stand inside the try, so a MimeError from either is reported with the file's
    // path. A file that cannot be read leaves as the CliError of ReadInputFile.
    message.RawMail = SplitWithinLineBudget(ReadInputFile(path));
    message.ParseRawMail();
  } catch (const MimeError& error) {
    throw CliError{path + ": " + error.what(), 1};
  }
  // Always JSON: the parsed message is data for scripts and tests to read.
  PrintParsedJson(*context.out, message);
  return 0;
}

// Takes the known options out of the arguments one by one, builds the message from them and lets
// Compose make the lines.
int WriteCommand(CliContext& context) {
  std::vector<std::string>& args = context.args;
  TPimMsg message;
  message.From = TakeRequiredOption(args, "--from", "write");
  message.SendTo = TakeRequiredOption(args, "--to", "write");
  message.Subject = TakeRequiredOption(args, "--subject", "write");
  message.Text = SplitIntoLines(ReadInputFile(TakeRequiredOption(args, "--body", "write")));
  TakeOption(args, "--cc", message.CC);
  TakeOption(args, "--reply-to", message.ReplyTo);
  TakeOption(args, "--user-name", message.UserName);
  ComposeSettings settings;
  TakeOption(args, "--host", settings.host);
  std::string attachment;
  // Each turn takes one --attach out of the arguments, so the option may be repeated and the loop
  // ends when none is left.
  while (TakeOption(args, "--attach", attachment)) {
    if (!FileExists(attachment)) throw CliError{"cannot read " + attachment, 1};
    message.AttachedFiles.Add(attachment);
  }
  // Must follow the last TakeOption: whatever remains is then unknown, so a mistyped option is
  // refused instead of ignored.
  if (!args.empty()) throw CliError{"write: unexpected argument '" + args[0] + "'", 2};

  // The date is the moment of the run, so two runs with the same options can print different
  // lines.
  message.Date = FormatInternetDate(NowAsOleDate());
  settings.local_host_name = LocalHostName();
  std::vector<std::string> lines;
  try {
    // The whole message is composed before anything is printed, so a MimeError leaves no partial
    // output.
    lines = Compose(message, settings);
  } catch (const MimeError& error) {
    throw CliError{error.what(), 1};
  }
  if (context.json) {
    nlohmann::json json_lines = nlohmann::json::array();
    // JSON carries the lines without their endings and as valid UTF-8, so bytes that are not UTF-8
    // do not come through unchanged.
    for (const auto& line : lines) json_lines.push_back(ToValidUtf8(line));
    PrintJson(*context.out, {{"lines", json_lines}});
  } else {
    // Lines go out byte for byte, each ended with the CR LF of Internet mail on every platform.
    for (const auto& line : lines) *context.out << line << "\r\n";
  }
  return 0;
}

// The usage names no --json because ParseCommand never looks at that flag.
const CliCommandRegistration kParse("parse", "parse FILE",
                                    "prints the fields, text and attachments (with SHA-256) of a message file as JSON",
                                    ParseCommand);
const CliCommandRegistration kWrite(
    "write",
    "write --from ADDR --to ADDRS --subject TEXT --body FILE [--cc ADDRS] [--reply-to ADDR] [--user-name NAME] "
    "[--host SMTPHOST] [--attach FILE]...",
    "prints the lines the writer makes of a message", WriteCommand);

}  // namespace
}  // namespace tw::cli
