// The SASL mechanisms the mail clients log in with: the messages of PLAIN
// (RFC 4616), LOGIN, CRAM-MD5 (RFC 2195) and SCRAM-SHA-256 (RFC 5802, RFC
// 7677), which also proves that the server knows the password; which
// mechanism an account asks for; and the choice among those a server lists,
// strongest first. For an OAuth 2.0 access token: OAUTHBEARER (RFC 7628)
// and XOAUTH2 (Google's and Microsoft's older form of the same), and the
// error challenge a server sends before it refuses a token. Messages here
// are raw bytes: the clients base64 them.
// User names and passwords are taken as bytes (no SASLprep): an ASCII
// password works everywhere, others as the server stores them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tw {

enum class SaslMechanism { kPlain, kLogin, kCramMd5, kScramSha256 };

// What an account asks for: no authentication, the strongest the server
// offers, or one mechanism.
enum class AuthSetting { kNone, kAuto, kPlain, kLogin, kCramMd5, kScramSha256 };

// "none", "auto", "plain", "login", "cram-md5", "scram-sha-256".
std::string AuthSettingName(AuthSetting setting);
bool ParseAuthSetting(const std::string& text, AuthSetting& setting);
// "PLAIN", "LOGIN", "CRAM-MD5", "SCRAM-SHA-256".
std::string MechanismName(SaslMechanism mechanism);

// The mechanism for `setting` among `offered` (names as the server lists
// them, any case): the forced one whether listed or not, or for kAuto the
// strongest listed (SCRAM-SHA-256, CRAM-MD5, PLAIN, LOGIN). Nothing for
// kNone, or for kAuto when none of them is listed.
//
// Over a connection that is not encrypted (`clear_text`), kAuto never
// takes PLAIN or LOGIN, which carry the password itself, while the server
// lists a mechanism that keeps it secret (CRAM-MD5 or any SCRAM); when that
// one is a SCRAM Tidewing cannot run, nothing is chosen.
std::optional<SaslMechanism> ChooseMechanism(AuthSetting setting, const std::vector<std::string>& offered,
                                             bool clear_text = false);
// True for the mechanisms that send the password itself (PLAIN, LOGIN).
bool SendsThePassword(SaslMechanism mechanism);

// SASL messages travel as base64 on one line (RFC 4954, RFC 5034).
std::string SaslBase64(const std::string& bytes);
std::string SaslDecodeBase64(const std::string& text);

// PLAIN's one message: no authorization identity, the user, the password.
std::string PlainMessage(const std::string& user, const std::string& password);
// CRAM-MD5's answer to `challenge`: the user, a blank, HMAC-MD5 in hex.
std::string CramMd5Response(const std::string& user, const std::string& password, const std::string& challenge);

// One SCRAM-SHA-256 exchange, without channel binding.
class ScramSha256 {
 public:
  // `client_nonce` empty: a random one.
  ScramSha256(std::string user, std::string password, std::string client_nonce = "");

  std::string ClientFirst() const;
  // The answer to the server's first message; nothing when that message
  // is not one (no nonce of ours, no salt, an iteration count out of range).
  std::optional<std::string> ClientFinal(const std::string& server_first);
  // True when the server's final message carries the signature that only a
  // server knowing the password can make.
  bool ServerSignatureMatches(const std::string& server_final) const;

 private:
  std::string user_;
  std::string password_;
  std::string client_nonce_;
  std::string client_first_bare_;
  std::string expected_server_signature_;
};

// The mechanisms that carry an OAuth 2.0 access token.
enum class OAuthMechanism { kOAuthBearer, kXoauth2 };

// "OAUTHBEARER", "XOAUTH2".
std::string OAuthMechanismName(OAuthMechanism mechanism);
// OAUTHBEARER when the server lists it, the standard one; else XOAUTH2,
// which Microsoft's servers list alone. A server that lists mechanisms but
// neither of these gets nothing; one that lists none at all gets XOAUTH2,
// which every provider that signs in with OAuth takes.
std::optional<OAuthMechanism> ChooseOAuthMechanism(const std::vector<std::string>& offered);

// The client's one message. OAUTHBEARER names the server it talks to
// (`host`, `port`), so that a token cannot be replayed elsewhere unnoticed.
std::string OAuthInitialResponse(OAuthMechanism mechanism, const std::string& user, const std::string& token,
                                 const std::string& host, int port);
// What the client answers to the server's error challenge to receive the
// final failure reply: "\x01" for OAUTHBEARER (RFC 7628 3.2.3), nothing for
// XOAUTH2.
std::string OAuthErrorChallengeAnswer(OAuthMechanism mechanism);

// The "status" of a server's error challenge (base64-decoded JSON such as
// {"status":"invalid_token","scope":"..."}; XOAUTH2 servers write HTTP codes
// such as "401"); nothing when the challenge is no such object.
std::optional<std::string> OAuthChallengeStatus(const std::string& challenge);
// True when a refused login may succeed with a fresh token: the server gave
// no challenge or one that cannot be read (Microsoft's servers just refuse),
// or its status says the token is invalid or has expired. Another status
// (a missing scope, a malformed request) is not cured by a refresh.
bool FreshTokenMayHelp(const std::string& challenge);

}  // namespace tw
