// The tray icon's four states drawn by the program's own image code, side by
// side and labelled, for the screenshots (the virtual X screen has no tray to
// capture): mainwindow_tray_states OUTPUT.png
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

#include "mainwindow/ui/window_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mainwindow_tray_states OUTPUT.png\n");
    return 2;
  }
  QApplication application(argc, argv);
  struct State {
    int image;
    const char* caption;
  };
  const State states[] = {{tw::kTrayIdleImage, "28 idle"},
                          {tw::kTrayCheckingImage, "29 checking"},
                          {tw::kTrayNewMailImage, "30 new mail"},
                          {tw::kTrayErrorsImage, "31 errors"}};
  const int cell = 140;
  QPixmap strip(cell * 4, 120);
  strip.fill(Qt::white);
  QPainter painter(&strip);
  for (int i = 0; i < 4; ++i) {
    QPixmap icon = tw::WindowImage(states[i].image).pixmap(16, 16);
    painter.drawPixmap(QRect(i * cell + 38, 10, 64, 64), icon);
    painter.drawPixmap(QRect(i * cell + 62, 84, 16, 16), icon);  // the size a tray shows
    painter.drawText(QRect(i * cell, 100, cell, 20), Qt::AlignCenter, states[i].caption);
  }
  painter.end();
  if (!strip.save(QString::fromLocal8Bit(argv[1]))) return 1;
  std::printf("%s\n", argv[1]);
  return 0;
}
