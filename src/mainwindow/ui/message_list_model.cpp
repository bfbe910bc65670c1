/*
 * Keeps the listed messages in one vector, sorted by the current order, and announces changes to
 * attached views through Qt's model signals. Rows arrive in bulk and are sorted together, or
 * singly and are placed by a position search that relies on the vector being sorted already. A new
 * order moves the rows and remaps the persistent indexes that views hold. Insertions, removals and
 * sorting all shift row numbers, so a message is identified lastingly by its key, which is also
 * what a drag carries.
 */
#include "mainwindow/ui/message_list_model.h"

#include <QMimeData>
#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "app/ui/stored_text.h"
#include "mainwindow/ui/window_images.h"

namespace tw {
namespace {

// The bullet of the attachment column, shown as the character it stands for.
constexpr char16_t kBullet = 0x2022;

}  // namespace

// Going through SetListFont derives the bold font too; with no rows yet, it emits nothing.
MessageListModel::MessageListModel(QObject* parent) : QAbstractTableModel(parent) { SetListFont(QFont()); }

void MessageListModel::SetRows(std::vector<MessageRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  SortRows(rows_, order_);
  endResetModel();
}

void MessageListModel::Clear() { SetRows({}); }

int MessageListModel::AddRow(MessageRow row) {
  // The position is worked out first because beginInsertRows must name the final index before the
  // vector changes.
  int index = static_cast<int>(SortedInsertPosition(rows_, row, order_));
  beginInsertRows(QModelIndex(), index, index);
  rows_.insert(rows_.begin() + index, std::move(row));
  endInsertRows();
  return index;
}

void MessageListModel::RemoveRowAt(int index) {
  if (index < 0 || index >= RowCount()) return;
  beginRemoveRows(QModelIndex(), index, index);
  rows_.erase(rows_.begin() + index);
  endRemoveRows();
}

void MessageListModel::RemoveRowsWithKeys(const std::vector<std::string>& keys) {
  std::unordered_set<std::string> wanted(keys.begin(), keys.end());
  std::vector<int> doomed;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (wanted.count(rows_[i].key)) doomed.push_back(static_cast<int>(i));
  }
  // One removal per row keeps the selection of the other rows; past a few
  // hundred, a reset is far cheaper than moving the rows one at a time.
  constexpr size_t kSingleRemovalLimit = 256;
  if (doomed.size() <= kSingleRemovalLimit) {
    // Going from the back keeps the remaining indexes valid: with rows 2 and 5 doomed, 5 goes
    // first and 2 still names the right row.
    for (auto row = doomed.rbegin(); row != doomed.rend(); ++row) RemoveRowAt(*row);
    return;
  }
  beginResetModel();
  std::erase_if(rows_, [&wanted](const MessageRow& row) { return wanted.count(row.key) > 0; });
  endResetModel();
}

void MessageListModel::SetRowImage(int index, int image) {
  if (index < 0 || index >= RowCount()) return;
  rows_[static_cast<size_t>(index)].image = image;
  emit dataChanged(this->index(index, 0), this->index(index, kMessageColumnCount - 1));
}

// A linear scan that stops at the first match, so its cost grows with the mailbox.
int MessageListModel::RowOfKey(const std::string& key) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

int MessageListModel::UnreadCount() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const MessageRow& row) { return row.Unread(); }));
}

void MessageListModel::SetShowTo(bool show_to) {
  if (show_to == show_to_) return;
  show_to_ = show_to;
  int from = static_cast<int>(MessageColumn::kFrom);
  // Just the caption depends on this flag; data() does not read it, so no cell needs repainting.
  emit headerDataChanged(Qt::Horizontal, from, from);
}

void MessageListModel::SetListFont(const QFont& font) {
  font_ = font;
  bold_font_ = font;
  bold_font_.setBold(true);
  // An empty list has no last row to name, hence the guard. The signal spans the whole table
  // because every cell takes its font from here.
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(RowCount() - 1, kMessageColumnCount - 1));
}

void MessageListModel::SetOrder(const RowOrder& order) {
  order_ = order;
  Resort();
}

void MessageListModel::sort(int column, Qt::SortOrder order) {
  // Qt views pass column -1 to ask for no sorting; the present order then stays.
  if (column < 0 || column >= kMessageColumnCount) return;
  SetOrder(RowOrder{static_cast<MessageColumn>(column),
                    order == Qt::AscendingOrder ? SortDirection::kUp : SortDirection::kDown});
}

// Sorts while keeping the selection and the focused row on their messages.
void MessageListModel::Resort() {
  // This must come before any row moves: views answer it by saving their selection and current row
  // as persistent indexes, which are remapped below.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<size_t> old_position(rows_.size());
  std::iota(old_position.begin(), old_position.end(), 0);
  std::vector<MessageRow> sorted(rows_.size());
  // Sort positions by their rows, stably, exactly as SortRows would.
  std::stable_sort(old_position.begin(), old_position.end(), [this](size_t a, size_t b) {
    int result = CompareRows(rows_[a], rows_[b], order_.column);
    // Descending flips the test instead of reversing the result, so rows that compare equal keep
    // their earlier relative order in both directions.
    return order_.direction == SortDirection::kUp ? result < 0 : result > 0;
  });
  std::vector<int> new_position(rows_.size());
  for (size_t i = 0; i < old_position.size(); ++i) {
    sorted[i] = std::move(rows_[old_position[i]]);
    // new_position is the inverse of old_position. If old_position is {2, 0, 1}, new_position
    // becomes {1, 2, 0}: the row once at 0 is now at 1.
    new_position[old_position[i]] = static_cast<int>(i);
  }
  rows_ = std::move(sorted);
  QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& index : from) {
    // The two lists must match entry for entry, so an invalid index still gets a placeholder.
    to.append(index.isValid() ? this->index(new_position[static_cast<size_t>(index.row())], index.column())
                              : QModelIndex());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Rows have no children, so a valid parent yields 0, as Qt expects of a table model.
int MessageListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

int MessageListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kMessageColumnCount;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= RowCount()) return QVariant();
  const MessageRow& row = Row(index.row());
  auto column = static_cast<MessageColumn>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      if (column == MessageColumn::kAttach) return row.has_attachments ? QString(QChar(kBullet)) : QString();
      return StoredText(CellText(row, column));
    case Qt::DecorationRole:
      if (column == MessageColumn::kSubject) return WindowImage(row.image);
      return QVariant();
    case Qt::FontRole:
      // Boldness is worked out from the row at each paint, so it needs no state of its own.
      return row.Unread() ? bold_font_ : font_;
    case Qt::TextAlignmentRole:
      if (column == MessageColumn::kAttach) return int(Qt::AlignCenter);
      return QVariant();
    default:
      return QVariant();
  }
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kMessageColumnCount) return QVariant();
  auto column = static_cast<MessageColumn>(section);
  if (role == Qt::DisplayRole) {
    if (column == MessageColumn::kAttach) return QString(QChar(kBullet));
    return QString::fromLatin1(ColumnCaption(column, show_to_));
  }
  if (role == Qt::ToolTipRole && column == MessageColumn::kAttach) return QStringLiteral("Attachments");
  return QVariant();
}

// Rows can be dragged out, but without a drop flag none accepts a drop.
Qt::ItemFlags MessageListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList MessageListModel::mimeTypes() const { return {QString::fromLatin1(kMessageRowsMimeType)}; }

QMimeData* MessageListModel::mimeData(const QModelIndexList& indexes) const {
  QByteArray keys;
  for (const QModelIndex& index : indexes) {
    // A selected row arrives as one index per column; taking column 0 alone writes its key once.
    // Keys k1 and k2 give "k1\nk2\n", with a newline after the last key too.
    if (index.column() != 0) continue;
    keys += QByteArray::fromStdString(Row(index.row()).key) + '\n';
  }
  // Ownership of the new object passes to the caller, as Qt's mimeData contract has it.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kMessageRowsMimeType), keys);
  return data;
}

Qt::DropActions MessageListModel::supportedDragActions() const { return Qt::MoveAction; }

}  // namespace tw
