// Proof Key for Code Exchange (RFC 7636) and the `state` value of an OAuth
// 2.0 sign-in: the secrets that tie the browser's redirect to the sign-in
// that asked for it, so that a code caught by another program on this
// machine is worthless and a redirect this sign-in did not start is refused.
// All of them come from OpenSSL's random source.
#pragma once

#include <cstddef>
#include <string>

namespace tw {

// The unpadded base64url form (RFC 4648 §5) of raw bytes.
std::string Base64UrlText(const std::string& bytes);

// A code verifier of `length` unreserved characters (43 to 128; other
// lengths are clamped into that range).
std::string MakeCodeVerifier(std::size_t length = 43);
// The S256 code challenge: base64url(SHA-256(verifier)), no padding.
std::string CodeChallengeS256(const std::string& verifier);
// A fresh, unguessable `state` value.
std::string MakeSignInState();

}  // namespace tw
