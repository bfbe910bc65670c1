#include "platform/password_protection.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <vector>

#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return WithoutTrailingSlash(xdg);
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

// Loads the per-user key, creating it on first use when `create` is set.
bool LoadKey(std::string& key, bool create) {
  std::string path = SecretKeyPath();
  if (ReadWholeFile(path, key) && key.size() == kKeySize) return true;
  if (!create) return false;
  if (!CreateDirectories(DirectoryOf(path))) return false;
  key.assign(kKeySize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) return false;
  // A key file that is there but unusable goes first, so that the new one is
  // created private (0600) instead of taking over the old file's mode.
  if (FileExists(path) && !RemoveFile(path)) return false;
  return WriteFileAtomically(path, key);
}

std::string EncodeBase64(const std::string& bytes) {
  std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
  int length = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(length));
}

bool DecodeBase64(const std::string& text, std::string& bytes) {
  if (text.size() % 4 != 0) return false;
  std::vector<unsigned char> out(3 * text.size() / 4 + 1);
  int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size()));
  if (length < 0) return false;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  bytes.assign(reinterpret_cast<char*>(out.data()), static_cast<size_t>(length) - padding);
  return true;
}

std::string Encrypt(const std::string& key, const std::string& plain) {
  unsigned char nonce[kNonceSize];
  if (RAND_bytes(nonce, kNonceSize) != 1) return "";
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string cipher(plain.size(), '\0');
  unsigned char tag[kTagSize];
  int length = 0, final_length = 0;
  bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
                                      reinterpret_cast<const unsigned char*>(key.data()), nonce) == 1 &&
            EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                              reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<int>(plain.size())) == 1 &&
            EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + length,
                                &final_length) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return "";
  std::string blob(reinterpret_cast<char*>(nonce), kNonceSize);
  blob += cipher;
  blob.append(reinterpret_cast<char*>(tag), kTagSize);
  return kProtectedPrefix + EncodeBase64(blob);
}

std::string Decrypt(const std::string& key, const std::string& blob) {
  if (blob.size() < kNonceSize + kTagSize) return "";
  const auto* bytes = reinterpret_cast<const unsigned char*>(blob.data());
  size_t cipher_size = blob.size() - kNonceSize - kTagSize;
  std::string plain(cipher_size, '\0');
  std::vector<unsigned char> tag(bytes + kNonceSize + cipher_size, bytes + blob.size());
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int length = 0, final_length = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
                                      reinterpret_cast<const unsigned char*>(key.data()), bytes) == 1 &&
            EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &length,
                              bytes + kNonceSize, static_cast<int>(cipher_size)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
            EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + length,
                                &final_length) == 1;
  EVP_CIPHER_CTX_free(ctx);
  return ok ? plain : "";
}

bool LooksScrambled(const std::string& text) {
  return text.find_first_not_of("0123456789-,+ ") == std::string::npos;
}

}  // namespace

std::string SecretKeyPath() { return DataHome() + "/tidewing/secret.key"; }

std::string ProtectPassword(const std::string& password) {
  if (password.empty()) return "";
  std::string key;
  if (!LoadKey(key, true)) return "";
  return Encrypt(key, password);
}

std::string UnprotectPassword(const std::string& stored) {
  if (stored.empty()) return "";
  std::string prefix = kProtectedPrefix;
  if (stored.compare(0, prefix.size(), prefix) == 0) {
    std::string key, blob;
    if (!LoadKey(key, false) || !DecodeBase64(stored.substr(prefix.size()), blob)) return "";
    return Decrypt(key, blob);
  }
  if (LooksScrambled(stored)) return UnscramblePassword(stored);
  return "";
}

std::string ScramblePassword(const std::string& password) {
  std::string result;
  for (size_t i = 0; i < password.size(); ++i) {
    if (i) result += ",";
    result += std::to_string(static_cast<int>(static_cast<unsigned char>(password[i])) - kScrambleOffset);
  }
  return result;
}

std::string UnscramblePassword(const std::string& scrambled) {
  std::string result;
  if (scrambled.empty()) return result;
  size_t start = 0;
  for (;;) {
    size_t comma = scrambled.find(',', start);
    std::string item = scrambled.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int value = 0;
    if (!ParseDecimalInteger(item, value)) return "";
    int code = kScrambleOffset + value;
    if (code < 1 || code > 255) return "";  // no such character in the 8-bit text
    result += static_cast<char>(code);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return result;
}

}  // namespace tw
