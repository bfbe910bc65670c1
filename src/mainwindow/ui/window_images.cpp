/*
 * Paints small icons in code, or takes them from the application's style, and hands them out by
 * number. WindowImage keeps a table for the life of the program and calls MakeImage only for a
 * number it has not met. SendUnsentIcon stays outside that table and paints anew on each call. The
 * pixmaps and the style need a running QApplication, so no icon can be asked for before it exists.
 */
#include "mainwindow/ui/window_images.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace tw {
namespace {

// An invalid `mark`, as QColor() gives, leaves out the round mark at the bottom right.
QPixmap Envelope(bool open, const QColor& mark) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(90, 90, 90), 1));
  painter.setBrush(open ? QColor(250, 250, 245) : QColor(255, 236, 160));
  // The half-pixel offsets keep the edges sharp: a pen one pixel wide centred on 1.5 covers
  // exactly the pixel from 1 to 2, where a whole number would smear it over two.
  QRectF body(1.5, 4.5, 13, 9);
  painter.drawRect(body);
  if (open) {
    painter.drawLine(QPointF(1.5, 4.5), QPointF(8, 1.0));
    painter.drawLine(QPointF(14.5, 4.5), QPointF(8, 1.0));
  }
  painter.drawLine(QPointF(1.5, 4.5), QPointF(8, 9.5));
  painter.drawLine(QPointF(14.5, 4.5), QPointF(8, 9.5));
  if (mark.isValid()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    painter.drawEllipse(QRectF(10, 10, 6, 6));
  }
  return pixmap;
}

QPixmap Dot(const QColor& colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour.darker(150), 1));
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
  return pixmap;
}

// An envelope with an arrow leaving it: mail going out.
QPixmap Outgoing() {
  QPixmap pixmap = Envelope(false, QColor());
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(30, 130, 50), 2));
  // A shaft and two strokes that meet at its tip, (14, 12.5). They lie over the corner where
  // Envelope puts its mark, which is left out here.
  painter.drawLine(QPointF(7, 12.5), QPointF(14, 12.5));
  painter.drawLine(QPointF(11, 9.5), QPointF(14, 12.5));
  painter.drawLine(QPointF(11, 15.5), QPointF(14, 12.5));
  return pixmap;
}

QIcon Standard(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

// An unknown number gives a null icon, which WindowImage keeps like the others.
QIcon MakeImage(int number) {
  switch (number) {
    case 0: return Standard(QStyle::SP_DriveHDIcon);
    case 1: return QIcon(Envelope(false, QColor(40, 120, 220)));     // Inbox
    case 2: return QIcon(Envelope(false, QColor(230, 140, 20)));     // Unsent
    case 3: return QIcon(Envelope(true, QColor(60, 160, 60)));       // Sent Items
    case 4: return QIcon(Envelope(true, QColor(160, 160, 160)));     // Unfinished
    case 5: return Standard(QStyle::SP_TrashIcon);
    case 6: return QIcon(Envelope(true, QColor()));                  // any other mailbox
    case 7: return Standard(QStyle::SP_DirIcon);
    case 14: return QIcon(Envelope(false, QColor()));                // unread
    case 15: return QIcon(Envelope(true, QColor()));                 // read, plain text
    case 34: return QIcon(Envelope(true, QColor(200, 60, 60)));      // read, HTML
    case kStatusTextImage: return Standard(QStyle::SP_MessageBoxInformation);
    case kTrayIdleImage: return QIcon(Envelope(false, QColor(40, 120, 220)));
    case kTrayCheckingImage: return QIcon(Envelope(false, QColor(240, 200, 0)));
    case kTrayNewMailImage: return QIcon(Envelope(false, QColor(40, 180, 60)));
    case kTrayErrorsImage: return QIcon(Envelope(false, QColor(220, 40, 40)));
    case kOnlineImage: return QIcon(Dot(QColor(60, 180, 60)));
    case kOfflineImage: return QIcon(Dot(QColor(200, 60, 60)));
    default: return QIcon();
  }
}

}  // namespace

// The icon is returned by value, since a later insert may move the table's entries.
QIcon WindowImage(int number) {
  static QHash<int, QIcon> made;
  auto found = made.find(number);
  if (found != made.end()) return *found;
  QIcon icon = MakeImage(number);
  made.insert(number, icon);
  return icon;
}

QIcon SendUnsentIcon() { return QIcon(Outgoing()); }

}  // namespace tw
