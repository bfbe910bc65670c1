/*
 * Builds and reads the login messages of password and token mechanisms, and picks the mechanism to
 * use. One table, kMechanisms, ties settings, wire names and preference together, so the naming
 * and choosing functions agree. A ScramSha256 object carries one exchange: the constructor fixes
 * the client's first message, ClientFinal answers the server and stores the signature it expects,
 * and ServerSignatureMatches can succeed only after that. The OAuth functions keep no state
 * between calls.
 */
#include "transport/sasl_mechanisms.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "mime/base64_streams.h"
#include "mime/text_helpers.h"
#include "platform/ini_file.h"
#include "platform/message_digests.h"

namespace tw {
namespace {

// A server that asks for more rounds than this is not making a login slow
// on purpose for an attacker, but for us: refuse it.
constexpr int kMaxScramIterations = 10'000'000;

// Here `name` is the spelling used with servers and `setting_name` the one used for an account's
// setting. A new mechanism's row must sit at its rank, since ChooseMechanism takes the first row
// that fits.
struct MechanismEntry {
  SaslMechanism mechanism;
  AuthSetting setting;
  const char* name;
  const char* setting_name;
};

// Strongest first: the order kAuto tries them in.
constexpr MechanismEntry kMechanisms[] = {
    {SaslMechanism::kScramSha256, AuthSetting::kScramSha256, "SCRAM-SHA-256", "scram-sha-256"},
    {SaslMechanism::kCramMd5, AuthSetting::kCramMd5, "CRAM-MD5", "cram-md5"},
    {SaslMechanism::kPlain, AuthSetting::kPlain, "PLAIN", "plain"},
    {SaslMechanism::kLogin, AuthSetting::kLogin, "LOGIN", "login"},
};

std::string Xor(const std::string& a, const std::string& b) {
  std::string result(a);
  for (size_t i = 0; i < result.size() && i < b.size(); ++i) result[i] = static_cast<char>(result[i] ^ b[i]);
  return result;
}

// RFC 5802 5.1: "=" and "," in a user name are written =3D and =2C.
std::string EscapedUserName(const std::string& user) {
  // Each character is handled once, so the "=" of an escape is not escaped again: "a=b,c" becomes
  // "a=3Db=2Cc".
  std::string escaped;
  for (char c : user) {
    if (c == '=')
      escaped += "=3D";
    else if (c == ',')
      escaped += "=2C";
    else
      escaped += c;
  }
  return escaped;
}

// The value of attribute `name` ("r", "s", "i", "v", "e") in a SCRAM message.
std::optional<std::string> Attribute(const std::string& message, char name) {
  size_t start = 0;
  while (start <= message.size()) {
    size_t end = message.find(',', start);
    if (end == std::string::npos) end = message.size();
    // The name must open a comma-separated piece, so an "s=" inside another value is not taken for
    // the salt. Only the first "=" is cut off: asked for 's', "r=ab,s=QQ==,i=4096" gives "QQ=="
    // with its padding whole.
    if (end - start >= 2 && message[start] == name && message[start + 1] == '=')
      return message.substr(start + 2, end - start - 2);
    // After the last piece this steps past the message's size, which ends the loop.
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::string AuthSettingName(AuthSetting setting) {
  if (setting == AuthSetting::kNone) return "none";
  if (setting == AuthSetting::kAuto) return "auto";
  for (const MechanismEntry& entry : kMechanisms) {
    if (entry.setting == setting) return entry.setting_name;
  }
  return "none";
}

bool ParseAuthSetting(const std::string& text, AuthSetting& setting) {
  const std::string wanted = UpperCase(Trim(text));
  for (AuthSetting candidate : {AuthSetting::kNone, AuthSetting::kAuto, AuthSetting::kPlain, AuthSetting::kLogin,
                                AuthSetting::kCramMd5, AuthSetting::kScramSha256}) {
    // Matching against AuthSettingName keeps reading and writing in step. On no match `setting`
    // keeps the value the caller gave it.
    if (UpperCase(AuthSettingName(candidate)) == wanted) {
      setting = candidate;
      return true;
    }
  }
  return false;
}

std::string MechanismName(SaslMechanism mechanism) {
  for (const MechanismEntry& entry : kMechanisms) {
    if (entry.mechanism == mechanism) return entry.name;
  }
  return "";
}

std::optional<SaslMechanism> ChooseMechanism(AuthSetting setting, const std::vector<std::string>& offered,
                                             bool clear_text) {
  for (const MechanismEntry& entry : kMechanisms) {
    // No table row holds kNone or kAuto, so a match here is a forced mechanism, returned before
    // `offered` or `clear_text` is looked at.
    if (setting == entry.setting) return entry.mechanism;
  }
  if (setting != AuthSetting::kAuto) return std::nullopt;
  // The whole list is scanned before any choice, because the ban on PLAIN and LOGIN depends on
  // what else is offered. In clear text, "PLAIN" with "SCRAM-SHA-1" yields nothing, whereas
  // "PLAIN" alone yields PLAIN.
  bool secret_keeping_offered = false;
  for (const std::string& name : offered) {
    std::string upper = UpperCase(name);
    secret_keeping_offered = secret_keeping_offered || upper == "CRAM-MD5" || upper.starts_with("SCRAM-");
  }
  for (const MechanismEntry& entry : kMechanisms) {
    if (clear_text && secret_keeping_offered && SendsThePassword(entry.mechanism)) continue;
    for (const std::string& name : offered) {
      if (UpperCase(name) == entry.name) return entry.mechanism;
    }
  }
  return std::nullopt;
}

bool SendsThePassword(SaslMechanism mechanism) {
  return mechanism == SaslMechanism::kPlain || mechanism == SaslMechanism::kLogin;
}

std::string SaslBase64(const std::string& bytes) {
  std::string text = EncodeBase64(bytes);
  // A line end inside the text would cut the protocol line in two.
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
  return text;
}

std::string SaslDecodeBase64(const std::string& text) { return DecodeBase64(text); }

std::string PlainMessage(const std::string& user, const std::string& password) {
  // The leading NUL needs the count constructor: a "\0" literal converted to a string would come
  // out empty.
  return std::string(1, '\0') + user + '\0' + password;
}

std::string CramMd5Response(const std::string& user, const std::string& password, const std::string& challenge) {
  return user + " " + HexText(HmacMd5(password, challenge));
}

ScramSha256::ScramSha256(std::string user, std::string password, std::string client_nonce)
    : user_(std::move(user)), password_(std::move(password)), client_nonce_(std::move(client_nonce)) {
  // 18 bytes make exactly 24 base64 characters without padding, and that alphabet has no comma to
  // break the attribute list.
  if (client_nonce_.empty()) client_nonce_ = SaslBase64(RandomBytes(18));
  // Kept as sent, because the signed text in ClientFinal must repeat these exact bytes.
  client_first_bare_ = "n=" + EscapedUserName(user_) + ",r=" + client_nonce_;
}

// "n,," declares no channel binding and no authorization identity; ClientFinal repeats it in
// base64 as "c=", so the two must change together.
std::string ScramSha256::ClientFirst() const { return "n,," + client_first_bare_; }

std::optional<std::string> ScramSha256::ClientFinal(const std::string& server_first) {
  std::optional<std::string> nonce = Attribute(server_first, 'r');
  std::optional<std::string> salt_text = Attribute(server_first, 's');
  std::optional<std::string> iterations_text = Attribute(server_first, 'i');
  int iterations = 0;
  // The server's nonce must begin with ours and add something to it, which ties the reply to this
  // exchange. The count is bounded before the key derivation, whose cost grows with it.
  if (!nonce || !salt_text || !iterations_text || nonce->size() <= client_nonce_.size() ||
      nonce->compare(0, client_nonce_.size(), client_nonce_) != 0 || !ParseDecimalInteger(*iterations_text, iterations) ||
      iterations < 1 || iterations > kMaxScramIterations)
    return std::nullopt;
  std::string salt = SaslDecodeBase64(*salt_text);
  if (salt.empty()) return std::nullopt;

  std::string salted_password = Pbkdf2HmacSha256(password_, salt, iterations);
  std::string client_key = HmacSha256(salted_password, "Client Key");
  std::string stored_key = Sha256Digest(client_key);
  std::string without_proof = "c=" + SaslBase64("n,,") + ",r=" + *nonce;
  // Both sides sign this same text, so `server_first` goes in exactly as received, not rebuilt
  // from its attributes.
  std::string auth_message = client_first_bare_ + "," + server_first + "," + without_proof;
  std::string client_signature = HmacSha256(stored_key, auth_message);
  std::string server_key = HmacSha256(salted_password, "Server Key");
  // Computed now, while the salted password is at hand; ServerSignatureMatches needs only this
  // result.
  expected_server_signature_ = HmacSha256(server_key, auth_message);
  // The server computes the same signature from its stored key, XORs it out to recover the client
  // key, and checks that key's hash. The password itself is not sent.
  return without_proof + ",p=" + SaslBase64(Xor(client_key, client_signature));
}

bool ScramSha256::ServerSignatureMatches(const std::string& server_final) const {
  std::optional<std::string> signature = Attribute(server_final, 'v');
  // An empty expectation means no ClientFinal has succeeded; without this test an empty "v=" could
  // compare equal to it.
  if (!signature || expected_server_signature_.empty()) return false;
  return SaslDecodeBase64(*signature) == expected_server_signature_;
}

std::string OAuthMechanismName(OAuthMechanism mechanism) {
  return mechanism == OAuthMechanism::kOAuthBearer ? "OAUTHBEARER" : "XOAUTH2";
}

std::optional<OAuthMechanism> ChooseOAuthMechanism(const std::vector<std::string>& offered) {
  if (offered.empty()) return OAuthMechanism::kXoauth2;
  // The outer loop runs over our preference, so the order in which the server lists its names does
  // not matter.
  for (OAuthMechanism mechanism : {OAuthMechanism::kOAuthBearer, OAuthMechanism::kXoauth2}) {
    for (const std::string& name : offered) {
      if (UpperCase(name) == OAuthMechanismName(mechanism)) return mechanism;
    }
  }
  return std::nullopt;
}

std::string OAuthInitialResponse(OAuthMechanism mechanism, const std::string& user, const std::string& token,
                                 const std::string& host, int port) {
  // The first \x01 ends the token field and the second ends the whole message, in both mechanisms.
  const std::string bearer = "auth=Bearer " + token + "\x01\x01";
  // The "\x01" stays a literal apart from "auth": written together, the "a" would be read as part
  // of the hex escape.
  if (mechanism == OAuthMechanism::kXoauth2) return "user=" + user + "\x01" + bearer;
  // The GS2 header escapes the user name as SCRAM's does.
  return "n,a=" + EscapedUserName(user) + ",\x01host=" + host + "\x01port=" + std::to_string(port) + "\x01" + bearer;
}

std::string OAuthErrorChallengeAnswer(OAuthMechanism mechanism) {
  return mechanism == OAuthMechanism::kOAuthBearer ? "\x01" : "";
}

std::optional<std::string> OAuthChallengeStatus(const std::string& challenge) {
  // With exceptions turned off, bad JSON gives a discarded value, which fails the object test
  // below.
  nlohmann::json object = nlohmann::json::parse(challenge, nullptr, false);
  if (!object.is_object()) return std::nullopt;
  auto status = object.find("status");
  if (status == object.end()) return std::nullopt;
  if (status->is_string()) return status->get<std::string>();
  // A numeric 401 becomes "401", so FreshTokenMayHelp treats it like the string form.
  if (status->is_number_integer()) return std::to_string(status->get<int64_t>());
  return std::nullopt;
}

bool FreshTokenMayHelp(const std::string& challenge) {
  std::optional<std::string> status = OAuthChallengeStatus(challenge);
  return !status || *status == "invalid_token" || *status == "401";
}

}  // namespace tw
