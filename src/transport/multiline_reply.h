// The data of a POP3 multi-line reply (RETR, TOP): finding its end as pieces
// arrive, turning the collected bytes into the message's lines, and the
// progress figure of a retrieve. Pure functions, no state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Where the terminating "." line ends in `piece`, looking at `previous_tail`
// (the last bytes of what came before, at most 4 are used) followed by the
// piece; std::string_view::npos when the piece does not end the reply. A lone
// LF is accepted in place of CR LF.
size_t FindReplyTerminator(std::string_view previous_tail, std::string_view piece);

// The message lines of a complete multi-line reply: the bytes split into
// lines, the status line and the final "." removed, and the dot-stuffing
// undone (a line longer than one character loses a leading "."). A reply
// over the line budget (mime/raw_mail.h) raises MimeError instead.
std::vector<std::string> MessageLinesOfReply(std::string_view reply);

// part * 100 / whole rounded to the nearest integer, halves to the even
// neighbour; a whole of 0 counts as 1.
int64_t RoundedPercent(uint64_t part, uint64_t whole);

}  // namespace tw
