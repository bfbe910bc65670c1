// Pictures of the message template windows as a user meets them, drawn on
// any Qt platform (offscreen is enough) from a sample home with two
// accounts, two signatures and two templates:
//   templates-window.png   "Message templates" with both templates
//   template-editor.png    the editor showing the first one
// Usage: compose_template_screenshots OUTPUT_FOLDER
#include <QApplication>
#include <QListWidget>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "app/locations.h"
#include "compose/message_templates.h"
#include "compose/signatures.h"
#include "compose/ui/template_editor.h"
#include "compose/ui/templates_window.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace {

// Stores two sample templates in a throwaway home, then shows the template list and the editor and
// saves a picture of each. WeeklyReport and BookingReply only build the values; main writes them
// to the store, and the windows are created afterwards. Save shows a window at a given size, lets
// its events run and prints the path once the picture is written.
bool Save(QWidget& window, QSize size, const std::string& folder, const char* name) {
  window.resize(size);
  window.show();
  // Several passes, since showing and resizing a window can post further events.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  std::string path = folder + "/" + name;
  if (!window.grab().save(QString::fromStdString(path))) return false;
  std::printf("%s\n", path.c_str());
  return true;
}

tw::MessageTemplate WeeklyReport() {
  tw::MessageTemplate weekly;
  weekly.name = "Weekly harbour report";
  weekly.subject = "Harbour report, week ";
  weekly.to = "harbourmaster@port.example.org";
  weekly.cc = "Bob Marsh <bob@marsh.example.org>";
  weekly.signature = "Work";
  weekly.account = "Work";
  // Only the path is stored; the tool doesn't create this file.
  weekly.text_file = "/home/ann/Documents/weekly-report.txt";
  weekly.focused_item = 1;
  return weekly;
}

// Leaves the recipients and the text file unset, so the samples include a sparsely filled template
// as well as a full one.
tw::MessageTemplate BookingReply() {
  tw::MessageTemplate booking;
  booking.name = "Mooring booking reply";
  booking.subject = "Your mooring booking";
  booking.signature = "Home";
  booking.account = "Home";
  booking.focused_item = 2;
  return booking;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::string home = tw::MakeTempFile("tidewing-templates-");
  // Only the unused name is wanted; a folder takes the file's place.
  tw::RemoveFile(home);
  tw::CreateDirectories(home + "/Signatures");
  // Has to precede the accounts, signatures and templates, which are written without being given
  // the home.
  tw::SetAppLocations(tw::LocationsForHome(home));
  tw::IniFile accounts(tw::AppLocations().accounts_file);
  accounts.WriteString("Home", "Email", "ann@example.org");
  accounts.WriteString("Work", "Email", "ann.lee@corvane.example.com");
  // The signature and account names "Work" and "Home" are the ones the two templates refer to.
  tw::AddSignature("Work", {"Ann Lee", "Corvane Ltd"});
  tw::AddSignature("Home", {"Ann"});
  tw::WriteTemplate(WeeklyReport());
  tw::WriteTemplate(BookingReply());

  QApplication application(argc, argv);
  tw::TfrmTemplates window;
  window.List()->setCurrentRow(0);
  bool saved = Save(window, {420, 320}, folder, "templates-window.png");
  // Read back from the store by name, so this text must match the name set in WeeklyReport; the
  // result is dereferenced at once.
  tw::TfrmTemplate editor(*tw::ReadTemplate("Weekly harbour report"));
  // Save stands before `&& saved`, so the editor's picture is taken even if the first one failed.
  saved = Save(editor, {480, editor.sizeHint().height()}, folder, "template-editor.png") && saved;
  tw::RemoveTree(home);
  return saved ? 0 : 1;
}
