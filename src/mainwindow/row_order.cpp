/*
 * Compares and sorts message rows by one chosen column, and finds where a new row goes in a sorted
 * list. SortRows and SortedInsertPosition both decide through SortsBefore, so an inserted row
 * lands where the same order puts it. SortsBefore turns the three-way result of CompareRows into a
 * yes or no for the direction.
 */
#include "mainwindow/row_order.h"

#include <algorithm>

namespace tw {
namespace {

// Only A to Z change, as 'A' (65) to 'a' (97). Bytes above 127 stay as they are and compare by
// value.
unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

int CompareDates(double a, double b) {
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

bool SortsBefore(const MessageRow& a, const MessageRow& b, const RowOrder& order) {
  int result = CompareRows(a, b, order.column);
  // Equal rows give false in both directions, which the standard algorithms below require.
  return order.direction == SortDirection::kUp ? result < 0 : result > 0;
}

}  // namespace

int CompareTextsWithoutCase(const std::string& a, const std::string& b) {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
    unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // "Ann" and "anna" agree over the common 3 bytes, so the shorter one is smaller: -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareRows(const MessageRow& a, const MessageRow& b, MessageColumn column) {
  // Straight from the row's fields: sorting 100,000 rows makes millions of
  // comparisons, and a cell text is a fresh string.
  switch (column) {
    case MessageColumn::kSubject: return CompareTextsWithoutCase(a.subject, b.subject);
    case MessageColumn::kFrom: return CompareTextsWithoutCase(a.from, b.from);
    case MessageColumn::kAttach:  // an empty cell sorts before the mark
      return a.has_attachments == b.has_attachments ? 0 : (a.has_attachments ? 1 : -1);
    case MessageColumn::kDateTime: return CompareDates(a.date_time, b.date_time);
    case MessageColumn::kAccount: return CompareTextsWithoutCase(a.account, b.account);
  }
  return 0;
}

void SortRows(std::vector<MessageRow>& rows, const RowOrder& order) {
  std::stable_sort(rows.begin(), rows.end(),
                   [&order](const MessageRow& a, const MessageRow& b) { return SortsBefore(a, b, order); });
}

size_t SortedInsertPosition(const std::vector<MessageRow>& rows, const MessageRow& row, const RowOrder& order) {
  // With dates 5, 3, 3, 1 sorted down, a new 3 gets position 3, just before the 1.
  auto place = std::upper_bound(rows.begin(), rows.end(), row, [&order](const MessageRow& a, const MessageRow& b) {
    return SortsBefore(a, b, order);
  });
  return static_cast<size_t>(place - rows.begin());
}

}  // namespace tw
