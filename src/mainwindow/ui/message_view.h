// The message view: shows the display text of a message, HTML mail as HTML and
// plain text as the HTML that TextToHtml made of it (or pre-formatted). Mail
// comes from strangers, so the view runs nothing and never touches the file
// system or the network for a message: every resource request (images, style
// sheets, remote or local) is answered here with a small blank placeholder
// image, which is nothing as a style sheet. Qt would otherwise read an image
// from the named path itself whenever the answer is not an image, and
// a named pipe or device there would block the window for good. When a shown
// message asked for anything, a one-line "Remote content blocked" note sits
// above the text. A clicked link is handed to OpenLink, still encoded, never
// followed inside the view.
#pragma once

#include <QStringList>
#include <QTextBrowser>

#include "mainwindow/message_display.h"

class QLabel;

namespace tw {

inline constexpr const char* kRemoteContentBlockedText = "Remote content blocked";

class MessageView : public QTextBrowser {
  Q_OBJECT
 public:
  explicit MessageView(QWidget* parent = nullptr);

  void ShowContent(const ViewContent& content);

  // Every resource the shown message asked for, answered from here.
  const QStringList& RefusedResources() const { return refused_; }
  // The "Remote content blocked" note; shown only while it applies.
  QLabel* BlockedNote() const { return blocked_note_; }
  // What an image request is answered with.
  static const QImage& ImagePlaceholder();

  QVariant loadResource(int type, const QUrl& name) override;

 signals:
  void LinkClicked(const QString& link);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateBlockedNote();
  void PlaceBlockedNote();

  QStringList refused_;
  QLabel* blocked_note_;
};

}  // namespace tw
