// The LZRW1/KH compressor and expander for stored item bodies. A body is cut
// into pieces of 32,768 bytes; each becomes one block behind a 16-bit
// little-endian length, either stored (flag 0x80) or coded (flag 0x40: 16-bit
// big-endian control words, literals, copies of 3-18 bytes from up to 4,095
// back, runs of 16-4,111 equal bytes). Every byte is fixed by the file format,
// so both the coder's choices and the block layout must not change.
// Stateless; safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

inline constexpr size_t kCompressionPiece = 32768;
// A coder may overrun the piece's length by a control word and a run item
// before it notices the piece does not shrink.
inline constexpr size_t kCompressionOutputArea = kCompressionPiece + 6;

// Codes one piece of 1..32,768 bytes into `block` (at least
// kCompressionOutputArea bytes); returns the block's length.
size_t CompressBlock(const uint8_t* piece, size_t length, uint8_t* block);
// Appends the decoded bytes of one block to `plain`; false when the block is
// damaged (decodes past 32,768 bytes, copies from before its start, or ends
// in the middle of an item).
bool DecodeBlock(const uint8_t* block, size_t length, std::string& plain);

// The stored (compressed) form of a whole body; empty for an empty body.
std::string CompressBody(std::string_view plain);
// The plain body of a stored form; false (with `plain` unspecified) when the
// stored form is damaged.
bool ExpandBody(std::string_view stored, std::string& plain);

}  // namespace tw
