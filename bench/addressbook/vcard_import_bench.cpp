// Importing a large address book: COUNT generated vCard 3.0 cards (one in
// ten sharing its name with another, so that renaming is exercised, and a
// main group that already holds some of those names) imported by
// ImportVCardFile into a fresh home. Target: time linear in the number of
// cards, 100,000 contacts in a few seconds. Prints the time, the contacts
// per second and the peak memory of the process; generating the file is
// not timed. Run it at two counts to see that the time per contact stays.
//
//   addressbook_vcard_import_bench [COUNT] [WORK_FOLDER]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "addressbook/contact_groups.h"
#include "addressbook/vcard_transfer.h"
#include "app/locations.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double PeakMemoryMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Card `number`; every tenth one is named as the card ten before it.
std::string Card(int number) {
  const int named = number % 10 == 9 ? number - 9 : number;
  const std::string id = std::to_string(number);
  return "BEGIN:VCARD\r\nVERSION:3.0\r\n"
         "FN:Person Number " + std::to_string(named) + "\r\n"
         "N:Number " + std::to_string(named) + ";Person;;;\r\n"
         "EMAIL;TYPE=INTERNET,pref:person" + id + "@example.org\r\n"
         "EMAIL;TYPE=INTERNET:other" + id + "@example.net\r\n"
         "TEL;TYPE=CELL:+1 555 01" + id + "\r\n"
         "TEL;TYPE=WORK:+1 555 02" + id + "\r\n"
         "ADR;TYPE=HOME:;;" + id + " Main Street;Springfield;IL;62701;USA\r\n"
         "ORG:Example Company " + std::to_string(number % 97) + "\r\n"
         "NOTE:First line of the note\\nSecond line of the note\r\n"
         "END:VCARD\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string work = argc > 2 ? std::string(argv[2]) : tw::TempFolder() + "tidewing-bench-vcard";
  const std::string home = work + "/home";
  tw::RemoveTree(home);
  tw::CreateDirectories(home + "/Contacts");
  tw::IniFile(home + "/TW35_Options.ini").WriteString("Locations", "Mail", home + "/Mail/");
  tw::SetAppLocations(tw::LocationsForHome(home));
  // Some names are taken before the import.
  tw::WriteFileAtomically(tw::AppLocations().contacts_file,
                          "[Person Number 0]\r\nEmail=old@example.org\r\n\r\n[Person Number 10]\r\nEmail=\r\n");
  tw::LoadContactGroups();

  std::string cards;
  for (int i = 0; i < count; ++i) cards += Card(i);
  const std::string path = work + "/contacts.vcf";
  if (!tw::WriteFileAtomically(path, cards)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  const double file_mb = static_cast<double>(cards.size()) / 1e6;
  cards.clear();
  cards.shrink_to_fit();

  Clock::time_point start = Clock::now();
  tw::VCardImportResult result = tw::ImportVCardFile(path, tw::kMainGroupName);
  const double seconds = SecondsSince(start);
  if (!result.ok) {
    std::fprintf(stderr, "import failed: %s\n", result.error.c_str());
    return 1;
  }
  int renamed = 0;
  for (const tw::ImportedContact& contact : result.contacts) renamed += contact.Renamed() ? 1 : 0;
  std::printf("%d cards (%.1f MB) imported in %.2f s: %.0f contacts/s, %d renamed, peak memory %.0f MB\n",
              static_cast<int>(result.contacts.size()), file_mb, seconds, result.contacts.size() / seconds, renamed,
              PeakMemoryMb());
  tw::RemoveTree(work);
  return 0;
}
