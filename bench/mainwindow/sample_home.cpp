// Fills a home folder with sample mail to look at the main window:
//   mainwindow_sample_home HOME [INBOX_MESSAGES]
// Then: TIDEWING_HOME=HOME tidewing
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_system.h"
#include "sample_mail.h"
#include "store/data_main.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s HOME [INBOX_MESSAGES]\n", argv[0]);
    return 2;
  }
  // atoi turns text that is no number into 0, which leaves the Inbox with the international
  // messages alone.
  int inbox_messages = argc > 2 ? std::atoi(argv[2]) : 40;
  std::string root = tw::PrepareSampleHome(argv[1]);
  // The mailboxes that get messages have seeds 1000 apart, from 0 here to 4000 for the archive.
  tw::WriteSampleMessages(root + "Inbox.twm", inbox_messages, 0);
  tw::WriteInternationalMessages(root + "Inbox.twm");
  tw::WriteSampleMessages(root + "Sent Items.twm", 12, 1000);
  tw::WriteSampleMessages(root + "Trash.twm", 3, 2000);
  // Parents come first: Work.FLD has to exist before Archive.FLD, and both before the mailboxes
  // written into them below.
  tw::CreateDirectory(root + "Work.FLD");
  tw::CreateDirectory(root + "Work.FLD/Archive.FLD");
  tw::WriteSampleMessages(root + "Work.FLD/Projects.twm", 25, 3000);
  tw::WriteSampleMessages(root + "Work.FLD/Archive.FLD/2023.twm", 10, 4000);
  tw::WriteSampleMessages(root + "Lists.twm", 0, 0);
  std::printf("%s\n", root.c_str());
  return 0;
}
