/*
 * Fills a read-only dialog from one MessageProperties value: the constructor builds a form of
 * labels and a box of header lines, then restores the stored size. Nothing refreshes the fields
 * later, so the window keeps showing what it was given when it was made. Closing goes through
 * done, which stores the size for the next time.
 */
#include "mainwindow/ui/message_properties_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/options.h"
#include "app/ui/option_colours.h"
#include "app/ui/stored_text.h"
#include "app/ui/window_size.h"

namespace tw {
namespace {

constexpr int kDesignedWidth = 460;
constexpr int kDesignedHeight = 400;

// The header pane's value font: the main window font's name at the label's own size.
QFont ValueFont(const QFont& base) {
  QFont font = base;
  font.setFamily(FontFromRecord(ReadFont(OptionsFile(), "MainWindowFont")).family());
  return font;
}

}  // namespace

TfrmMsgProps::TfrmMsgProps(const MessageProperties& properties, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("messagePropertiesWindow"));
  setWindowTitle(QStringLiteral("Message properties window"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Message properties"), this);
  title->setObjectName(QStringLiteral("title"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);

  auto* form = new QFormLayout;
  QFont value_font = ValueFont(font());
  from_ = AddValue(form, "From", properties.from, value_font);
  to_ = AddValue(form, "To", properties.to, value_font);
  subject_ = AddValue(form, "Subject", properties.subject, value_font);
  // A label without a buddy shows an ampersand as it stands.
  date_time_ = AddValue(form, "Date&time", properties.date_time, value_font);
  account_ = AddValue(form, "Account", properties.account, value_font);
  layout->addLayout(form);

  layout->addWidget(new QLabel(QStringLiteral(" Message headers"), this));
  headers_ = new QPlainTextEdit(this);
  headers_->setReadOnly(true);
  // Each header line stays on one row; a long one scrolls sideways instead of being folded.
  headers_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QStringList header_lines;
  for (const std::string& line : properties.headers) header_lines << StoredText(line);
  headers_->setPlainText(header_lines.join(QLatin1Char('\n')));
  // The stretch of 1 gives the headers box the extra height when the window grows; the other rows
  // have none.
  layout->addWidget(headers_, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("closeButton"));
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Qt holds later resizes to this minimum, so a smaller stored size cannot shrink the window
  // below 460 by 400.
  setMinimumSize(kDesignedWidth, kDesignedHeight);
  RestoreSize();
}

QLabel* TfrmMsgProps::AddValue(QFormLayout* form, const char* caption, const std::string& value, const QFont& font) {
  auto* label = new QLabel(StoredText(value), this);
  // With QLabel's default format, a subject such as "<b>x</b>" would be taken for markup and shown
  // bold instead of as it stands.
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setFont(font);
  form->addRow(new QLabel(QString::fromLatin1(caption), this), label);
  return label;
}

// The Close button and Esc both reach this through reject. The size is stored first, while the
// window is still open, because QDialog::done hides it.
void TfrmMsgProps::done(int result) {
  SaveSize();
  QDialog::done(result);
}

void TfrmMsgProps::RestoreSize() {
  const QSize designed(kDesignedWidth, kDesignedHeight);
  RestoreWindowSize(*this, kMessagePropertiesSection, designed, designed);
}

void TfrmMsgProps::SaveSize() const {
  SaveWindowSize(*this, kMessagePropertiesSection);
}

}  // namespace tw
