// The saved layout of a list's columns ([MainWnd.MessageList]): for each
// display position n, the keys Column<n>_Name, _Visible, _Width and _Sort.
#pragma once

#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace tw {

enum class ColumnSort { kNone = 0, kDown = 1, kUp = 2 };

struct ColumnState {
  std::string name;  // "SubjectColumn", "FromColumn", ...
  int position = 0;
  bool visible = true;
  int width = 0;
  ColumnSort sort = ColumnSort::kNone;
};

// Erases the section, then writes the four keys of every column in the
// order given (the display order).
void WriteColumnLayout(IniFile& file, const std::string& section, const std::vector<ColumnState>& columns);
// Applies a saved layout to `columns` (their current widths are the default
// widths): entries naming no column are skipped.
void ReadColumnLayout(const IniFile& file, const std::string& section, std::vector<ColumnState>& columns);

}  // namespace tw
