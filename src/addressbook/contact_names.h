// What may be a contact's full name or a group's name. A full name is the
// heading of its INI section, so "]", a line break, a leading ";" or "[", or
// blanks at either end would break or silently rename the section; a group
// name becomes a file name in the contacts folder. The dialogs refuse such
// names with the message given here; imported names are repaired instead.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tw {

// "" when `name` can be a contact's full name, else the message to show.
std::string ContactNameProblem(const std::string& name);
// The name with what ContactNameProblem refuses replaced: "]" by ")", a
// leading "[" by "(", leading ";" dropped, line breaks, tabs and other control
// characters by blanks, blanks at the ends trimmed. May be empty.
std::string RepairedContactName(const std::string& name);

// "" when `name` can be a group's name (and so a file name), else the message
// to show: empty, ".", "..", or holding "/" or NUL.
std::string GroupNameProblem(const std::string& name);

// `name` when no entry of `taken` equals it (ASCII case ignored, as the INI
// service compares section names), else the first of "name (2)",
// "name (3)"... that is free.
std::string UniqueContactName(const std::string& name, const std::vector<std::string>& taken);

// The names taken in a group, for naming many new contacts one after another
// (an import of a large address book) in linear time, however many of them
// share one name.
class TakenContactNames {
 public:
  explicit TakenContactNames(const std::vector<std::string>& taken);
  // What UniqueContactName gives for the names taken so far; the name given
  // is taken from then on.
  std::string TakeUnique(const std::string& name);

 private:
  bool Taken(const std::string& name) const;

  std::unordered_set<std::string> folded_;
  // For each name asked for, the number its last "(N)" got: every lower
  // number is taken already, so the search goes on from there.
  std::unordered_map<std::string, int> last_number_;
};

// Case-insensitive order of names, as the lists show them.
bool ContactNameLess(const std::string& a, const std::string& b);

}  // namespace tw
