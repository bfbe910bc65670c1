// The message list of the main window as an item model: one row per message
// of the current mailbox, kept in the order the user sorts on. Rows are plain
// MessageRow values (no widget per row), so a mailbox of 100,000 messages
// lists and scrolls without trouble. Unread rows are bold. The model never
// reads the mailbox; the window hands it rows.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <vector>

#include "mainwindow/message_row.h"
#include "mainwindow/row_order.h"

namespace tw {

inline constexpr const char* kMessageRowsMimeType = "application/x-tidewing-message-rows";

class MessageListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit MessageListModel(QObject* parent = nullptr);

  // Replaces every row and sorts them.
  void SetRows(std::vector<MessageRow> rows);
  void Clear();
  // Inserts a row where the current order puts it; returns its index.
  int AddRow(MessageRow row);
  void RemoveRowAt(int index);
  // Removes the rows of these keys in one pass.
  void RemoveRowsWithKeys(const std::vector<std::string>& keys);
  void SetRowImage(int index, int image);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const MessageRow& Row(int index) const { return rows_[static_cast<size_t>(index)]; }
  // The index of the row with `key`, or -1.
  int RowOfKey(const std::string& key) const;
  int UnreadCount() const;

  // The second column reads "To" while Unsent or Sent Items is listed.
  void SetShowTo(bool show_to);
  bool ShowTo() const { return show_to_; }
  void SetListFont(const QFont& font);

  const RowOrder& Order() const { return order_; }
  void SetOrder(const RowOrder& order);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order) override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;

 private:
  void Resort();

  std::vector<MessageRow> rows_;
  RowOrder order_;
  bool show_to_ = false;
  QFont font_;
  QFont bold_font_;
};

}  // namespace tw
