// Listing a large mailbox the way the main window does: open the file, then
// read the summary of every item in key order. Target: 100,000 messages in
// under one second. Prints the figures; building the mailbox is not timed.
//
//   store_listing_bench [MESSAGES] [RUNS] [KEEP_FILE]
// With KEEP_FILE the mailbox is built there once and reused on later runs.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_system.h"
#include "store/data_main.h"
#include "store/message_stored_form.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

tw::cTW3Message SampleMessage(int number) {
  tw::cTW3Message message;
  tw::tw3m_Init(message);
  message.Subject = "Re: quarterly figures for the northern region, draft " + std::to_string(number);
  message.From = "Jane Doe <jane.doe@example.org>";
  tw::DeriveFromParts(message);
  message.SendTo = "team@example.org";
  message.MessageID = "<" + std::to_string(number) + ".1234@mail.example.org>";
  message.Account = "Work";
  message.IsRead = number % 3 != 0;
  for (int i = 0; i < 12; ++i) message.Headers.push_back("X-Header-" + std::to_string(i) + ": some value here");
  for (int i = 0; i < 20; ++i)
    message.Body.push_back("Line " + std::to_string(i) + " of a body that is about as long as a usual line.");
  return message;
}

void BuildMailbox(const std::string& path, int messages) {
  tw::TQDB database;
  database.SetFileName(path);
  for (int i = 0; i < messages; ++i)
    database.Add("TW35Msg_" + std::to_string(i), tw::tw3m_SaveToStream(SampleMessage(i)));
  database.SetFileName("");
}

}  // namespace

int main(int argc, char** argv) {
  int messages = argc > 1 ? std::atoi(argv[1]) : 100000;
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  std::string folder = tw::TempFolder() + "tidewing-bench-store";
  tw::CreateDirectory(folder);
  bool keep = argc > 3;
  std::string path = keep ? std::string(argv[3]) : folder + "/Inbox.twm";
  if (!keep) tw::RemoveFile(path);

  Clock::time_point start = Clock::now();
  if (!tw::FileExists(path)) BuildMailbox(path, messages);
  std::printf("built %d messages (%lld bytes) in %.2f s\n", messages, static_cast<long long>(tw::FileSize(path)),
              SecondsSince(start));

  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    tw::TDataMain data;
    tw::TQDB* mailbox = nullptr;
    std::clock_t cpu_start = std::clock();
    start = Clock::now();
    if (!data.OpenMailbox(path, "bench", mailbox)) return 1;
    double opened = SecondsSince(start);
    tw::cTW3Message summary;
    int unread = 0;
    for (int i = 0; i < mailbox->Count(); ++i) {
      if (!data.FetchMessage(*mailbox, "", i, false, summary)) return 1;
      unread += summary.IsRead ? 0 : 1;
    }
    double listed = SecondsSince(start);
    double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    best = std::min(best, listed);
    mailbox->SetReadOnly(true);  // nothing changed; do not time a rewrite
    data.ReleaseMailbox(mailbox);
    std::printf("run %d: open %.3f s, open + %d summaries %.3f s (cpu %.3f s, %d unread)\n", run + 1, opened,
                messages, listed, cpu, unread);
  }
  std::printf("best: %.3f s for %d messages (target < 1 s for 100000)\n", best, messages);
  tw::RemoveTree(folder);
  return best < 1.0 || messages != 100000 ? 0 : 1;
}
