/*
 * Ranks and merges the servers found for an address, and checks the host names they may carry.
 * Source and Confidence both go through LeastSure, so they describe the same server.
 */
#include "transport/discovered_settings.h"

#include "mime/text_helpers.h"

namespace tw {
namespace {

// Any other text, "low" included, ranks lowest.
int Sureness(const std::string& confidence) {
  if (confidence == "high") return 3;
  if (confidence == "medium") return 2;
  return 1;
}

// The found server the user should be least sure of.
const FoundServer* LeastSure(const DiscoveredSettings& found) {
  const FoundServer* least = found.pop3 ? &*found.pop3 : nullptr;
  // The strict comparison keeps POP3 on a tie: with both at "medium", the POP3 server is returned.
  // The pointer leads into `found` and is valid only as long as that is.
  if (found.smtp && (!least || Sureness(found.smtp->confidence) < Sureness(least->confidence))) least = &*found.smtp;
  return least;
}

}  // namespace

bool DiscoveredSettings::NeedsConfirmation() const {
  return (pop3 && pop3->source == kFoundByGuess) || (smtp && smtp->source == kFoundByGuess);
}

std::string DiscoveredSettings::Source() const {
  const FoundServer* least = LeastSure(*this);
  return least ? least->source : "";
}

std::string DiscoveredSettings::Confidence() const {
  const FoundServer* least = LeastSure(*this);
  return least ? least->confidence : "";
}

std::string AddressLocalPart(const std::string& address) {
  std::string trimmed = Trim(address);
  std::string::size_type at = trimmed.rfind('@');
  return at == std::string::npos ? "" : trimmed.substr(0, at);
}

std::string AddressDomain(const std::string& address) {
  std::string trimmed = Trim(address);
  std::string::size_type at = trimmed.rfind('@');
  // Splitting at the last '@' leaves earlier ones in the local part. An address that starts with
  // its only '@' has no local part and gets no domain.
  if (at == std::string::npos || at == 0) return "";
  std::string domain = LowerCase(trimmed.substr(at + 1));
  return IsUsableHostName(domain) ? domain : "";
}

bool IsUsableHostName(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  std::string::size_type label_start = 0;
  // Runs one step past the last character so that the final label is checked as well. "mail..org"
  // fails on its empty middle label, and "example.org." on the empty one after the last dot.
  for (std::string::size_type i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      std::string::size_type length = i - label_start;
      if (length == 0 || length > 63) return false;
      label_start = i + 1;
      continue;
    }
    char c = host[i];
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!allowed) return false;
  }
  return true;
}

void TakeProviderServers(const OAuthProvider& provider, const std::string& source, const std::string& confidence,
                         DiscoveredSettings& found) {
  bool took_pop3 = false;
  if (!found.pop3 && IsUsableHostName(provider.pop3.host) && provider.pop3.port > 0) {
    found.pop3 = FoundServer{provider.pop3, source, confidence};
    took_pop3 = true;
  }
  if (!found.smtp && IsUsableHostName(provider.smtp.host) && provider.smtp.port > 0)
    found.smtp = FoundServer{provider.smtp, source, confidence};
  // The sign-in follows the POP3 server alone. If an earlier step already found POP3 and only SMTP
  // is taken here, the authentication set so far stays.
  if (took_pop3) {
    found.authentication = "oauth2";
    found.oauth_provider = provider.name;
  }
}

}  // namespace tw
