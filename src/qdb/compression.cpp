/*
 * Turns item bodies into their compressed stored form and back, one independent piece at a time.
 * CompressBody cuts the body, has CompressBlock code each piece into one reused scratch buffer and
 * puts the length in front; ExpandBody walks those lengths and lets DecodeBlock append each
 * piece's plain bytes. Nothing carries over between blocks: the coder's hash table and the
 * decoder's output window start afresh, so a copy reaches back only within its own piece. The
 * coder relies on its caller's sizes, while the decoder checks lengths, distances and output room
 * before it uses them.
 */
#include "qdb/compression.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace tw {
namespace {

constexpr uint8_t kStoredFlag = 0x80;
constexpr uint8_t kCodedFlag = 0x40;
constexpr size_t kHashEntries = 4096;
constexpr size_t kWindow = 4095;
constexpr size_t kLongestRun = 4095;
constexpr size_t kShortestRun = 16;
constexpr size_t kShortestMatch = 3;
constexpr size_t kLongestMatch = 18;
// Plain bodies are stored with 32-bit sizes, so no genuine body expands
// beyond this; a stored form claiming more is damaged.
constexpr size_t kLargestPlainBody = std::numeric_limits<int32_t>::max();

// Bytes past the piece's end read as zero: the hash of the last two
// positions may touch them, and no match ever extends there.
inline uint32_t ByteAt(const uint8_t* piece, size_t length, size_t position) {
  return position < length ? piece[position] : 0;
}

// Hashes the three bytes at x to a table slot from 0 to 4095, matching kHashEntries. Different
// triples can share a slot, so CompressBlock compares the real bytes before it uses a hit.
inline uint32_t HashAt(const uint8_t* piece, size_t length, size_t x) {
  uint32_t h;
  if (x + 2 < length)
    h = (((uint32_t{piece[x]} << 4) ^ piece[x + 1]) << 4) ^ piece[x + 2];
  else
    h = (((ByteAt(piece, length, x) << 4) ^ ByteAt(piece, length, x + 1)) << 4) ^ ByteAt(piece, length, x + 2);
  return ((h * 40543u) >> 4) & 0xFFFu;
}

inline void PutControlWord(uint8_t* block, size_t at, uint16_t word) {
  block[at] = static_cast<uint8_t>(word >> 8);
  block[at + 1] = static_cast<uint8_t>(word & 0xFF);
}

size_t RunLengthAt(const uint8_t* piece, size_t length, size_t x) {
  size_t run = 1;
  while (x + run < length && run < kLongestRun && piece[x + run] == piece[x]) ++run;
  return run;
}

size_t MatchLength(const uint8_t* piece, size_t length, size_t x, size_t earlier) {
  size_t matched = 0;
  while (matched < kLongestMatch && x + matched < length && piece[x + matched] == piece[earlier + matched]) ++matched;
  return matched;
}

// Room for the expanded body, from the block count, but never more than a
// small multiple of what was actually read: the lengths are only claims.
size_t ExpectedPlainSize(std::string_view stored) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(stored.data());
  size_t blocks = 0;
  // Each step moves at least two bytes on, even for a zero length, so the loop ends on damaged
  // input; a length pointing past the end just stops it.
  for (size_t at = 0; at + 2 <= stored.size(); ++blocks) at += 2 + (bytes[at] | (size_t{bytes[at + 1]} << 8));
  return std::min(blocks * kCompressionPiece, stored.size() * 16);
}

}  // namespace

size_t CompressBlock(const uint8_t* piece, size_t length, uint8_t* block) {
  // A slot holds the latest literal or copy position with that hash, or -1. The highest position
  // in a full piece, 32767, is the largest an int16_t can hold, so a larger piece would break the
  // table.
  std::array<int16_t, kHashEntries> table;
  table.fill(-1);
  block[0] = kCodedFlag;
  size_t x = 0;
  size_t y = 3;
  size_t control_at = 1;
  int items = 0;
  uint16_t control = 0;
  // Stops as soon as the output passes the input length. At y == length one more pass can still
  // add a control word and a run item, 2 + 4 bytes, which is the slack in kCompressionOutputArea.
  while (x < length && y <= length) {
    if (items == 16) {
      PutControlWord(block, control_at, control);
      control_at = y;
      y += 2;
      items = 0;
    }
    size_t run = RunLengthAt(piece, length, x);
    if (run >= kShortestRun) {
      size_t coded = run - kShortestRun;
      // A first byte of 0 and a second of at most 15 read back as distance 0, which no copy uses,
      // and so mark a run. The cap of 4095 gives coded = 4079 = 0x0FEF, keeping that high nibble
      // clear.
      block[y] = 0;
      block[y + 1] = static_cast<uint8_t>(coded >> 8);
      block[y + 2] = static_cast<uint8_t>(coded & 0xFF);
      block[y + 3] = piece[x];
      y += 4;
      x += run;
      control = static_cast<uint16_t>((control << 1) | 1);
    } else {
      uint32_t hash = HashAt(piece, length, x);
      int earlier = table[hash];
      table[hash] = static_cast<int16_t>(x);
      size_t matched = 0;
      if (earlier != -1 && x - static_cast<size_t>(earlier) <= kWindow)
        matched = MatchLength(piece, length, x, static_cast<size_t>(earlier));
      if (matched >= kShortestMatch) {
        // Twelve bits of distance and four of length: distance 100 and 5 matched bytes give 100 *
        // 16 + 2 = 1602, stored as 0x06 0x42. The limits 4095 and 18 give exactly 65535.
        uint32_t word = static_cast<uint32_t>((x - static_cast<size_t>(earlier)) * 16 + (matched - kShortestMatch));
        block[y] = static_cast<uint8_t>(word >> 8);
        block[y + 1] = static_cast<uint8_t>(word & 0xFF);
        y += 2;
        x += matched;
        control = static_cast<uint16_t>((control << 1) | 1);
      } else {
        block[y] = piece[x];
        y += 1;
        x += 1;
        control = static_cast<uint16_t>(control << 1);
      }
    }
    ++items;
  }
  // Left-aligns a partly filled word, since the decoder takes its flags from the top bit; 5 items
  // shift by 11.
  PutControlWord(block, control_at, static_cast<uint16_t>(control << (16 - items)));
  if (y > length) {
    block[0] = kStoredFlag;
    std::memcpy(block + 1, piece, length);
    return length + 1;
  }
  return y;
}

bool DecodeBlock(const uint8_t* block, size_t length, std::string& plain) {
  if (length <= 1) return true;
  if (block[0] == kStoredFlag) {
    if (length - 1 > kCompressionPiece) return false;
    plain.append(reinterpret_cast<const char*>(block + 1), length - 1);
    return true;
  }
  if (length < 3) return true;  // a flag and no control word: nothing to decode
  // Decoding goes here first, so that distances count from the block's own start and `plain` gains
  // nothing from a damaged block.
  uint8_t out[kCompressionPiece];
  size_t produced = 0;
  size_t i = 3;
  uint32_t control = (uint32_t{block[1]} << 8) | block[2];
  int bits = 16;
  while (i < length) {
    if (bits == 0) {
      if (i + 1 >= length) return false;
      control = (uint32_t{block[i]} << 8) | block[i + 1];
      bits = 16;
      i += 2;
      if (i >= length) break;
    }
    if ((control & 0x8000u) == 0) {
      if (produced >= kCompressionPiece) return false;
      out[produced++] = block[i];
      i += 1;
    } else {
      if (i + 1 >= length) return false;
      const size_t distance = size_t{block[i]} * 16 + (block[i + 1] >> 4);
      if (distance == 0) {
        if (i + 3 >= length) return false;
        const size_t run = size_t{block[i + 1]} * 256 + block[i + 2] + kShortestRun;
        if (produced + run > kCompressionPiece) return false;
        std::memset(out + produced, block[i + 3], run);
        produced += run;
        i += 4;
      } else {
        const size_t copy = (block[i + 1] & 15u) + kShortestMatch;
        if (distance > produced || produced + copy > kCompressionPiece) return false;
        const uint8_t* from = out + produced - distance;
        if (distance >= copy) {
          std::memcpy(out + produced, from, copy);
        } else {
          for (size_t n = 0; n < copy; ++n) out[produced + n] = from[n];  // overlapping: byte by byte
        }
        produced += copy;
        i += 2;
      }
    }
    control = (control << 1) & 0xFFFFu;
    --bits;
  }
  plain.append(reinterpret_cast<const char*>(out), produced);
  return true;
}

std::string CompressBody(std::string_view plain) {
  std::string stored;
  stored.reserve(plain.size() / 2 + 64);
  std::vector<uint8_t> block(kCompressionOutputArea + 16);
  const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
  for (size_t offset = 0; offset < plain.size(); offset += kCompressionPiece) {
    size_t piece = std::min(kCompressionPiece, plain.size() - offset);
    size_t length = CompressBlock(bytes + offset, piece, block.data());
    // A full piece in stored form takes 32769 bytes, 0x8001, so the length still fits 16 bits.
    stored.push_back(static_cast<char>(length & 0xFF));
    stored.push_back(static_cast<char>(length >> 8));
    stored.append(reinterpret_cast<const char*>(block.data()), length);
  }
  return stored;
}

bool ExpandBody(std::string_view stored, std::string& plain) {
  plain.clear();
  plain.reserve(ExpectedPlainSize(stored));
  const auto* bytes = reinterpret_cast<const uint8_t*>(stored.data());
  size_t consumed = 0;
  while (consumed < stored.size()) {
    if (stored.size() - consumed < 2) return false;
    size_t length = bytes[consumed] | (size_t{bytes[consumed + 1]} << 8);
    consumed += 2;
    if (stored.size() - consumed < length) return false;
    // Leaves room for one full piece, the most a block can add, so the limit still holds after
    // DecodeBlock has appended.
    if (plain.size() > kLargestPlainBody - kCompressionPiece) return false;
    if (!DecodeBlock(bytes + consumed, length, plain)) return false;
    consumed += length;
  }
  return true;
}

}  // namespace tw
