#include "mainwindow/ui/message_view.h"

#include "app/options.h"
#include "app/ui/qt_user_prompt.h"

namespace tw {

MessageView::MessageView(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    QString link = url.toString();
    emit LinkClicked(link);
    OpenLink(FromQt(link));
  });
}

void MessageView::ShowContent(const ViewContent& content) {
  if (content.is_html) {
    setHtml(ToQt(content.text));
  } else {
    setPlainText(ToQt(content.text));
  }
}

QVariant MessageView::loadResource(int, const QUrl& name) {
  refused_.append(name.toString());
  return QVariant(QByteArray());
}

}  // namespace tw
