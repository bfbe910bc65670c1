// Builds the data of the body-search benchmark: a Tidewing home whose mail
// root holds MESSAGES stored messages of about 20 kB each (spread over the
// Inbox, Trash and mailboxes in nested folders), and the same messages
// written as plain files under FILES_DIR for grep to read. A rare word stands
// in the bodies of RARE of them. Building is not timed; bench.sh times the
// searches.
//
//   search_data_maker HOME FILES_DIR [MESSAGES] [RARE]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "qdb/qdb.h"
#include "store/message_stored_form.h"

namespace {

constexpr const char* kRareWord = "zyxquokkaword";
constexpr int kMailboxes = 10;

const char* const kWords[] = {"the",     "figures", "region",  "meeting", "budget",  "report", "draft",
                              "please",  "review",  "attached", "summary", "quarter", "sales",  "north",
                              "agenda",  "project", "update",  "schedule", "thanks", "regards", "team"};

std::vector<std::string> BodyLines(std::mt19937& random, bool rare) {
  std::vector<std::string> lines;
  size_t size = 0;
  std::uniform_int_distribution<size_t> pick(0, std::size(kWords) - 1);
  while (size < 20000) {
    std::string line;
    while (line.size() < 68) line += std::string(kWords[pick(random)]) + " ";
    size += line.size() + 2;
    lines.push_back(std::move(line));
  }
  if (rare) lines[lines.size() / 2] += kRareWord;
  return lines;
}

std::string MailboxPath(const std::string& mail_root, int mailbox) {
  switch (mailbox) {
    case 0: return mail_root + "Inbox.twm";
    case 1: return mail_root + "Trash.twm";
    case 2: return mail_root + "Sent Items.twm";
    default: {
      std::string folder = mail_root + "Folder" + std::to_string(mailbox % 3) + ".FLD/";
      if (mailbox % 2) folder += "Nested.FLD/";
      tw::CreateDirectories(folder);
      return folder + "Box" + std::to_string(mailbox) + ".twm";
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: search_data_maker HOME FILES_DIR [MESSAGES] [RARE]\n");
    return 2;
  }
  std::string home = tw::WithTrailingSlash(argv[1]);
  std::string files = tw::WithTrailingSlash(argv[2]);
  int messages = argc > 3 ? std::atoi(argv[3]) : 10000;
  int rare = argc > 4 ? std::atoi(argv[4]) : 5;
  std::string mail_root = home + "Mail/";
  tw::CreateDirectories(mail_root);
  tw::CreateDirectories(files);
  tw::IniFile(home + "TW35_Options.ini").WriteString("Locations", "Mail", mail_root);

  std::mt19937 random(12345);
  std::vector<std::unique_ptr<tw::TQDB>> mailboxes;
  for (int m = 0; m < kMailboxes; ++m) {
    mailboxes.push_back(std::make_unique<tw::TQDB>());
    mailboxes.back()->SetFileName(MailboxPath(mail_root, m));
  }
  int rare_every = rare > 0 ? messages / rare : messages + 1;
  for (int i = 0; i < messages; ++i) {
    tw::cTW3Message message;
    tw::tw3m_Init(message);
    message.Subject = "Quarterly figures, draft " + std::to_string(i);
    message.From = "Jane Doe <jane.doe@example.org>";
    tw::DeriveFromParts(message);
    message.Headers = {"From: " + message.From, "Subject: " + message.Subject};
    message.Body = BodyLines(random, rare > 0 && i % rare_every == rare_every / 2);
    char key[32];
    std::snprintf(key, sizeof key, "TW35Msg_%d", i);
    mailboxes[i % kMailboxes]->Add(key, tw::tw3m_SaveToStream(message));
    std::string text;
    for (const std::string& line : message.Headers) text += line + "\r\n";
    text += "\r\n";
    for (const std::string& line : message.Body) text += line + "\r\n";
    char name[32];
    std::snprintf(name, sizeof name, "%05d.eml", i);
    tw::WriteFileAtomically(files + name, text);
  }
  for (auto& mailbox : mailboxes) mailbox->SetFileName("");
  std::printf("%d messages, %d with the rare word \"%s\"\n", messages, rare, kRareWord);
  return 0;
}
