/*
 * Turns a mail domain's published settings file into servers for a DiscoveredSettings.
 * FindByAutoconfig derives up to two URLs from found.address, which must be set beforehand, and
 * gives each to TakeFile. TakeFile fetches the file, passes the body to ReadAutoconfig and copies
 * over only the servers that `found` still lacks. ReadAutoconfig parses the XML and has BestServer
 * choose one server per kind among the entries ReadServer accepts. A fetch that fails changes
 * nothing in `found` except its notes.
 */
#include "transport/autoconfig_file.h"

#include <vector>

#include "mime/text_helpers.h"
#include "platform/dns_lookup.h"
#include "platform/https_client.h"
#include "platform/network_test_settings.h"
#include "platform/off_thread_call.h"
#include "transport/xml_reader.h"

namespace tw {
namespace {

constexpr int kFetchSeconds = 15;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // expanded again. `from` must not be empty: an empty pattern matches at every position and the
  // loop would never end.
  for (std::string::size_type at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string FillPlaceholders(const std::string& text, const std::string& address) {
  std::string filled = ReplaceAll(text, "%EMAILADDRESS%", Trim(address));
  filled = ReplaceAll(filled, "%EMAILLOCALPART%", AddressLocalPart(address));
  return ReplaceAll(filled, "%EMAILDOMAIN%", AddressDomain(address));
}

int PortNumber(const std::string& text) {
  // The limit of five digits keeps std::stoi within int, so it cannot throw. "99999" still gets
  // through here and is turned into 0 by the range check below; 0 stands for unusable, which also
  // covers a literal "0".
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  int port = std::stoi(text);
  return port < 65536 ? port : 0;
}

// "tls", "starttls", "none", or "" for a socket type that is not known.
std::string SecurityOf(const std::string& socket_type) {
  std::string type = LowerCase(socket_type);
  if (type == "ssl" || type == "tls") return "tls";
  if (type == "starttls") return "starttls";
  if (type == "plain") return "none";
  return "";
}

bool KnownSignIn(const std::string& method) {
  static const char* const kKnown[] = {"password-cleartext", "plain", "password-encrypted", "secure", "oauth2",
                                       "none"};
  for (const char* known : kKnown) {
    if (LowerCase(method) == known) return true;
  }
  return false;
}

std::optional<AutoconfigServer> ReadServer(const XmlElement& element, const std::string& address) {
  AutoconfigServer found;
  found.server.host = FillPlaceholders(element.ChildText("hostname"), address);
  found.server.port = PortNumber(element.ChildText("port"));
  found.server.security = SecurityOf(element.ChildText("socketType"));
  // FillPlaceholders has to run before this check, since a '%' left in the host name would fail
  // IsUsableHostName.
  if (!IsUsableHostName(found.server.host) || found.server.port == 0 || found.server.security.empty())
    return std::nullopt;
  std::vector<const XmlElement*> methods = element.Children("authentication");
  // An entry that lists no authentication at all is accepted and does not count as OAuth only.
  // With "OAuth2" alone both flags end true; with "OAuth2" and "password-cleartext" any_known
  // stays true but all_oauth turns false.
  bool any_known = methods.empty(), all_oauth = !methods.empty();
  for (const XmlElement* method : methods) {
    std::string name = Trim(method->text);
    any_known = any_known || KnownSignIn(name);
    all_oauth = all_oauth && LowerCase(name) == "oauth2";
  }
  if (!any_known) return std::nullopt;
  found.oauth_only = all_oauth;
  std::string user = element.ChildText("username");
  if (!user.empty()) found.user_name = FillPlaceholders(user, address);
  return found;
}

std::optional<AutoconfigServer> BestServer(const std::vector<const XmlElement*>& elements, const char* type,
                                           const std::string& address) {
  std::vector<AutoconfigServer> usable;
  for (const XmlElement* element : elements) {
    // Only the attribute is lowered, so callers must pass `type` in lower case.
    if (LowerCase(element->Attribute("type")) != type) continue;
    if (std::optional<AutoconfigServer> server = ReadServer(*element, address)) usable.push_back(*server);
  }
  // Security decides first and file order second, because `usable` keeps the order of the file.
  // With STARTTLS on 110 listed before TLS on 995, the entry on 995 is returned.
  for (const char* security : {"tls", "starttls", "none"}) {
    for (const AutoconfigServer& server : usable) {
      if (server.server.security == security) return server;
    }
  }
  return std::nullopt;
}

// Under the test resolver the hosts of the fetch are reached where it says;
// false when it knows no address for `host`.
bool ReachThroughTestResolver(const std::string& host, HttpsRequest& request) {
  if (!TestDnsServer()) return true;
  DnsLookup lookup = CallWhileEventsRun<DnsLookup>([&] { return LookUpAddresses(host); });
  if (lookup.records.empty()) return false;
  // Only the connection target changes; the URL keeps the host name. The port falls back to 443
  // when no test port is set.
  request.connect_address = lookup.records.front().name;
  request.connect_port = TestHttpsPort() ? TestHttpsPort() : 443;
  return true;
}

// A server that takes only OAuth 2.0 is signed in to with the provider
// whose server it is, when the table knows one.
void SignInWithProviderOf(const std::string& host, DiscoveredSettings& found) {
  // Set even when no provider matches; oauth_provider then keeps the value it had.
  found.authentication = "oauth2";
  for (const OAuthProvider& provider : OAuthProviders()) {
    if (LowerCase(provider.pop3.host) == LowerCase(host)) found.oauth_provider = provider.name;
  }
}

// True when the file at `url` gave a server; notes what happened either way.
bool TakeFile(const std::string& host, const std::string& url, DiscoveredSettings& found) {
  HttpsRequest request;
  request.url = url;
  request.timeout_seconds = kFetchSeconds;
  request.max_response_bytes = kMaxAutoconfigBytes;
  if (!ReachThroughTestResolver(host, request)) {
    found.notes.push_back("Autoconfig: " + host + " has no address.");
    return false;
  }
  // The lambda refers to the local `request`, so everything in it, including the test resolver's
  // address, must be filled in before this call.
  HttpsResponse response = CallWhileEventsRun<HttpsResponse>([&] { return SendHttpsRequest(request); });
  if (!response.received) {
    found.notes.push_back("Autoconfig: " + url + ": " + response.error);
    return false;
  }
  if (response.status != 200) {
    found.notes.push_back("Autoconfig: " + url + " answered " + std::to_string(response.status) + ".");
    return false;
  }
  AutoconfigSettings settings = ReadAutoconfig(response.body, found.address);
  // A readable file without a usable server counts as a failure too, which lets FindByAutoconfig
  // go on to its second URL. One server of either kind is enough for success.
  if (!settings.read || (!settings.pop3 && !settings.smtp)) {
    found.notes.push_back("Autoconfig: " + url + ": " +
                          (settings.read ? std::string("it names no usable POP3 or SMTP server.") : settings.error));
    return false;
  }
  found.notes.push_back("Autoconfig: read " + url + ".");
  if (settings.pop3 && !found.pop3) {
    found.pop3 = FoundServer{settings.pop3->server, kFoundByAutoconfig, "high"};
    if (!settings.pop3->user_name.empty()) found.user_name = settings.pop3->user_name;
    if (settings.pop3->oauth_only) SignInWithProviderOf(settings.pop3->server.host, found);
  }
  if (settings.smtp && !found.smtp) {
    found.smtp = FoundServer{settings.smtp->server, kFoundByAutoconfig, "high"};
    const std::string& smtp_user = settings.smtp->user_name;
    if (!smtp_user.empty() && smtp_user != found.user_name) found.smtp_user_name = smtp_user;
  }
  return true;
}

}  // namespace

AutoconfigSettings ReadAutoconfig(std::string_view xml, const std::string& address) {
  AutoconfigSettings settings;
  // Checked before parsing, so an oversized text never reaches ReadXml. A text of exactly 262144
  // bytes is still accepted.
  if (xml.size() > kMaxAutoconfigBytes) {
    settings.error = "The autoconfig file is larger than expected.";
    return settings;
  }
  XmlDocument document = ReadXml(xml);
  if (!document.read) {
    settings.error = document.error;
    return settings;
  }
  const XmlElement* provider = document.root.Child("emailProvider");
  if (document.root.name != "clientConfig" || !provider) {
    settings.error = "The file is not an autoconfig file.";
    return settings;
  }
  // `read` tells only that the document has the right shape. Both servers may still be empty, and
  // TakeFile words its note by this difference.
  settings.read = true;
  settings.pop3 = BestServer(provider->Children("incomingServer"), "pop3", address);
  settings.smtp = BestServer(provider->Children("outgoingServer"), "smtp", address);
  return settings;
}

void FindByAutoconfig(DiscoveredSettings& found) {
  std::string domain = AddressDomain(found.address);
  // AddressDomain returns only names that pass IsUsableHostName, so the domain can go into the
  // URLs below without escaping. The address may hold other characters and is form-encoded.
  if (domain.empty()) return;
  std::string query = FormEncode({{"emailaddress", Trim(found.address)}});
  std::string subdomain = "autoconfig." + domain;
  if (TakeFile(subdomain, "https://" + subdomain + "/mail/config-v1.1.xml?" + query, found)) return;
  TakeFile(domain, "https://" + domain + "/.well-known/autoconfig/mail/config-v1.1.xml", found);
}

}  // namespace tw
