// One row of the main window's message list: what the list shows of a stored
// message, taken from its summary, plus the key that finds it again in the
// mailbox. Rows are plain values kept by the list model; building one never
// touches the mailbox.
#pragma once

#include <string>

#include "store/tw3_message.h"

namespace tw {

// The list's columns in their designed order. Every cell is filled by column,
// never by display position, so moving a column changes nothing here.
enum class MessageColumn { kSubject = 0, kFrom, kAttach, kDateTime, kAccount };
inline constexpr int kMessageColumnCount = 5;

// Row images: an unread row is drawn bold; a read one shows whether it is HTML.
inline constexpr int kUnreadImage = 14;
inline constexpr int kPlainReadImage = 15;
inline constexpr int kHtmlReadImage = 34;

// The attachment column's mark: the character with code 149 (a bullet in the
// 8-bit code page the texts are kept in).
inline constexpr char kAttachmentMark = static_cast<char>(149);

struct MessageRow {
  std::string key;
  std::string subject;
  std::string from;  // the sender, or the recipients while Unsent or Sent Items is shown
  bool has_attachments = false;
  double date_time = 0;  // shown as ListDateText, made only for the rows drawn
  std::string account;
  bool is_html = false;
  int image = kUnreadImage;

  bool Unread() const { return image == kUnreadImage; }
};

// How the second column is filled while a mailbox is listed.
struct RowOptions {
  bool show_to = false;    // Unsent or Sent Items: show SendTo
  bool full_from = false;  // [Options] ShowFullFrom: From instead of FromName
};

MessageRow MakeMessageRow(const cTW3Message& message, const std::string& key, const RowOptions& options);

// 14 when unread, else 34 or 15 by IsHTML.
int RowImageFor(bool is_read, bool is_html);

// The cell text of a row in a column.
std::string CellText(const MessageRow& row, MessageColumn column);

// "SubjectColumn", "FromColumn", ... as the saved column layout names them.
const char* ColumnName(MessageColumn column);
// The header caption; the second column reads "To" while show_to is set.
// The attachment column has an image header and no text.
const char* ColumnCaption(MessageColumn column, bool show_to);

// The date and time as the list shows them: the locale's short date and long
// time.
std::string ListDateText(double ole_date);

}  // namespace tw
