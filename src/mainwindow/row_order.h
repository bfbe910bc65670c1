// The order of the message list: the column the user sorts on and its
// direction. Dates compare as dates, every other column as text without
// regard to case. Sorting is stable, so rows that compare equal keep the
// order they had (the mailbox's key order after a listing).
#pragma once

#include <vector>

#include "mainwindow/message_row.h"

namespace tw {

enum class SortDirection { kUp, kDown };  // up: smallest first

struct RowOrder {
  MessageColumn column = MessageColumn::kDateTime;
  SortDirection direction = SortDirection::kDown;
};

// -1, 0 or 1 as a is smaller than, equal to or greater than b in `column`.
int CompareRows(const MessageRow& a, const MessageRow& b, MessageColumn column);

// Case-insensitive (ASCII) comparison of two texts: -1, 0 or 1.
int CompareTextsWithoutCase(const std::string& a, const std::string& b);

void SortRows(std::vector<MessageRow>& rows, const RowOrder& order);

// Where a row belongs in rows already sorted by `order`: after every row that
// does not sort after it, so that a new row lands behind its equals.
size_t SortedInsertPosition(const std::vector<MessageRow>& rows, const MessageRow& row, const RowOrder& order);

}  // namespace tw
