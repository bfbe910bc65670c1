#include "app/column_layout.h"

namespace tw {
namespace {

std::string ColumnKey(size_t position, const char* suffix) {
  return "Column" + std::to_string(position) + suffix;
}

}  // namespace

void WriteColumnLayout(IniFile& file, const std::string& section, const std::vector<ColumnState>& columns) {
  file.EraseSection(section);
  for (size_t n = 0; n < columns.size(); ++n) {
    file.WriteString(section, ColumnKey(n, "_Name"), columns[n].name);
    file.WriteBool(section, ColumnKey(n, "_Visible"), columns[n].visible);
    file.WriteInteger(section, ColumnKey(n, "_Width"), columns[n].width);
    file.WriteInteger(section, ColumnKey(n, "_Sort"), static_cast<int>(columns[n].sort));
  }
}

void ReadColumnLayout(const IniFile& file, const std::string& section, std::vector<ColumnState>& columns) {
  for (size_t n = 0; n < columns.size(); ++n) {
    std::string name = file.ReadString(section, ColumnKey(n, "_Name"), "");
    for (ColumnState& column : columns) {
      if (column.name != name) continue;
      column.position = static_cast<int>(n);
      column.visible = file.ReadBool(section, ColumnKey(n, "_Visible"), true);
      column.width = file.ReadInteger(section, ColumnKey(n, "_Width"), column.width);
      int sort = file.ReadInteger(section, ColumnKey(n, "_Sort"), 0);
      column.sort = (sort == 1 || sort == 2) ? static_cast<ColumnSort>(sort) : ColumnSort::kNone;
    }
  }
}

}  // namespace tw
