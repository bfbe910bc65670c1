// The exception the mail components raise for misuse and for input they
// cannot read: "Invalid stream operation" from the base64 streams, "Oops..."
// from uudecoding, "Invalid op." from saving an attachment without data, and
// file errors while encoding an attachment. Callers catch it at the boundary
// of their operation and report its text.
#pragma once

#include <stdexcept>
#include <string>

namespace tw {

class MimeError : public std::runtime_error {
 public:
  explicit MimeError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr const char* kInvalidStreamOperation = "Invalid stream operation";
inline constexpr const char* kBadUuencodedCharacter = "Oops...";
inline constexpr const char* kInvalidOp = "Invalid op.";

}  // namespace tw
