// What the POP3 client makes of a server's replies once they are read: the
// status line, the lines of a UIDL list and the SASL mechanisms of a CAPA
// list. Kept apart from the connection, so that every reading of what a
// server sends can be tried on bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

struct Pop3StatusLine {
  // kChallenge only where an AUTH exchange allows "+ ..."; kNotProtocol for
  // a line that is none of them, after which nothing more can be matched to
  // the commands sent.
  enum class Kind { kOk, kError, kChallenge, kNotProtocol };
  Kind kind = Kind::kNotProtocol;
  std::string status;  // "+OK", "-ERR", "+", or the line's first characters
  std::string text;    // what follows the status, trimmed
};

// The status line `line` (its line end, if any, is ignored).
Pop3StatusLine ReadPop3StatusLine(const std::string& line, bool challenge_allowed);

// One entry of the server's identifier list.
struct Pop3Uidl {
  uint32_t number = 0;
  std::string uidl;
  bool operator==(const Pop3Uidl&) const = default;
};

// "n identifier" of a UIDL list; false when the line is not one.
bool ParseUidlLine(const std::string& line, Pop3Uidl& entry);

// The entries of a UIDL list's lines; false when a line is not one, or names
// a message number above `max_number`: a mailbox has no such message, and
// the list cannot be paired with the messages it has.
bool ReadUidlList(const std::vector<std::string>& lines, size_t max_number, std::vector<Pop3Uidl>& list);

// The identifiers of a list by message number ("" where it gives none),
// sized for at least `count` messages.
std::vector<std::string> UidlsByNumber(std::vector<Pop3Uidl> list, uint32_t count = 0);

// The mechanisms a CAPA list names on its "SASL" line, in upper case.
std::vector<std::string> SaslMechanismsOfCapabilities(const std::vector<std::string>& capabilities);

}  // namespace tw
