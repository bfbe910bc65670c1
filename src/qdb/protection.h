// Password protection of database files at rest: the key (SHA-1 of the
// password), the verifier stored in the file (SHA-1 of the key up to its
// first zero byte) and the keystream cipher that enciphers each section chunk
// by chunk; the chunk size (BufferSizeFor the section's length) is part of
// the file format. This scheme is what the format fixes; it is not strong
// encryption, and nothing here should be reused for other secrets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "qdb/sha1.h"

namespace tw {

struct ProtectionKey {
  Sha1Digest key{};
  Sha1Digest verifier{};
  uint32_t seed = 0;
};

ProtectionKey DeriveProtectionKey(const std::string& password);

// Files protected by the older program were keyed with the Windows-1252 bytes
// of the password, while passwords typed here are UTF-8. The Windows-1252 form
// of a typed password, when it has one that differs (it holds letters beyond
// ASCII, all of them in the code page); otherwise nothing.
std::optional<std::string> OlderPasswordForm(const std::string& typed);

// Enciphers or deciphers (the same operation) one chunk in place, the
// keystream restarting from `seed`.
void CipherChunk(uint32_t seed, uint8_t* data, size_t size);

}  // namespace tw
