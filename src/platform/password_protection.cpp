/*
 * Turns passwords into storable text and back, using AES-256-GCM with a random key kept in a file
 * of its own. ProtectPassword loads or creates the key and yields a prefix followed by the Base64
 * of nonce, ciphertext and tag. ReadStoredPassword goes by that prefix: marked text is decrypted
 * with the same key file, other text is tried as a scrambled list of numbers. ReplacePassword
 * builds on both.
 */
#include "platform/password_protection.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <vector>

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/xdg_base_folders.h"

namespace tw {
namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

enum class KeyState { kLoaded, kMissing, kUnreadable, kDamaged };

// A file of the wrong length counts as damaged; key then still holds what was read, and KeyProblem
// reports its size.
KeyState LoadKey(std::string& key) {
  const std::string path = SecretKeyPath();
  if (!FileExists(path)) return KeyState::kMissing;
  if (!ReadWholeFile(path, key)) return KeyState::kUnreadable;
  return key.size() == kKeySize ? KeyState::kLoaded : KeyState::kDamaged;
}

std::string KeyProblem(KeyState state, const std::string& key) {
  std::string problem = "the key file " + SecretKeyPath();
  switch (state) {
    case KeyState::kMissing:
      return problem + " is missing";
    case KeyState::kUnreadable:
      return problem + " cannot be read";
    case KeyState::kDamaged:
      return problem + " is damaged (" + std::to_string(key.size()) + " bytes instead of " +
             std::to_string(kKeySize) + ")";
    case KeyState::kLoaded:
      // The key itself had the right length here, so decoding or decryption failed, and neither
      // can tell whether the value or the key is at fault.
      break;
  }
  return problem + " does not read this value (the value or the key file is damaged)";
}

// Makes the key on first use. The file is only ever created, never
// replaced: a damaged key may still be mended from a backup.
bool CreateKey(std::string& key) {
  // To be called only after LoadKey has found no file, as nothing here checks for one.
  const std::string path = SecretKeyPath();
  if (!CreateDirectories(DirectoryOf(path))) return false;
  key.assign(kKeySize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) return false;
  return WriteFileAtomically(path, key);
}

std::string EncodeBase64(const std::string& bytes) {
  // Four characters for each started group of three bytes, plus the zero that EVP_EncodeBlock
  // appends: 38 bytes need 53.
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
  // EVP_DecodeBlock counts padding as decoded bytes: "QQ==" reports 3, and taking off 2 leaves
  // "A". A text that is not empty has at least four characters here, so looking at the last two is
  // in range.
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  bytes.assign(reinterpret_cast<char*>(out.data()), static_cast<size_t>(length) - padding);
  return true;
}

std::string Encrypt(const std::string& key, const std::string& plain) {
  unsigned char nonce[kNonceSize];
  // Drawn anew for each call, because GCM loses its protection when a nonce is used twice with one
  // key. The same password therefore gives a different text each time.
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
  // The layout Decrypt takes apart: 12 bytes of nonce, a ciphertext as long as the password, 16
  // bytes of tag. A password of 10 bytes makes 38, or 52 characters of Base64.
  std::string blob(reinterpret_cast<char*>(nonce), kNonceSize);
  blob += cipher;
  blob.append(reinterpret_cast<char*>(tag), kTagSize);
  return kProtectedPrefix + EncodeBase64(blob);
}

std::optional<std::string> Decrypt(const std::string& key, const std::string& blob) {
  // Anything under 28 bytes cannot hold nonce and tag, and would make the subtraction below wrap
  // around.
  if (blob.size() < kNonceSize + kTagSize) return std::nullopt;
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
  // The final step is what checks the tag. Until it succeeds the decrypted bytes are unverified,
  // so a failure discards them all.
  if (!ok) return std::nullopt;
  return plain;
}

bool LooksScrambled(const std::string& text) {
  // Judges by the characters alone; UnscramblePassword still has to parse each item.
  return text.find_first_not_of("0123456789-,+ ") == std::string::npos;
}

}  // namespace

std::string SecretKeyPath() { return XdgDataHome() + "/tidewing/secret.key"; }

std::optional<std::string> ProtectPassword(const std::string& password, std::string* problem) {
  // An empty password needs no key, so none is created for it, and ReadStoredPassword gives it
  // back as empty.
  if (password.empty()) return std::string();
  std::string key;
  KeyState state = LoadKey(key);
  // Only a missing key file leads to a new one; an unreadable or damaged file stays as it is and
  // is reported.
  if (state == KeyState::kMissing && CreateKey(key)) state = KeyState::kLoaded;
  std::string stored = state == KeyState::kLoaded ? Encrypt(key, password) : "";
  if (!stored.empty()) return stored;
  if (problem) {
    if (state == KeyState::kMissing)
      *problem = "the key file " + SecretKeyPath() + " cannot be written";
    else if (state == KeyState::kLoaded)
      *problem = "the password could not be encrypted";
    else
      *problem = KeyProblem(state, key);
  }
  return std::nullopt;
}

StoredPassword ReadStoredPassword(const std::string& stored) {
  StoredPassword result;
  if (stored.empty()) return result;
  std::string prefix = kProtectedPrefix;
  if (stored.compare(0, prefix.size(), prefix) == 0) {
    std::string key, blob;
    KeyState state = LoadKey(key);
    std::optional<std::string> plain;
    // If decoding or decryption fails, state is still kLoaded, which selects KeyProblem's last
    // message.
    if (state == KeyState::kLoaded && DecodeBase64(stored.substr(prefix.size()), blob)) plain = Decrypt(key, blob);
    if (plain) {
      result.password = std::move(*plain);
    } else {
      result.problem = KeyProblem(state, key);
    }
    return result;
  }
  if (LooksScrambled(stored)) result.password = UnscramblePassword(stored);
  return result;
}

std::string UnprotectPassword(const std::string& stored) { return ReadStoredPassword(stored).password; }

PasswordReplacement ReplacePassword(const std::string& stored, const std::string& password) {
  PasswordReplacement replacement;
  if (!password.empty()) {
    replacement.value = ProtectPassword(password, &replacement.problem);
  } else if (ReadStoredPassword(stored).problem.empty()) {
    // Clearing goes through only when the stored text reads without a problem; otherwise value is
    // left unassigned, so a password that merely cannot be read now is not wiped.
    replacement.value = "";
  }
  return replacement;
}

std::string ScramblePassword(const std::string& password) {
  std::string result;
  for (size_t i = 0; i < password.size(); ++i) {
    if (i) result += ",";
    // Goes through unsigned char so that a byte such as 0xE9 counts as 233, and not as -23 where
    // char is signed.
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
    // One bad item discards the whole result, so that no partly read password is returned.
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
