/*
 * Wraps OpenSSL's hash, HMAC, key derivation and random calls so that callers pass and receive
 * std::string. The two public HMAC functions share one helper and differ in the digest they name.
 * A failing HMAC, derivation or random call throws std::runtime_error, so no partial result is
 * returned.
 */
#include "platform/message_digests.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace tw {
namespace {

const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

std::string Hmac(const EVP_MD* digest, const std::string& key, const std::string& data) {
  // Large enough for whichever digest is passed; size then tells how much was filled, 32 bytes for
  // SHA-256 and 16 for MD5.
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(digest, key.data(), static_cast<int>(key.size()), Bytes(data), data.size(), out, &size))
    throw std::runtime_error("HMAC failed");
  // The explicit length matters, as a digest may contain zero bytes.
  return std::string(reinterpret_cast<char*>(out), size);
}

}  // namespace

std::string Sha256Digest(const std::string& data) {
  unsigned char out[SHA256_DIGEST_LENGTH];
  SHA256(Bytes(data), data.size(), out);
  return std::string(reinterpret_cast<char*>(out), sizeof out);
}

std::string HmacSha256(const std::string& key, const std::string& data) { return Hmac(EVP_sha256(), key, data); }

std::string HmacMd5(const std::string& key, const std::string& data) { return Hmac(EVP_md5(), key, data); }

std::string Pbkdf2HmacSha256(const std::string& password, const std::string& salt, int iterations) {
  unsigned char out[SHA256_DIGEST_LENGTH];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), Bytes(salt), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), sizeof out, out) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return std::string(reinterpret_cast<char*>(out), sizeof out);
}

std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("no random bytes");
  return bytes;
}

std::string HexText(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  // Taken as unsigned, since a negative char would index outside the digits. The byte 0xAF gives
  // 10 and 15, so "af".
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

}  // namespace tw
