// The message view: shows the display text of a message, HTML mail as HTML and
// plain text as the HTML that TextToHtml made of it (or pre-formatted). Mail
// comes from strangers, so the view runs nothing and loads nothing a message
// names: every resource request (images, style sheets, remote or local) is
// answered with empty data here, before the document could fetch it itself.
// A clicked link is handed to OpenLink, never followed inside the view.
#pragma once

#include <QStringList>
#include <QTextBrowser>

#include "mainwindow/message_display.h"

namespace tw {

class MessageView : public QTextBrowser {
  Q_OBJECT
 public:
  explicit MessageView(QWidget* parent = nullptr);

  void ShowContent(const ViewContent& content);

  // Every resource the shown documents asked for, answered with nothing.
  const QStringList& RefusedResources() const { return refused_; }

  // Answers every request with empty data. A null answer would make the
  // document read file: and relative names from the disk on its own.
  QVariant loadResource(int type, const QUrl& name) override;

 signals:
  void LinkClicked(const QString& link);

 private:
  QStringList refused_;
};

}  // namespace tw
