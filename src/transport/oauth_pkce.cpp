/*
 * Makes the random and hashed texts of an OAuth sign-in. Random bytes or a SHA-256 digest go
 * through Base64UrlText, so the results need no escaping in a URL.
 */
#include "transport/oauth_pkce.h"

#include <algorithm>

#include "platform/message_digests.h"

namespace tw {
namespace {

constexpr std::size_t kShortestVerifier = 43;
constexpr std::size_t kLongestVerifier = 128;

}  // namespace

std::string Base64UrlText(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  // The exact length without padding: 32 bytes give (128 + 2) / 3 = 43 characters.
  text.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) text += kAlphabet[(value >> shift) & 63];
  }
  std::size_t rest = bytes.size() - i;
  // One byte left over gives two characters and two give three; the missing low bits count as 0.
  if (rest > 0) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text += kAlphabet[(value >> 18) & 63];
    text += kAlphabet[(value >> 12) & 63];
    if (rest == 2) text += kAlphabet[(value >> 6) & 63];
  }
  return text;
}

std::string MakeCodeVerifier(std::size_t length) {
  // For 43 characters, (129 + 3) / 4 = 33 bytes are drawn; they encode to 44 characters and the
  // last is cut off.
  length = std::clamp(length, kShortestVerifier, kLongestVerifier);
  // Every base64url character is unreserved; three random bytes give four.
  std::string verifier = Base64UrlText(RandomBytes((length * 3 + 3) / 4));
  verifier.resize(length);
  return verifier;
}

std::string CodeChallengeS256(const std::string& verifier) { return Base64UrlText(Sha256Digest(verifier)); }

// 24 is a multiple of three, so the text is exactly 32 characters.
std::string MakeSignInState() { return Base64UrlText(RandomBytes(24)); }

}  // namespace tw
