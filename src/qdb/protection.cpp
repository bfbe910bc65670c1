/*
 * Turns a password into a key, a verifier and a cipher seed, and XORs chunks with a keystream
 * grown from that seed. Since XOR undoes itself, CipherChunk both enciphers and deciphers,
 * provided seed and chunk boundaries match.
 */
#include "qdb/protection.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text_encoding.h"

namespace tw {
namespace {

inline uint32_t NextKeystream(uint32_t state) { return state * 1664525u + 1013904223u; }

inline uint32_t LittleEndianWord(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

}  // namespace

ProtectionKey DeriveProtectionKey(const std::string& password) {
  ProtectionKey result;
  result.key = Sha1Of(password);
  // With no zero byte in the key the search stops at the end, and all 20 bytes go into the
  // verifier.
  const auto* first_zero = std::find(result.key.begin(), result.key.end(), 0);
  size_t verified_bytes = static_cast<size_t>(first_zero - result.key.begin());
  result.verifier = Sha1Of(std::string_view(reinterpret_cast<const char*>(result.key.data()), verified_bytes));
  for (size_t word = 0; word < 5; ++word) result.seed ^= LittleEndianWord(result.key.data() + 4 * word);
  return result;
}

std::optional<std::string> OlderPasswordForm(const std::string& typed) {
  std::optional<std::string> older = Utf8ToWindows1252(typed);
  if (!older || *older == typed) return std::nullopt;
  return older;
}

void CipherChunk(uint32_t seed, uint8_t* data, size_t size) {
  uint32_t state = seed;
  size_t words = size / 4;
  for (size_t word = 0; word < words; ++word) {
    state = NextKeystream(state);
    uint32_t value = LittleEndianWord(data + 4 * word) ^ state;
    for (size_t byte = 0; byte < 4; ++byte) data[4 * word + byte] = static_cast<uint8_t>(value >> (8 * byte));
  }
  // Each leftover byte takes a fresh state and uses its low byte, so a 10-byte chunk steps the
  // keystream four times: two words, then two bytes.
  for (size_t rest = words * 4; rest < size; ++rest) {
    state = NextKeystream(state);
    data[rest] ^= static_cast<uint8_t>(state & 0xFF);
  }
}

}  // namespace tw
