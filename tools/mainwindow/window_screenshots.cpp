// Pictures of the main window on a sample home folder, for looking at it as a
// user would: mainwindow_screenshots HOME OUTPUT_FOLDER
// (Fill HOME with mainwindow_sample_home first.)
#include <QApplication>
#include <QTreeView>
#include <cstdio>
#include <string>

#include "app/locations.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/message_list_model.h"
#include "sample_mail.h"
#include "store/program_state.h"

namespace {

// Walks one main window through a fixed series of states and writes a PNG picture of each. The
// steps share that window, so every picture builds on the selection, expansion and size left by
// those before it, and reordering them changes the pictures. Save first runs pending events, so
// that queued layout and selection work reaches the window before it is grabbed.
void Save(tw::TfrmMain& window, const std::string& folder, const char* name) {
  QApplication::processEvents();
  window.grab().save(QString::fromStdString(folder + "/" + name + ".png"));
  std::printf("%s/%s.png\n", folder.c_str(), name);
}

// Focuses the first row that matches `wanted`.
template <typename Predicate>
void FocusRow(tw::TfrmMain& window, Predicate wanted) {
  // When no row matches, the current row stays as it was and the next picture shows the earlier
  // selection.
  for (int row = 0; row < window.ListModel()->RowCount(); ++row) {
    if (wanted(window.ListModel()->Row(row))) {
      window.MessageList()->setCurrentIndex(window.ListModel()->index(row, 0));
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s HOME OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  std::string folder = argv[2];
  tw::SetAppLocations(tw::LocationsForHome(argv[1]));
  // Qt needs the application object before any widget is built, and it must outlive the window.
  QApplication application(argc, argv);
  tw::TDataMain data;
  tw::ProgramState state(data);
  tw::TfrmMain window(state);
  window.resize(1100, 720);
  window.show();
  window.SelectInbox();
  Save(window, folder, "inbox");
  FocusRow(window, [](const tw::MessageRow& row) { return row.is_html; });
  Save(window, folder, "html_message");
  FocusRow(window, [](const tw::MessageRow& row) { return row.has_attachments; });
  Save(window, folder, "attachment");
  FocusRow(window, [](const tw::MessageRow& row) { return row.key == tw::kCyrillicSampleKey; });
  Save(window, folder, "main-window-cyrillic");
  FocusRow(window, [](const tw::MessageRow& row) { return row.key == tw::kJapaneseSampleKey; });
  Save(window, folder, "main-window-japanese");
  // The path is joined with no separator added, so MailRoot() has to supply its own.
  window.SelectNode(window.Tree().FindMailboxNode(window.Tree().MailRoot() + "Sent Items.twm"));
  Save(window, folder, "sent_items");
  window.FolderView()->expandAll();
  window.SelectNode(window.Tree().FindMailboxNode(window.Tree().MailRoot() + "Work.FLD/Projects.twm"));
  Save(window, folder, "folder_mailbox");
  window.ToggleFullScreen();
  Save(window, folder, "full_screen");
  // Toggles back, so the root picture is not taken in full screen.
  window.ToggleFullScreen();
  window.SelectNode(window.Tree().Root());
  Save(window, folder, "root");
  window.close();
  return 0;
}
