#include "mainwindow/ui/message_view.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QResizeEvent>

#include "app/options.h"
#include "app/ui/stored_text.h"

namespace tw {

MessageView::MessageView(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
  blocked_note_ = new QLabel(kRemoteContentBlockedText, this);
  blocked_note_->setObjectName("lblRemoteContentBlocked");
  blocked_note_->setContentsMargins(4, 2, 4, 2);
  blocked_note_->setAutoFillBackground(true);
  blocked_note_->setBackgroundRole(QPalette::ToolTipBase);
  blocked_note_->setForegroundRole(QPalette::ToolTipText);
  blocked_note_->hide();
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // Encoded, so a "%20" in the link never becomes a blank that splits it.
    QString link = QString::fromLatin1(url.toEncoded());
    emit LinkClicked(link);
    OpenLink(RecordText(link));
  });
}

const QImage& MessageView::ImagePlaceholder() {
  static const QImage placeholder = [] {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
  }();
  return placeholder;
}

void MessageView::ShowContent(const ViewContent& content) {
  refused_.clear();
  // A fresh document: resources answered for an earlier message stay cached
  // in the old one, so this message's requests all reach loadResource.
  document()->clear();
  if (content.is_html) {
    setHtml(StoredText(content.text));
  } else {
    setPlainText(StoredText(content.text));
  }
  // Laying the whole document out now asks for every image it names, so the
  // note is right before the message is first painted.
  document()->documentLayout()->documentSize();
  UpdateBlockedNote();
}

QVariant MessageView::loadResource(int type, const QUrl& name) {
  refused_.append(name.toString());
  if (blocked_note_->isHidden()) QMetaObject::invokeMethod(this, &MessageView::UpdateBlockedNote, Qt::QueuedConnection);
  // Whatever the type, the answer is the placeholder image: the document
  // caches answers by name alone, so a style sheet answered with empty data
  // would be what an image of the same name finds, and an image that is not
  // one is read from its path. As a style sheet an image is simply nothing.
  Q_UNUSED(type);
  return ImagePlaceholder();
}

void MessageView::UpdateBlockedNote() {
  bool blocked = !refused_.isEmpty();
  if (blocked == !blocked_note_->isHidden()) return;
  blocked_note_->setVisible(blocked);
  setViewportMargins(0, blocked ? blocked_note_->sizeHint().height() : 0, 0, 0);
  PlaceBlockedNote();
}

void MessageView::PlaceBlockedNote() {
  int frame = frameWidth();
  blocked_note_->setGeometry(frame, frame, width() - 2 * frame, blocked_note_->sizeHint().height());
}

void MessageView::resizeEvent(QResizeEvent* event) {
  QTextBrowser::resizeEvent(event);
  PlaceBlockedNote();
}

}  // namespace tw
