/*
 * Saves table column states as numbered keys in one ini section and reads them back. The number in
 * a key is the column's place in the saved order, while reading matches columns by their stored
 * name, so a changed default order does not mix up their settings.
 */
#include "app/column_layout.h"

namespace tw {
namespace {

std::string ColumnKey(size_t position, const char* suffix) {
  return "Column" + std::to_string(position) + suffix;
}

}  // namespace

void WriteColumnLayout(IniFile& file, const std::string& section, const std::vector<ColumnState>& columns) {
  // Clears keys of a longer earlier layout, which the numbers written below would not reach.
  file.EraseSection(section);
  std::vector<IniValue> values;
  for (size_t n = 0; n < columns.size(); ++n) {
    values.push_back({section, ColumnKey(n, "_Name"), columns[n].name});
    values.push_back({section, ColumnKey(n, "_Visible"), columns[n].visible ? "1" : "0"});
    values.push_back({section, ColumnKey(n, "_Width"), std::to_string(columns[n].width)});
    values.push_back({section, ColumnKey(n, "_Sort"), std::to_string(static_cast<int>(columns[n].sort))});
  }
  file.WriteValues(values);
}

void ReadColumnLayout(const IniFile& file, const std::string& section, std::vector<ColumnState>& columns) {
  for (size_t n = 0; n < columns.size(); ++n) {
    std::string name = file.ReadString(section, ColumnKey(n, "_Name"), "");
    for (ColumnState& column : columns) {
      if (column.name != name) continue;
      // Only the position field changes; the vector keeps its order.
      column.position = static_cast<int>(n);
      column.visible = file.ReadBool(section, ColumnKey(n, "_Visible"), true);
      column.width = file.ReadInteger(section, ColumnKey(n, "_Width"), column.width);
      int sort = file.ReadInteger(section, ColumnKey(n, "_Sort"), 0);
      // Other stored numbers become kNone instead of an invalid enum value.
      column.sort = (sort == 1 || sort == 2) ? static_cast<ColumnSort>(sort) : ColumnSort::kNone;
    }
  }
}

}  // namespace tw
