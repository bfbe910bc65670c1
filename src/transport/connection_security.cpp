/*
 * Converts between security modes and their setting names, and gives the port that goes with each
 * mode.
 */
#include "transport/connection_security.h"

#include "mime/text_helpers.h"

namespace tw {

std::string SecurityName(ConnectionSecurity security) {
  switch (security) {
    case ConnectionSecurity::kStartTls:
      return "starttls";
    case ConnectionSecurity::kTls:
      return "tls";
    case ConnectionSecurity::kNone:
      break;
  }
  return "none";
}

bool ParseSecurity(const std::string& text, ConnectionSecurity& security) {
  for (ConnectionSecurity candidate : {ConnectionSecurity::kNone, ConnectionSecurity::kStartTls, ConnectionSecurity::kTls}) {
    // Comparing with SecurityName keeps reading and writing in step: a name changed there is also
    // read here. " StartTLS " gives kStartTls, while "ssl" matches nothing and returns false.
    if (UpperCase(Trim(text)) == UpperCase(SecurityName(candidate))) {
      security = candidate;
      return true;
    }
  }
  return false;
}

// STARTTLS shares 110 with clear text because that connection also begins unencrypted.
int UsualPop3Port(ConnectionSecurity security) { return security == ConnectionSecurity::kTls ? 995 : 110; }

int UsualSmtpPort(ConnectionSecurity security) {
  switch (security) {
    case ConnectionSecurity::kStartTls:
      return 587;
    case ConnectionSecurity::kTls:
      return 465;
    case ConnectionSecurity::kNone:
      break;
  }
  return 25;
}

int SubmissionSmtpPort(ConnectionSecurity security) { return security == ConnectionSecurity::kTls ? 465 : 587; }

}  // namespace tw
