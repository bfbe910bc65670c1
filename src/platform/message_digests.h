// The digests and the random bytes that the SASL mechanisms of the mail
// clients are built from (CRAM-MD5, SCRAM-SHA-256), through OpenSSL. Bytes
// in, bytes out: std::string holds raw digests, never hex.
#pragma once

#include <cstddef>
#include <string>

namespace tw {

std::string Sha256Digest(const std::string& data);
std::string HmacSha256(const std::string& key, const std::string& data);
std::string HmacMd5(const std::string& key, const std::string& data);
// PBKDF2 with HMAC-SHA-256 (RFC 8018), 32 bytes: SCRAM's SaltedPassword.
std::string Pbkdf2HmacSha256(const std::string& password, const std::string& salt, int iterations);
// `count` bytes from the system's random source.
std::string RandomBytes(size_t count);
// Lower-case hex of raw bytes.
std::string HexText(const std::string& bytes);

}  // namespace tw
