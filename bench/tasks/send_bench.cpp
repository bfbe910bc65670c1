// The send task end to end: N messages of about SIZE bytes waiting in Unsent
// of a fresh home folder, sent over one connection to an SMTP server on
// 127.0.0.1:PORT (send_bench.sh starts Postfix's smtp-sink there) through
// the same core the tool and the program use, with the tool's timings (no
// pause between messages). Prints the whole run, messages per second, and
// the time spent filing each message after the server took it (from the end
// of its transfer to its filing being on disk), as KEY=value lines.
//
//   send_bench HOME PORT [COUNT] [SIZE]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

#include "app/error_report.h"
#include "app/locations.h"
#include "compose/composed_message.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "rules/mailbox_paths.h"
#include "tasks/send_mail_support.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// User and system time this process has used so far.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Times each filing: the client's end of transfer to the task's "sent".
class FilingClock : public tw::SendTaskObserver {
 public:
  void ProgressChanged(int percent) override {
    if (percent == 0) transfer_end_ = Clock::now();
  }
  void MessageSent(int, const std::string&, const std::string&) override {
    filing += Clock::now() - transfer_end_;
    ++sent;
  }
  void ErrorRow(const std::string& text) override { std::fprintf(stderr, "send_bench: %s\n", text.c_str()); }

  Clock::duration filing{};
  int sent = 0;

 private:
  Clock::time_point transfer_end_;
};

class PrintingSink : public tw::ErrorSink {
 public:
  void ShowError(const std::string& text) override { std::fprintf(stderr, "send_bench: %s\n", text.c_str()); }
};

std::vector<std::string> BodyOfAbout(size_t size) {
  std::vector<std::string> lines;
  size_t total = 0;
  for (int n = 0; total < size; ++n) {
    std::string line = "Line " + std::to_string(n) + " of the benchmark message, plain text of a usual width.";
    total += line.size() + 2;
    lines.push_back(std::move(line));
  }
  return lines;
}

void Seed(tw::TDataMain& data, int count, size_t size) {
  tw::ComposedFields fields;
  fields.to = "sink@example.org";
  fields.subject = "Benchmark message";
  fields.account = "Bench";
  fields.body = BodyOfAbout(size);
  tw::TQDB* unsent = nullptr;
  if (!data.OpenMailbox(tw::FullMailboxPath(tw::kUnsentMailbox), "send_bench", unsent)) std::exit(1);
  for (int i = 0; i < count; ++i) {
    std::string key;
    if (!data.AddMessage(*unsent, tw::BuildComposedMessage(fields), "", key)) std::exit(1);
  }
  data.ReleaseMailbox(unsent);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: send_bench HOME PORT [COUNT] [SIZE]\n");
    return 2;
  }
  std::string home = tw::WithTrailingSlash(argv[1]);
  int count = argc > 3 ? std::atoi(argv[3]) : 1000;
  size_t size = argc > 4 ? static_cast<size_t>(std::atol(argv[4])) : 20 * 1024;

  tw::CreateDirectories(home + "Mail");
  tw::IniFile(home + "TW35_Options.ini").WriteString("Locations", "Mail", home + "Mail/");
  tw::SetAppLocations(tw::LocationsForHome(home));
  tw::IniFile accounts(tw::AppLocations().accounts_file);
  accounts.WriteString("Bench", "Name", "Bench");
  accounts.WriteString("Bench", "Email", "bench@example.org");
  accounts.WriteString("Bench", "SMTPServer", "127.0.0.1");
  accounts.WriteString("Bench", "SMTPPort", argv[2]);

  PrintingSink sink;
  tw::InstallErrorSink(&sink);
  tw::PlainEventLoop loop;
  tw::InstallEventLoop(&loop);
  tw::TDataMain data;
  Seed(data, count, size);

  tw::SendTaskSettings settings;
  settings.next_message_delay_ms = 0;
  settings.end_delay_ms = 0;
  settings.close_delay_ms = 0;
  FilingClock clock;
  Clock::time_point started;
  Clock::time_point queued;
  double cpu_at_start = 0;
  {
    tw::SendTaskRegistry registry(data, settings);
    registry.observe_new_task = [&](tw::TSendMailTask&) { return &clock; };
    started = Clock::now();
    cpu_at_start = CpuSeconds();
    tw::SendAllUnsent(registry);
    queued = Clock::now();
    loop.RunUntil([&] { return !registry.AnySending(); });
  }
  double total = Seconds(Clock::now() - started);
  double cpu = CpuSeconds() - cpu_at_start;
  data.ReleaseAllMailboxes();
  tw::InstallEventLoop(nullptr);
  tw::InstallErrorSink(nullptr);

  std::printf("SENT=%d\nTOTAL_SECONDS=%.3f\nPER_SECOND=%.1f\nFILING_MS_PER_MESSAGE=%.3f\nSENDING_SECONDS=%.3f\nQUEUEING_SECONDS=%.3f\nCPU_SECONDS=%.3f\n",
              clock.sent, total, clock.sent / total, clock.sent ? Seconds(clock.filing) * 1000 / clock.sent : 0.0,
              total - Seconds(clock.filing), Seconds(queued - started), cpu);
  return clock.sent == count ? 0 : 1;
}
