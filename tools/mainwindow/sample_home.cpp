// Fills a home folder with sample mail to look at the main window:
//   mainwindow_sample_home HOME [INBOX_MESSAGES]
// Then: TIDEWING_HOME=HOME tidewing
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/locations.h"
#include "platform/file_system.h"
#include "sample_mail.h"
#include "store/data_main.h"

namespace {

// The main address book and two groups, as a user who keeps friends apart
// would have them.
void WriteSampleContacts(const std::string& home) {
  // The paths are worked out from `home` directly instead of from the application's current
  // locations.
  tw::Locations locations = tw::LocationsForHome(home);
  tw::WriteFileAtomically(locations.contacts_file,
                          "[Ann Smith]\r\nNickName=Annie\r\nEmail=ann@example.org\r\nHomePage=https://example.org/ann\r\n"
                          "HomeAddress=12 Harbour Road\r\nHomeStateOrProvince=Cornwall\r\nHomeCountry=United Kingdom\r\n"
                          "HomePhone=+44 1326 555 010\r\nHomeMobile=+44 7700 900 123\r\n"
                          "[Bob Jones]\r\nEmail=bob@example.net\r\n"
                          "[Carol White]\r\nEmail=carol@example.com\r\nWorkCompany=Harbour Office\r\n"
                          "[Dave O'Brien]\r\nEmail=dave@example.org\r\nHomePage=dave.example.org\r\n"
                          "[Frank Miller]\r\nEmail=frank@example.co.uk\r\n");
  // The folder must exist before the group files are written into it, one .mcg file for each
  // group.
  tw::CreateDirectories(locations.contacts_folder);
  tw::WriteFileAtomically(tw::WithTrailingSlash(locations.contacts_folder) + "Sailing club.mcg",
                          "[Grace Hopper]\r\nEmail=grace@example.org\r\n[Henry Ford]\r\nEmail=henry@example.com\r\n");
  tw::WriteFileAtomically(tw::WithTrailingSlash(locations.contacts_folder) + "Family.mcg",
                          "[Mum]\r\nEmail=mum@example.org\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s HOME [INBOX_MESSAGES]\n", argv[0]);
    return 2;
  }
  // atoi gives 0 for text that isn't a number; the inbox then gets just the two international
  // messages.
  int inbox_messages = argc > 2 ? std::atoi(argv[2]) : 40;
  // Comes first: it creates the mail folder and sets the application's locations. The returned
  // root ends in '/', so names can be appended directly.
  std::string root = tw::PrepareSampleHome(argv[1]);
  tw::WriteSampleMessages(root + "Inbox.twm", inbox_messages, 0);
  tw::WriteInternationalMessages(root + "Inbox.twm");
  // The last argument is the number the messages count from. Here they run from 1000 to 1011,
  // apart from the default inbox's 0 to 39.
  tw::WriteSampleMessages(root + "Sent Items.twm", 12, 1000);
  tw::WriteSampleMessages(root + "Trash.twm", 3, 2000);
  tw::CreateDirectory(root + "Work.FLD");
  // Lies inside Work.FLD, so that one is created first.
  tw::CreateDirectory(root + "Work.FLD/Archive.FLD");
  tw::WriteSampleMessages(root + "Work.FLD/Projects.twm", 25, 3000);
  tw::WriteSampleMessages(root + "Work.FLD/Archive.FLD/2023.twm", 10, 4000);
  // A count of 0 opens the mailbox and adds nothing, to show an empty one.
  tw::WriteSampleMessages(root + "Lists.twm", 0, 0);
  // Takes the home folder, not the mail root.
  WriteSampleContacts(argv[1]);
  std::printf("%s\n", root.c_str());
  return 0;
}
