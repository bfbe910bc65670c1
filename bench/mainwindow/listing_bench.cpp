// How long the main window takes to list, sort and select in a mailbox of
// 100,000 messages, on the offscreen platform. Prints one line per figure.
//   mainwindow_listing_bench [MESSAGES]
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <functional>

#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/message_list_model.h"
#include "platform/file_system.h"
#include "sample_mail.h"
#include "store/program_state.h"

namespace {

// Wall-clock seconds; the processor time of the same work goes to `cpu`,
// which is steadier on a shared machine.
double Seconds(const std::function<void()>& work, double* cpu = nullptr) {
  std::clock_t cpu_start = std::clock();
  auto start = std::chrono::steady_clock::now();
  work();
  // Work that is only posted as events, such as a layout or a repaint, runs here, so its cost
  // lands inside both the wall-clock and the processor figure.
  QApplication::processEvents();
  if (cpu) *cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the QApplication is constructed, so this must stay ahead of
  // that line; set later, it would have no effect and the run would need a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int messages = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::string pattern = tw::TempFolder() + "tidewing-bench-XXXXXX";
  // mkdtemp overwrites the X's in the buffer with the name it chose, which is why it gets the
  // writable pattern.data().
  std::string home = ::mkdtemp(pattern.data());
  std::string root = tw::PrepareSampleHome(home);

  double written = Seconds([&] { tw::WriteSampleMessages(root + "Inbox.twm", messages, 0); });
  std::printf("write %d messages through the store: %.2f s\n", messages, written);

  QApplication application(argc, argv);
  tw::TDataMain data;
  tw::ProgramState state(data);
  tw::TfrmMain window(state);
  window.resize(1200, 800);
  window.show();
  // Draining the events of the first show here keeps the initial layout and painting out of the
  // figure for listing the Inbox.
  QApplication::processEvents();

  double cpu = 0;
  double listed = Seconds([&] { window.SelectInbox(); }, &cpu);
  std::printf("list the Inbox (open, read %d summaries, sort, show the first): %.2f s (processor %.2f s)\n",
              window.ListModel()->RowCount(), listed, cpu);
  QTreeView* list = window.MessageList();
  double by_subject = Seconds([&] { list->sortByColumn(0, Qt::AscendingOrder); }, &cpu);
  std::printf("sort by Subject: %.2f s (processor %.2f s)\n", by_subject, cpu);
  // Each sort starts from the order the one before it left, so the figures depend on this sequence
  // and compare only between runs that keep it.
  double by_from = Seconds([&] { list->sortByColumn(1, Qt::AscendingOrder); }, &cpu);
  std::printf("sort by From: %.2f s (processor %.2f s)\n", by_from, cpu);
  double by_date = Seconds([&] { list->sortByColumn(3, Qt::DescendingOrder); }, &cpu);
  std::printf("sort by Date&Time: %.2f s (processor %.2f s)\n", by_date, cpu);
  double select_all = Seconds([&] { list->selectAll(); });
  std::printf("select all rows: %.2f s\n", select_all);
  double scroll = Seconds([&] {
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // repaint paints at once, where update would only queue a paint for later.
    list->viewport()->repaint();
  });
  std::printf("scroll to the end and paint: %.3f s\n", scroll);
  double focus_last = Seconds([&] {
    list->setCurrentIndex(window.ListModel()->index(window.ListModel()->RowCount() - 1, 0));
  });
  std::printf("focus and show the last row: %.3f s\n", focus_last);
  window.close();
  tw::RemoveTree(home);
  return 0;
}
