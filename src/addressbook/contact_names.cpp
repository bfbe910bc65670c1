/*
 * Checks, repairs, numbers and orders the names of contacts and groups. The comparisons fold only
 * the ASCII letters, so a name counts as taken here exactly when the INI service would take it for
 * the same section. TakenContactNames holds folded names only, while the names it hands out keep
 * the spelling they were asked for in.
 */
#include "addressbook/contact_names.h"

#include <algorithm>

#include "platform/ini_file.h"

namespace tw {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char FoldedChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Equal for the names the INI service takes for one section.
std::string FoldedName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = FoldedChar(c);
  return folded;
}

std::string TrimBlanks(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::string ContactNameProblem(const std::string& name) {
  if (name.empty()) return "Please type the contact's full name.";
  // The calls to front() here and below rely on the empty name having been returned above.
  bool breaks_section = name.find_first_of("]\r\n") != std::string::npos || name.front() == ';' ||
                        name.front() == '[' || name.find('\0') != std::string::npos;
  if (breaks_section)
    return "A full name cannot hold \"]\" or a line break, nor start with \";\" or \"[\".";
  if (IsBlank(name.front()) || IsBlank(name.back())) return "A full name cannot start or end with a blank.";
  return "";
}

std::string RepairedContactName(const std::string& name) {
  std::string result;
  for (char c : name) {
    if (c == ']')
      result += ')';
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      result += ' ';
    else
      result += c;
  }
  // Blanks first, so that a "[" or ";" behind them is seen as leading.
  result = TrimBlanks(result);
  while (!result.empty() && (result.front() == ';' || IsBlank(result.front()))) result.erase(0, 1);
  // For example, " ;[Bob] " becomes " ;[Bob) " in the loop, then ";[Bob)" once trimmed, "[Bob)"
  // without the semicolon, and "(Bob)" here.
  if (!result.empty() && result.front() == '[') result.front() = '(';
  return TrimBlanks(result);
}

std::string GroupNameProblem(const std::string& name) {
  // The length 2 is needed to get the NUL into the search set; without it the string would end
  // after "/".
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
    return "A group name cannot be empty, \".\" or \"..\", nor hold \"/\".";
  return "";
}

std::string UniqueContactName(const std::string& name, const std::vector<std::string>& taken) {
  return TakenContactNames(taken).TakeUnique(name);
}

TakenContactNames::TakenContactNames(const std::vector<std::string>& taken) {
  for (const std::string& name : taken) folded_.insert(FoldedName(name));
}

bool TakenContactNames::Taken(const std::string& name) const { return folded_.count(FoldedName(name)) > 0; }

std::string TakenContactNames::TakeUnique(const std::string& name) {
  std::string unique = name;
  if (Taken(name)) {
    // The counter is kept under the folded name, so spellings share it. With "Ann" taken, asking
    // for "Ann" gives "Ann (2)" and then asking for "ann" gives "ann (3)". If "Ann (2)" was there
    // from the start, the loop steps over it.
    int& number = last_number_[FoldedName(name)];
    if (number < 2) number = 1;
    do {
      unique = name + " (" + std::to_string(++number) + ")";
    } while (Taken(unique));
  }
  // The numbered name is recorded too, so a later contact really called "Ann (2)" gets a number of
  // its own.
  folded_.insert(FoldedName(unique));
  return unique;
}

bool ContactNameLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) {
                                        // Compared as unsigned, bytes above 0x7f sort after the
                                        // ASCII letters; where char is signed they would come
                                        // first.
                                        return static_cast<unsigned char>(FoldedChar(x)) <
                                               static_cast<unsigned char>(FoldedChar(y));
                                      });
}

}  // namespace tw
