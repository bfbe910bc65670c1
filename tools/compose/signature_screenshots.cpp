// A picture of the signature windows side by side, as a user meets them:
// "Manage signatures" with three signatures (the first the default) and the
// "Insert signature" chooser previewing one. Runs on any Qt platform
// (offscreen is enough): compose_signature_screenshots OUTPUT.png
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "app/locations.h"
#include "compose/signatures.h"
#include "compose/ui/signature_chooser.h"
#include "compose/ui/signatures_window.h"
#include "platform/file_system.h"

namespace {

QPixmap Grab(QWidget& window, QSize size) {
  window.resize(size);
  window.show();
  QApplication::processEvents();
  return window.grab();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  std::string home = tw::MakeTempFile("tidewing-signatures-");
  tw::RemoveFile(home);
  tw::CreateDirectories(home + "/Signatures");
  tw::SetAppLocations(tw::LocationsForHome(home));
  tw::AddSignature("Work", {"Ann Lee", "Corvane Ltd, Harbour Road 4", "+44 20 7946 0000"});
  tw::AddSignature("Home", {"Ann", "-- ", "Sent from my desk"});
  tw::AddSignature("Short", {"A."});

  QApplication application(argc, argv);
  tw::TfrmSignatures manage;
  manage.List()->setCurrentRow(1);
  QPixmap left = Grab(manage, {380, 320});
  tw::TfrmInsertSignature chooser;
  chooser.List()->setCurrentRow(0);
  QPixmap right = Grab(chooser, {460, 320});

  QPixmap both(left.width() + right.width() + 24, std::max(left.height(), right.height()) + 16);
  both.fill(Qt::white);
  QPainter painter(&both);
  painter.drawPixmap(8, 8, left);
  painter.drawPixmap(left.width() + 16, 8, right);
  painter.end();
  bool saved = both.save(QString::fromLocal8Bit(argv[1]));
  tw::RemoveTree(home);
  if (!saved) return 1;
  std::printf("%s\n", argv[1]);
  return 0;
}
