/*
 * Turns messages into list rows and rows into cell texts. MakeMessageRow settles the second
 * column's text and the image when the row is built; CellText later works from the row alone and
 * formats the date only then. A column value outside the enum gives an empty text.
 */
#include "mainwindow/message_row.h"

#include "platform/clock.h"

namespace tw {

// Unread wins over HTML: an unread HTML message gets 14, not 34, because MessageRow::Unread tells
// the state from the image alone.
int RowImageFor(bool is_read, bool is_html) {
  if (!is_read) return kUnreadImage;
  return is_html ? kHtmlReadImage : kPlainReadImage;
}

std::string ListDateText(double ole_date) { return FormatShortDate(ole_date) + " " + FormatLongTime(ole_date); }

MessageRow MakeMessageRow(const cTW3Message& message, const std::string& key, const RowOptions& options) {
  MessageRow row;
  row.key = key;
  row.subject = message.Subject;
  // show_to wins over full_from: with both set the row holds SendTo.
  if (options.show_to) {
    row.from = message.SendTo;
  } else {
    row.from = options.full_from ? message.From : message.FromName;
  }
  row.has_attachments = message.HasAttachments;
  row.date_time = message.DateTime;
  row.account = message.Account;
  row.is_html = message.IsHTML;
  row.image = RowImageFor(message.IsRead, message.IsHTML);
  return row;
}

std::string CellText(const MessageRow& row, MessageColumn column) {
  switch (column) {
    case MessageColumn::kSubject: return row.subject;
    case MessageColumn::kFrom: return row.from;
    case MessageColumn::kAttach: return row.has_attachments ? std::string(1, kAttachmentMark) : std::string();
    case MessageColumn::kDateTime: return ListDateText(row.date_time);
    case MessageColumn::kAccount: return row.account;
  }
  return std::string();
}

const char* ColumnName(MessageColumn column) {
  switch (column) {
    case MessageColumn::kSubject: return "SubjectColumn";
    case MessageColumn::kFrom: return "FromColumn";
    case MessageColumn::kAttach: return "AttachColumn";
    case MessageColumn::kDateTime: return "DateTimeColumn";
    case MessageColumn::kAccount: return "AccountColumn";
  }
  return "";
}

// show_to has to match the RowOptions the rows were built with, or the caption names a field the
// cells do not hold.
const char* ColumnCaption(MessageColumn column, bool show_to) {
  switch (column) {
    case MessageColumn::kSubject: return "Subject";
    case MessageColumn::kFrom: return show_to ? "To" : "From";
    case MessageColumn::kAttach: return "";
    case MessageColumn::kDateTime: return "Date&Time";
    case MessageColumn::kAccount: return "Account";
  }
  return "";
}

}  // namespace tw
