/*
 * Fills mailboxes with made-up mail that comes out the same on every run, apart from the local
 * time zone. PrepareSampleHome sets up the folders, the options file and the application's
 * locations; the two writers then open a mailbox through a TDataMain of their own, add messages
 * and release it. The bulk writer derives each message from its running number, while the
 * international one stores two fixed texts. If a mailbox can't be opened, the writer returns
 * without adding anything.
 */
#include "sample_mail.h"

#include <cstdio>
#include <vector>

#include "app/locations.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "store/data_main.h"

namespace tw {
namespace {

// The senders vary in form: plain name, quoted name and bare address. WriteSampleMessages picks
// with % 6 here and % 10 from the topics, so change those numbers along with the lists.
const char* kSenders[] = {"Ann Smith <ann@example.org>",   "Bob Jones <bob@example.net>",
                          "Carol White <carol@example.com>", "\"Dave O'Brien\" <dave@example.org>",
                          "eve@example.com",                "Frank Miller <frank@example.co.uk>"};
const char* kTopics[] = {"Quarterly report", "Lunch on Friday?", "Re: Project plan", "Invoice 2024-117",
                         "Photos from the trip", "Fwd: Meeting notes", "Your order has shipped",
                         "Weekly newsletter", "Re: Re: Budget", "Holiday schedule"};

struct InternationalMessage {
  const char* key;
  const char* from;
  const char* subject;
  std::vector<std::string> body;
  double date;  // December 2023, before every other sample message
};

}  // namespace

std::string PrepareSampleHome(const std::string& home) {
  CreateDirectories(home);
  std::string mail_root = WithTrailingSlash(home) + "Mail/";
  CreateDirectory(mail_root);
  CreateDirectory(WithTrailingSlash(home) + "Attachments/");
  IniFile options(WithTrailingSlash(home) + "TW35_Options.ini");
  options.WriteValues({{"Locations", "Mail", mail_root},
                       {"Locations", "Attachments", WithTrailingSlash(home) + "Attachments/"}});
  // Called after the options file is written, so that the new entries are there when the locations
  // are worked out.
  SetAppLocations(LocationsForHome(home));
  return mail_root;
}

void WriteSampleMessages(const std::string& path, int count, int seed) {
  TDataMain data;
  TQDB* mailbox = nullptr;
  if (!data.OpenMailbox(path, "sample", mailbox)) return;
  // Brackets the whole batch; EndUpdate below must be reached before the mailbox is released.
  mailbox->BeginUpdate();
  double start = OleDateFromLocal({2024, 1, 1, 8, 0, 0, 0});
  for (int i = 0; i < count; ++i) {
    // Everything but the base date follows from n. Number 0 divides by all the tests below, so it
    // is unread, in "Work", HTML, has an attachment and carries "(#0)" in its subject.
    int n = i + seed;
    cTW3Message message;
    tw3m_Init(message);
    // Every seventh number is added to the subject: 14 gives "Photos from the trip (#14)", 15 just
    // "Frank"-free topic text, "Fwd: Meeting notes".
    message.Subject = std::string(kTopics[n % 10]) + (n % 7 == 0 ? " (#" + std::to_string(n) + ")" : "");
    // 7 leaves 1 when divided by 6, so the senders simply take turns: for n = 8, 56 % 6 is 2,
    // Carol White.
    message.From = kSenders[(n * 7) % 6];
    // Needs From to be set; the plain text body below signs with the FromName it leaves.
    DeriveFromParts(message);
    message.SendTo = "me@example.org";
    message.Account = n % 3 == 0 ? "Work" : "Home";
    // In days: 0.013 is about 19 minutes and 0.0007 about one. When n % 5 falls from 4 to 0 the
    // date loses 0.0028, less than the step of 0.013, so dates still rise with i.
    message.DateTime = start + i * 0.013 + (n % 5) * 0.0007;
    message.IsRead = n % 3 != 0;
    message.IsHTML = n % 8 == 0;
    if (message.IsHTML) {
      // The HTML holds a link and a remote image, so the window can be looked at with outside
      // content in a message.
      message.Body = {"<html><body><h3>" + message.Subject + "</h3>",
                      "<p>Hello,</p><p>the details are on <a href=\"http://example.org/item/" + std::to_string(n) +
                          "\">our page</a>.</p>",
                      "<img src=\"http://tracker.example/pixel.gif\"></body></html>"};
    } else {
      message.Body = {"Hello,", "", "here is message " + std::to_string(n) + " about " + kTopics[n % 10] + ".",
                      "More at http://example.org/notes/" + std::to_string(n) + " if you need it.", "",
                      "    Indented line kept as it is.", "", "Regards,", message.FromName};
    }
    message.Headers = {"From: " + message.From, "To: me@example.org", "Subject: " + message.Subject};
    if (n % 11 == 0) {
      message.HasAttachments = true;
      // Only a path is recorded; no such file is created here.
      message.Attachments = {"/tmp/attachments/report-" + std::to_string(n) + ".pdf"};
    }
    std::string key;
    // The key is made from n, so calls that fill the same mailbox need ranges of numbers that
    // don't overlap.
    data.AddMessage(*mailbox, message, "TW35Msg_" + std::to_string(n), key);
  }
  mailbox->EndUpdate();
  data.ReleaseAllMailboxes();
}

void WriteInternationalMessages(const std::string& path) {
  const InternationalMessage messages[] = {
      {kCyrillicSampleKey, "Иван Петров <ivan@example.ru>", "Отчёт за третий квартал",
       {"Здравствуйте, Анна!", "", "Отчёт за третий квартал готов: выручка выросла на 12 %.",
        "Подробные цифры во вложении, замечания жду до пятницы.", "", "С уважением,", "Иван Петров"},
       OleDateFromLocal({2023, 12, 4, 9, 30, 0, 0})},
      {kJapaneseSampleKey, "山田 花子 <hanako@example.jp>", "来週の定例会議について",
       {"田中様", "", "いつもお世話になっております。山田です。",
        "来週の定例会議は木曜日の午後三時から、三階の会議室で行います。", "資料は前日までにお送りします。", "",
        "よろしくお願いいたします。", "山田 花子"},
       OleDateFromLocal({2023, 12, 5, 14, 15, 0, 0})},
  };
  TDataMain data;
  TQDB* mailbox = nullptr;
  if (!data.OpenMailbox(path, "sample", mailbox)) return;
  // Two messages are few enough to be added one by one, without BeginUpdate and EndUpdate.
  for (const InternationalMessage& sample : messages) {
    cTW3Message message;
    tw3m_Init(message);
    message.Subject = sample.subject;
    message.From = sample.from;
    DeriveFromParts(message);
    message.SendTo = "Anna Smith <me@example.org>";
    message.Account = "Home";
    message.DateTime = sample.date;
    message.IsRead = true;
    message.Body = sample.body;
    // Unlike the bulk messages, these name their character set, to match the UTF-8 text of the
    // body.
    message.Headers = {"From: " + message.From, "To: " + message.SendTo, "Subject: " + message.Subject,
                       "Content-Type: text/plain; charset=UTF-8"};
    std::string key;
    // The fixed keys end in letters, so they can't clash with the numbered keys of
    // WriteSampleMessages in the same mailbox.
    data.AddMessage(*mailbox, message, sample.key, key);
  }
  data.ReleaseAllMailboxes();
}

}  // namespace tw
