// INI settings files. Sections and keys match without regard to ASCII case; a
// value wrapped in one pair of double quotes reads back without them (that is
// how leading and trailing blanks are kept). Every call opens the file, reads
// or writes, and closes it: there is no cache, so a value written by one part
// of the program is seen by the next reader at once. Writes replace the file
// through a temporary file and a rename. A missing, unreadable or garbled file
// reads as a file without keys.
#pragma once

#include <string>
#include <vector>

namespace tw {

// One value to write, for writing many at once.
struct IniValue {
  std::string section;
  std::string key;
  std::string value;
};

// One section as the readers see it: its keys in file order with their values
// (surrounding quotes already taken off), for reading a whole file at once.
struct IniSectionValues {
  std::string name;
  std::vector<IniValue> values;  // `section` left empty
  // The value of `key` (matched without case), or `default_value`.
  std::string Value(const std::string& key, const std::string& default_value) const;
};

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& default_value) const;
  // A value that is not a decimal integer gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int default_value) const;
  // Any non-zero integer is true; a value that is not an integer gives the default.
  bool ReadBool(const std::string& section, const std::string& key, bool default_value) const;

  // Each write returns false when the file could not be written.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, int value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);
  // Writes every value in order with one replacement of the file.
  bool WriteValues(const std::vector<IniValue>& values);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // Section names in file order.
  std::vector<std::string> ReadSections() const;
  // Every section with its values, from one read of the file.
  std::vector<IniSectionValues> ReadAllSections() const;
  // Key names of a section in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;
  bool EraseSection(const std::string& section);
  enum class RenameOutcome { kRenamed, kNoSuchSection, kWriteFailed };
  // Gives the section a new name in place: only its header lines change (all
  // of them, as the readers join sections of one name), so its keys, keys the
  // program does not know, comments and the order stay exactly as they were.
  // Whether the new name is taken is for the caller to decide.
  RenameOutcome RenameSection(const std::string& old_name, const std::string& new_name);
  bool DeleteKey(const std::string& section, const std::string& key);

  // Case-insensitive ASCII comparison used for section and key names.
  static bool NamesEqual(const std::string& a, const std::string& b);

 private:
  std::string path_;
};

// Strict decimal integer (optional sign, digits, blanks around); false otherwise.
bool ParseDecimalInteger(const std::string& text, int& value);

}  // namespace tw
