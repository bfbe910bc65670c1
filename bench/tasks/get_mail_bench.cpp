// The two preparations of get_mail_bench.sh, written with the same core the
// program uses so that the home it times is one the program would read:
//
//   get_mail_bench maildir DIR [COUNT]
//       COUNT generated messages (10,000 by default, about 200 MB in all)
//       written straight into the Maildir DIR (its new/ folder): plain ones,
//       multipart/alternative ones and ones with base64 attachments, a fifth
//       of them tagged for each of the two filing rules;
//   get_mail_bench home HOME PORT USER PASSWORD [SECURITY]
//       a fresh home folder with one POP3 account on 127.0.0.1:PORT that does
//       not keep mail on the server (secured as SECURITY says: "tls" for
//       POP3S; clear text by default), and incoming rules that file the
//       tagged messages into two mailboxes of their own.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "app/locations.h"
#include "mime/base64_streams.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "rules/criteria_field.h"
#include "rules/incoming_rule.h"
#include "rules/incoming_rules.h"
#include "rules/matches_criteria.h"
#include "store/folder_commands.h"
#include "transport/account_store.h"

namespace {

std::string Headers(int n, const std::string& subject, const std::string& content_type) {
  return "Return-Path: <sender" + std::to_string(n % 97) + "@example.org>\r\n"
         "From: Sender " + std::to_string(n % 97) + " <sender" + std::to_string(n % 97) + "@example.org>\r\n"
         "To: Bench <bench@example.org>\r\n"
         "Subject: " + subject + "\r\n"
         "Date: Tue, 15 Dec 2026 10:00:00 +0000\r\n"
         "Message-ID: <bench-" + std::to_string(n) + "@example.org>\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: " + content_type + "\r\n\r\n";
}

std::string TextLines(int n, size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line)
    text += "Line " + std::to_string(line) + " of message " + std::to_string(n) +
            ", written in plain words of a usual width for mail.\r\n";
  return text;
}

std::string HtmlOf(const std::string& text) {
  std::string html = "<html><body><p>\r\n";
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    html += text.substr(start, end - start) + "<br>\r\n";
  return html + "</p></body></html>\r\n";
}

std::string Base64Lines(const std::string& data) {
  std::string encoded = tw::EncodeBase64(data);
  if (encoded.size() < 2 || encoded.compare(encoded.size() - 2, 2, "\r\n") != 0) encoded += "\r\n";
  return encoded;
}

std::string RandomBytes(std::mt19937& random, size_t size) {
  std::string data(size, '\0');
  for (char& c : data) c = static_cast<char>(random() & 0xff);
  return data;
}

// Plain half the time, alternative a quarter, attachments a quarter: about
// 20 KB a message on average.
std::string Message(int n, std::mt19937& random) {
  std::string tag = n % 5 == 1 ? "[lists] " : n % 5 == 2 ? "[work] " : "";
  std::string subject = tag + "Benchmark message " + std::to_string(n);
  int kind = n % 4;
  if (kind <= 1) return Headers(n, subject, "text/plain; charset=us-ascii") + TextLines(n, 6000);
  if (kind == 2) {
    std::string text = TextLines(n, 5000);
    return Headers(n, subject, "multipart/alternative; boundary=\"alt-b\"") +
           "--alt-b\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n" + text +
           "--alt-b\r\nContent-Type: text/html; charset=us-ascii\r\n\r\n" + HtmlOf(text) + "--alt-b--\r\n";
  }
  std::string message = Headers(n, subject, "multipart/mixed; boundary=\"mix-b\"") +
                        "--mix-b\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n" + TextLines(n, 2000);
  int attachments = 1 + n % 2;
  for (int a = 0; a < attachments; ++a) {
    // Names repeat, as "image001.png" does in real mail.
    std::string name = "data" + std::to_string(n % 50) + "-" + std::to_string(a) + ".bin";
    message += "--mix-b\r\nContent-Type: application/octet-stream; name=\"" + name +
               "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name +
               "\"\r\n\r\n" + Base64Lines(RandomBytes(random, 40000 / attachments));
  }
  return message + "--mix-b--\r\n";
}

int WriteMaildir(const std::string& dir, int count) {
  tw::CreateDirectories(dir + "/new");
  tw::CreateDirectories(dir + "/cur");
  tw::CreateDirectories(dir + "/tmp");
  std::mt19937 random(20261215);
  size_t total = 0;
  for (int n = 1; n <= count; ++n) {
    std::string message = Message(n, random);
    std::string path = dir + "/new/1700000000.M" + std::to_string(n) + "P1.bench";
    std::ofstream file(path, std::ios::binary);
    file << message;
    if (!file) {
      std::fprintf(stderr, "get_mail_bench: cannot write %s\n", path.c_str());
      return 1;
    }
    total += message.size();
  }
  std::printf("MESSAGES=%d\nBYTES=%zu\n", count, total);
  return 0;
}

// A rule only files into a mailbox that exists: it is created here.
bool AddFilingRule(const std::string& tag, const std::string& mailbox) {
  if (!tw::CreateEmptyMailbox(tw::WithTrailingSlash(tw::AppLocations().mail_folder) + mailbox)) return false;
  tw::cIncomingRule rule;
  rule.Criteria = tag;
  rule.CriteriaType = tw::kCriteriaContains;
  rule.CriteriaField = tw::kFieldSubject;
  rule.ActionType = tw::kIncomingDownloadTo;
  rule.DownloadDestination = mailbox;
  return tw::AddIncomingRule(rule);
}

int WriteHome(const std::string& home_folder, const std::string& port, const std::string& user,
              const std::string& password, const std::string& security) {
  std::string home = tw::WithTrailingSlash(home_folder);
  tw::CreateDirectories(home + "Mail");
  tw::CreateDirectories(home + "Attachments");
  tw::IniFile options(home + "TW35_Options.ini");
  options.WriteString("Locations", "Mail", home + "Mail/");
  options.WriteString("Locations", "Attachments", home + "Attachments/");
  tw::SetAppLocations(tw::LocationsForHome(home));
  tw::AccountRecord account;
  account.AccountName = "Bench";
  account.Name = "Bench";
  account.Email = "bench@example.org";
  account.POP3Server = "127.0.0.1";
  account.POP3Port = port;
  account.UserID = user;
  account.Password = password;
  account.LeaveMailOnServer = false;
  account.POP3Security = security;
  if (!tw::WriteAccountProperties(account)) return 1;
  tw::LoadIncomingRules();
  return AddFilingRule("[lists]", "Lists.twm") && AddFilingRule("[work]", "Work.twm") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  if (what == "maildir" && argc >= 3) return WriteMaildir(argv[2], argc > 3 ? std::atoi(argv[3]) : 10000);
  if (what == "home" && (argc == 6 || argc == 7))
    return WriteHome(argv[2], argv[3], argv[4], argv[5], argc == 7 ? argv[6] : "");
  std::fprintf(stderr,
               "usage: get_mail_bench maildir DIR [COUNT]\n"
               "       get_mail_bench home HOME PORT USER PASSWORD [SECURITY]\n");
  return 2;
}
