/*
 * Reads and edits INI files by parsing the whole file into a Document on each call. Readers look
 * names up in it and return copies; most writers change it and hand it to Save, which writes the
 * complete text anew. Lines that Parse skips, such as comments, are therefore not in a saved file.
 * RenameSection instead edits the raw text and leaves the other lines alone. Nothing is kept
 * between calls, and no lock spans a read and the write that follows it.
 */
#include "platform/ini_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "platform/file_system.h"

namespace tw {
namespace {

struct Entry {
  std::string key;
  std::string value;
};

struct Section {
  std::string name;
  std::vector<Entry> entries;
};

// A name with its ASCII letters lowered: equal folded names are NamesEqual.
std::string FoldedName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return folded;
}

// Sections in file order with an index over their folded names. The index must match the positions
// in `sections`, so Add is called only after Find returned null, and removals are followed by
// Reindex.
struct Document {
  std::vector<Section> sections;
  // Folded name to position, so that files with very many sections read and
  // write in linear time.
  std::unordered_map<std::string, size_t> index;

  // The pointer is good only until the next Add, which may move the sections in memory.
  Section* Find(const std::string& name) {
    auto found = index.find(FoldedName(name));
    return found == index.end() ? nullptr : &sections[found->second];
  }
  Section& Add(const std::string& name) {
    index.emplace(FoldedName(name), sections.size());
    sections.push_back({name, {}});
    return sections.back();
  }
  // After sections were removed.
  void Reindex() {
    // Removing a section shifts the later ones down, so their old positions would lead to the
    // wrong section or past the end.
    index.clear();
    for (size_t i = 0; i < sections.size(); ++i) index.emplace(FoldedName(sections[i].name), i);
  }
};

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// Sections of one name are joined at the place of the first. An unreadable file gives an empty
// document, and keys before the first header are dropped.
Document Parse(const std::string& path) {
  Document document;
  std::string contents;
  if (!ReadWholeFile(path, contents)) return document;
  // Keys too are looked up through hashes, for sections with very many keys.
  std::vector<std::unordered_set<std::string>> keys_seen;
  // SIZE_MAX means that no header has been seen yet. Otherwise this is a position in both
  // `sections` and `keys_seen`, which grow together.
  size_t current = SIZE_MAX;
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    // The last line may lack a line break.
    if (end == std::string::npos) end = contents.size();
    std::string line = Trim(contents.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string::npos) continue;  // a damaged header: skip the line
      std::string name = Trim(line.substr(1, close - 1));
      Section* found = document.Find(name);
      if (!found) {
        found = &document.Add(name);
        keys_seen.emplace_back();
      }
      // Kept as a position, not a pointer, because a later Add may reallocate the vector.
      current = static_cast<size_t>(found - document.sections.data());
      continue;
    }
    // Only the first '=' separates, so "a=b=c" is the key "a" with the value "b=c".
    size_t equals = line.find('=');
    if (current == SIZE_MAX || equals == std::string::npos) continue;
    std::string key = Trim(line.substr(0, equals));
    if (key.empty()) continue;
    // The first occurrence wins, as readers have always seen it.
    if (keys_seen[current].insert(FoldedName(key)).second)
      document.sections[current].entries.push_back({key, Trim(line.substr(equals + 1))});
  }
  return document;
}

// Writes values as stored, quotes included, so that quoted blanks survive a rewrite.
bool Save(const std::string& path, const Document& document) {
  std::string text;
  bool first = true;
  for (const Section& section : document.sections) {
    if (!first) text += "\r\n";
    first = false;
    text += "[" + section.name + "]\r\n";
    for (const Entry& entry : section.entries) text += entry.key + "=" + entry.value + "\r\n";
  }
  return WriteFileAtomically(path, text);
}

const Entry* FindEntry(Document& document, const std::string& section, const std::string& key) {
  Section* found = document.Find(section);
  if (!found) return nullptr;
  for (const Entry& entry : found->entries)
    if (IniFile::NamesEqual(entry.key, key)) return &entry;
  return nullptr;
}

// A value wrapped in one pair of double quotes reads without them.
std::string Unquoted(const std::string& value) {
  // The length test keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

// Keeps section and key names on one line so that a write cannot add entries.
std::string OneLine(const std::string& text) {
  std::string result;
  for (char c : text) result += (c == '\r' || c == '\n') ? ' ' : c;
  return result;
}

// Replaces the value in place, keeping the key's position and spelling; a new key goes to the end
// of its section, a new section to the end of the file.
void SetValue(Document& document, const IniValue& value) {
  Section* found = document.Find(value.section);
  if (!found) found = &document.Add(OneLine(value.section));
  // Each line break character becomes a blank, so "a\r\nb" is stored as "a", two blanks and "b".
  // Otherwise the rest would be parsed as a line of its own.
  std::string clean_value = OneLine(value.value);
  for (Entry& entry : found->entries) {
    if (IniFile::NamesEqual(entry.key, value.key)) {
      entry.value = clean_value;
      return;
    }
  }
  found->entries.push_back({OneLine(value.key), clean_value});
}

}  // namespace

// `value` is left untouched on failure. The digits are checked first because strtoll would accept
// "12abc" as 12.
bool ParseDecimalInteger(const std::string& text, int& value) {
  std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  size_t i = (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
  if (i == trimmed.size()) return false;
  for (size_t j = i; j < trimmed.size(); ++j)
    if (trimmed[j] < '0' || trimmed[j] > '9') return false;
  // strtoll sets errno only on overflow and never clears it, so an old ERANGE would be mistaken
  // for a new one.
  errno = 0;
  long long parsed = std::strtoll(trimmed.c_str(), nullptr, 10);
  // 2147483648 fits a long long but not a 32-bit int, so the range is tested as well as errno.
  if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

// Must fold the same letters as FoldedName, since sections are found by folded name and keys by
// this comparison. Bytes outside ASCII must match exactly.
bool IniFile::NamesEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& default_value) const {
  Document document = Parse(path_);
  const Entry* entry = FindEntry(document, section, key);
  if (!entry) return default_value;
  return Unquoted(entry->value);
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int default_value) const {
  int value = 0;
  // A missing key reads as "", which does not parse, so it takes the default just as a malformed
  // value does. Quoted numbers work, because ReadString removes the quotes.
  return ParseDecimalInteger(ReadString(section, key, ""), value) ? value : default_value;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool default_value) const {
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

bool IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  return WriteValues({{section, key, value}});
}

// Parses once and saves once, so the values reach the file together. When a key occurs twice in
// `values`, the later one wins.
bool IniFile::WriteValues(const std::vector<IniValue>& values) {
  Document document = Parse(path_);
  for (const IniValue& value : values) SetValue(document, value);
  return Save(path_, document);
}

bool IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(const std::string& section) const {
  Document document = Parse(path_);
  return document.Find(section) != nullptr;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  Document document = Parse(path_);
  return FindEntry(document, section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  // The loop's reference to `sections` keeps the whole temporary Document alive until the loop
  // ends.
  for (const Section& section : Parse(path_).sections) names.push_back(section.name);
  return names;
}

std::string IniSectionValues::Value(const std::string& key, const std::string& default_value) const {
  for (const IniValue& value : values)
    if (IniFile::NamesEqual(value.key, key)) return value.value;
  return default_value;
}

std::vector<IniSectionValues> IniFile::ReadAllSections() const {
  std::vector<IniSectionValues> result;
  for (const Section& section : Parse(path_).sections) {
    IniSectionValues& read = result.emplace_back();
    read.name = section.name;
    for (const Entry& entry : section.entries) read.values.push_back({"", entry.key, Unquoted(entry.value)});
  }
  return result;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  Document document = Parse(path_);
  std::vector<std::string> keys;
  if (Section* found = document.Find(section))
    for (const Entry& entry : found->entries) keys.push_back(entry.key);
  return keys;
}

bool IniFile::EraseSection(const std::string& section) {
  Document document = Parse(path_);
  size_t before = document.sections.size();
  std::erase_if(document.sections, [&](const Section& s) { return NamesEqual(s.name, section); });
  document.Reindex();
  // Erasing a section that is not there counts as success and leaves the file unwritten.
  return before == document.sections.size() || Save(path_, document);
}

// Copies the file line by line and replaces only matching headers. Names are compared as Parse
// reads them, so "[ Old ] " matches "old".
IniFile::RenameOutcome IniFile::RenameSection(const std::string& old_name, const std::string& new_name) {
  std::string contents;
  if (!ReadWholeFile(path_, contents)) return RenameOutcome::kNoSuchSection;
  std::string renamed;
  renamed.reserve(contents.size() + new_name.size());
  bool found = false;
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    // The line keeps its own line break, so CRLF, LF or a missing final break is copied unchanged.
    size_t next = end == std::string::npos ? contents.size() : end + 1;
    std::string line = contents.substr(start, next - start);
    start = next;
    // The header as Parse reads it: blanks around, the name up to ']'.
    std::string header = Trim(line);
    size_t close = header.find(']');
    if (!header.empty() && header[0] == '[' && close != std::string::npos &&
        NamesEqual(Trim(header.substr(1, close - 1)), old_name)) {
      // Finds where the line break starts: in "[Old]\r\n" content_end is 4, and the text from 5
      // on, "\r\n", is put after the new header. Anything else behind the ']' is dropped.
      size_t content_end = line.find_last_not_of("\r\n");
      line = "[" + OneLine(new_name) + "]" + line.substr(content_end + 1);
      found = true;
    }
    renamed += line;
  }
  if (!found) return RenameOutcome::kNoSuchSection;
  return WriteFileAtomically(path_, renamed) ? RenameOutcome::kRenamed : RenameOutcome::kWriteFailed;
}

// A missing section or key counts as success, and the file is then not rewritten.
bool IniFile::DeleteKey(const std::string& section, const std::string& key) {
  Document document = Parse(path_);
  Section* found = document.Find(section);
  if (!found) return true;
  size_t before = found->entries.size();
  std::erase_if(found->entries, [&](const Entry& e) { return NamesEqual(e.key, key); });
  return before == found->entries.size() || Save(path_, document);
}

}  // namespace tw
