// How a stored message says that it is a redirect, and what that changes when
// it goes out. A redirected copy keeps the first sender's From, so the
// account that redirects it names itself in a block of Resent-* header lines
// (RFC 5322 section 3.6.6) placed before every other line of the record's
// Headers. A received message never starts with such a block (its trace
// lines come first), so the block is the marker: the send path takes the
// envelope sender from its Resent-From, so that bounces come back to the
// redirecting account and receivers check that account's server.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct RedirectBlock {
  std::string from;        // the redirecting account, as an address-list entry
  std::string to;          // the addresses the message is redirected to
  std::string date;        // an RFC 5322 date
  std::string message_id;  // "<...>"
};

// The block's lines, in the order RFC 5322 lists the resent fields; names
// that are not ASCII become encoded words, so the lines go out as stored.
std::vector<std::string> RedirectHeaderLines(const RedirectBlock& block);
// The bare address of the Resent-From in the leading block of `headers`,
// or "" when they do not start with a redirect block.
std::string RedirectingAddress(const std::vector<std::string>& headers);
// The header lines to send with a redirected message: the redirect block and
// the original lines, less the fields the writer writes itself (each of
// those may appear only once, and a second Content-Type could make a
// receiver read the body by the original's MIME structure) and less Bcc.
std::vector<std::string> RedirectedHeaderLines(const std::vector<std::string>& headers);

}  // namespace tw
