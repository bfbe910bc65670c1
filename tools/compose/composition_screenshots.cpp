// Pictures of the composition window as a user meets it, drawn on any Qt
// platform (offscreen is enough) from a sample home with two accounts, two
// contacts and two signatures:
//   compose-window-reply.png        a reply with the sender's text quoted
//   compose-window-signatures.png   the "Signatures" drop-down open
//   compose-window-attachments.png  the attachment pane with three files
//   compose-window-completion.png   "An" in To completed from the contacts
// Usage: compose_window_screenshots OUTPUT_FOLDER
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <cstdio>
#include <string>

#include "addressbook/contact_groups.h"
#include "addressbook/contact_store.h"
#include "app/locations.h"
#include "compose/address_completion.h"
#include "compose/compose_message.h"
#include "compose/signatures.h"
#include "compose/ui/new_message_window.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "store/data_main.h"
#include "store/tw3_message.h"

namespace {

// Builds a throwaway home with accounts, contacts and signatures, opens composition windows on it
// and saves a picture of each state. Settle lets Qt finish laying out and painting before a window
// is grabbed, and Save writes the picture and prints its path. The home must be complete and set
// as the application's location before the first window opens, and is deleted only after the last
// one is closed. A picture that can't be saved doesn't stop the others; it shows in the exit code.
void Settle() {
  // Handling one event can post others, such as a repaint after a layout, so a single pass may not
  // be enough.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(const QPixmap& picture, const std::string& folder, const char* name) {
  std::string path = folder + "/" + name;
  // Qt picks the image format from the file name's ending.
  if (!picture.save(QString::fromStdString(path))) return false;
  std::printf("%s\n", path.c_str());
  return true;
}

// `path` is relative to `home`, and its folder must already exist.
void WriteSample(const std::string& home, const std::string& path, const std::string& text) {
  tw::WriteFileAtomically(home + "/" + path, text);
}

tw::cTW3Message SourceMessage() {
  tw::cTW3Message source;
  tw::tw3m_Init(source);
  source.From = "Bob Marsh <bob@marsh.example.org>";
  source.FromName = "Bob Marsh";
  source.FromAddress = "bob@marsh.example.org";
  source.Subject = "Harbour survey on Thursday";
  source.Account = "Home";
  // OLE dates count days, so 1.25 is 30 hours ago. The picture's date therefore changes with the
  // day it is made.
  source.DateTime = tw::NowAsOleDate() - 1.25;
  source.Body = {"Hi Ann,", "", "the survey boat leaves at nine from the east quay.",
                 "Could you bring the tide tables and the new charts?", "", "Bob"};
  return source;
}

}  // namespace

// Returns 2 without an output folder, 1 if at least one picture was not saved, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  // The temporary file only serves to get an unused name: it is removed and a folder is made under
  // the same path.
  std::string home = tw::MakeTempFile("tidewing-compose-");
  tw::RemoveFile(home);
  tw::CreateDirectories(home + "/Mail");
  tw::CreateDirectories(home + "/Signatures");
  tw::CreateDirectories(home + "/Files");
  // These entries are written before LocationsForHome(home) is called below, so they are in place
  // when the locations are worked out.
  tw::IniFile(home + "/TW35_Options.ini").WriteString("Locations", "Mail", home + "/Mail/");
  tw::IniFile(home + "/TW35_Options.ini").WriteString("Locations", "Signatures", home + "/Signatures/");
  tw::IniFile(home + "/TW35_Options.ini").WriteString("Locations", "Contacts", home + "/Contacts/");
  tw::CreateDirectories(home + "/Contacts");
  // The calls that follow take no home folder, so this has to come first for the contacts,
  // accounts and signatures to land in the temporary home.
  tw::SetAppLocations(tw::LocationsForHome(home));
  tw::LoadContactGroups();
  tw::IniFile accounts(tw::AppLocations().accounts_file);
  accounts.WriteString("Home", "Email", "ann@lee.example.org");
  accounts.WriteString("Home", "Name", "Ann Lee");
  accounts.WriteString("Work", "Email", "ann.lee@corvane.example.com");
  tw::AddContact("Andrew Pike", "andrew@pike.example.org", tw::kMainGroupName);
  tw::AddContact("Bob Marsh", "bob@marsh.example.org", tw::kMainGroupName);
  tw::AddSignature("Work", {"Ann Lee", "Corvane Ltd, Harbour Road 4"});
  tw::AddSignature("Home", {"Ann"});

  // Widgets need a QApplication, so it is made before the first window. The output folder was
  // copied from argv earlier, as Qt removes the options it knows from argv.
  QApplication application(argc, argv);
  tw::TDataMain data;
  bool saved = true;

  tw::ComposeInputs reply;
  reply.mode = tw::ComposeMode::kReply;
  reply.quoted = true;
  tw::cTW3Message source = SourceMessage();
  // Replying needs the message being answered; the new messages further down pass a null source
  // instead.
  auto* window = tw::OpenCompositionWindow(data, nullptr, tw::ComposeFromSource(reply, &source));
  window->resize(760, 560);
  Settle();
  // &= evaluates its right side even when `saved` is already false, so later pictures are still
  // taken.
  saved &= Save(window->grab(), out, "compose-window-reply.png");

  // The drop-down is a window of its own: drawn over the composition window
  // below its button.
  window->FillSignaturesMenu();
  QMenu* menu = window->SignaturesButton()->menu();
  // The button's lower left corner in window coordinates. It is used twice: turned into a screen
  // position to open the menu, and as it stands to paint the menu into the picture.
  QPoint below = window->SignaturesButton()->mapTo(window, QPoint(0, window->SignaturesButton()->height()));
  menu->popup(window->mapToGlobal(below));
  Settle();
  QPixmap with_menu = window->grab();
  QPainter painter(&with_menu);
  painter.drawPixmap(below, menu->grab());
  // Painting on the pixmap has to end before the pixmap is saved.
  painter.end();
  menu->hide();
  saved &= Save(with_menu, out, "compose-window-signatures.png");
  window->CloseWithoutAsking();

  tw::ComposeInputs fresh;
  fresh.to = "bob@marsh.example.org";
  fresh.subject = "Charts for Thursday";
  fresh.body_lines = std::vector<std::string>{"Bob,", "", "the charts and the tide tables are attached.", "",
                                              "Ann"};
  // The files are written before AddAttachments is given their paths.
  WriteSample(home, "Files/east-quay-chart.pdf", "%PDF-1.4\n");
  WriteSample(home, "Files/tide-tables-2024.txt", "09:12 4.1m\n");
  WriteSample(home, "Files/boat-photo.png", "");
  window = tw::OpenCompositionWindow(data, nullptr, tw::ComposeFromSource(fresh, nullptr));
  window->AddAttachments({home + "/Files/east-quay-chart.pdf", home + "/Files/tide-tables-2024.txt",
                          home + "/Files/boat-photo.png"});
  window->resize(760, 560);
  Settle();
  saved &= Save(window->grab(), out, "compose-window-attachments.png");
  window->CloseWithoutAsking();

  window = tw::OpenCompositionWindow(data, nullptr, tw::ComposeFromSource(tw::ComposeInputs{}, nullptr));
  window->resize(760, 560);
  // Waits for the window's loader, so that the completion below doesn't depend on how far it has
  // got.
  window->Loader()->Wait();
  // CompleteFocusedField works on the field that has the focus, so the focus is set first.
  window->ToField()->setFocus();
  // The first address is finished and only "An" after the comma is left to complete. Of the two
  // contacts, Andrew Pike begins with it and Bob Marsh does not.
  window->ToField()->setText("bob@marsh.example.org, An");
  window->CompleteFocusedField();
  Settle();
  saved &= Save(window->grab(), out, "compose-window-completion.png");
  window->CloseWithoutAsking();
  // Lets the events left by closing run before the home is deleted.
  Settle();

  tw::RemoveTree(home);
  return saved ? 0 : 1;
}
