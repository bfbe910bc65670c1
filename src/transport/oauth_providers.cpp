/*
 * Holds the table of OAuth mail providers and the searches over it. OAuthProviders builds the list
 * from the built-in entries, lets the options file replace their client ids and secrets, and then
 * appends the providers the user described in sections of their own. The three searches, by name,
 * by address and by mail exchanger, each build that list anew and return a copy of the first
 * match, so list order decides between providers that claim the same domain.
 */
#include "transport/oauth_providers.h"

#include "app/options.h"
#include "mime/text_helpers.h"
#include "platform/ini_file.h"

#ifndef TIDEWING_MICROSOFT_CLIENT_ID
// The build may define this id itself; a client id in the options file still takes its place in
// OAuthProviders.
#define TIDEWING_MICROSOFT_CLIENT_ID ""
#endif
#ifndef TIDEWING_GOOGLE_CLIENT_ID
#define TIDEWING_GOOGLE_CLIENT_ID ""
#endif
#ifndef TIDEWING_GOOGLE_CLIENT_SECRET
#define TIDEWING_GOOGLE_CLIENT_SECRET ""
#endif

namespace tw {
namespace {

constexpr const char* kOAuthSection = "OAuth";
constexpr const char* kProviderSectionPrefix = "OAuthProvider ";

std::vector<OAuthProvider> BuiltInProviders() {
  OAuthProvider microsoft;
  // The name is also part of the option keys, as in "MicrosoftClientId", so changing it would cut
  // users off from the values they have set.
  microsoft.name = "Microsoft";
  microsoft.authorization_endpoint = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize";
  microsoft.token_endpoint = "https://login.microsoftonline.com/common/oauth2/v2.0/token";
  microsoft.scopes = {"https://outlook.office.com/POP.AccessAsUser.All", "https://outlook.office.com/SMTP.Send",
                      "offline_access"};
  microsoft.domains = {"outlook.com", "hotmail.com", "live.com", "msn.com", "passport.com",
                       "outlook.de", "hotmail.de", "hotmail.co.uk", "hotmail.fr", "live.co.uk", "live.de"};
  // The leading dot makes a match start at a label border: "mx.google.com" ends with
  // ".google.com", but "mx.notgoogle.com" does not. Suffixes must be lower case, because only the
  // host name is lowered before the comparison.
  microsoft.mx_suffixes = {".mail.protection.outlook.com", ".olc.protection.outlook.com"};
  microsoft.client_id = TIDEWING_MICROSOFT_CLIENT_ID;
  microsoft.pop3 = {"outlook.office365.com", 995, "tls"};
  microsoft.smtp = {"smtp.office365.com", 587, "starttls"};

  OAuthProvider google;
  google.name = "Google";
  google.authorization_endpoint = "https://accounts.google.com/o/oauth2/v2/auth";
  google.token_endpoint = "https://oauth2.googleapis.com/token";
  google.scopes = {"https://mail.google.com/"};
  google.domains = {"gmail.com", "googlemail.com"};
  google.mx_suffixes = {".google.com", ".googlemail.com"};
  google.client_id = TIDEWING_GOOGLE_CLIENT_ID;
  google.client_secret = TIDEWING_GOOGLE_CLIENT_SECRET;
  google.pop3 = {"pop.gmail.com", 995, "tls"};
  google.smtp = {"smtp.gmail.com", 465, "tls"};
  return {microsoft, google};
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The added space ends the last word like any other. Separators in a row give no empty words:
  // "a, b" yields "a" and "b".
  for (char c : text + " ") {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

std::vector<std::string> LowerWords(const std::string& text) {
  std::vector<std::string> words = Words(text);
  // Domains are compared exactly with the lowered domain of an address, so they are lowered here.
  // Scopes go through Words instead and keep their case.
  for (std::string& word : words) word = LowerCase(word);
  return words;
}

ServerSettings ReadServer(const IniFile& file, const std::string& section, const std::string& prefix) {
  ServerSettings server;
  // The prefix forms the keys, for example "POP3Server", "POP3Port" and "POP3Security". A missing
  // port reads as 0 and a missing security as "tls".
  server.host = Trim(file.ReadString(section, prefix + "Server", ""));
  server.port = file.ReadInteger(section, prefix + "Port", 0);
  server.security = LowerCase(Trim(file.ReadString(section, prefix + "Security", "tls")));
  return server;
}

OAuthProvider ReadUserProvider(const IniFile& file, const std::string& section) {
  OAuthProvider provider;
  // The name comes from the section title: "OAuthProvider Example" gives "Example". The caller has
  // checked the prefix, so the substr cannot start past the end.
  provider.name = Trim(section.substr(std::string(kProviderSectionPrefix).size()));
  provider.authorization_endpoint = Trim(file.ReadString(section, "AuthorizationEndpoint", ""));
  provider.token_endpoint = Trim(file.ReadString(section, "TokenEndpoint", ""));
  provider.scopes = Words(file.ReadString(section, "Scopes", ""));
  provider.domains = LowerWords(file.ReadString(section, "Domains", ""));
  provider.client_id = Trim(file.ReadString(section, "ClientId", ""));
  provider.client_secret = Trim(file.ReadString(section, "ClientSecret", ""));
  provider.pop3 = ReadServer(file, section, "POP3");
  provider.smtp = ReadServer(file, section, "SMTP");
  return provider;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && LowerCase(text.substr(0, prefix.size())) == LowerCase(prefix);
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string DomainOf(const std::string& address) {
  // The last "@" counts, since a quoted local part may hold one too. Without an "@" the result is
  // empty, and OAuthProviderForAddress then finds nothing.
  std::string::size_type at = address.rfind('@');
  return at == std::string::npos ? "" : LowerCase(Trim(address.substr(at + 1)));
}

}  // namespace

std::string OAuthProvider::ScopeText() const {
  std::string text;
  // Scopes are joined by single spaces, the form OAuth 2.0 asks for in its `scope` parameter.
  for (const std::string& scope : scopes) text += (text.empty() ? "" : " ") + scope;
  return text;
}

std::vector<OAuthProvider> OAuthProviders() {
  IniFile options = OptionsFile();
  std::vector<OAuthProvider> providers = BuiltInProviders();
  for (OAuthProvider& provider : providers) {
    std::string id = Trim(options.ReadString(kOAuthSection, provider.name + "ClientId", ""));
    std::string secret = Trim(options.ReadString(kOAuthSection, provider.name + "ClientSecret", ""));
    // A blank or missing option leaves the built-in value in place, and id and secret are replaced
    // independently of each other.
    if (!id.empty()) provider.client_id = id;
    if (!secret.empty()) provider.client_secret = secret;
  }
  for (const std::string& section : options.ReadSections()) {
    if (!StartsWithNoCase(section, kProviderSectionPrefix)) continue;
    OAuthProvider provider = ReadUserProvider(options, section);
    // A section without a name is skipped, and so is one whose name is already in the list,
    // whatever its case. The first entry wins, so a section named "OAuthProvider google" cannot
    // replace the built-in Google entry.
    bool taken = provider.name.empty();
    for (const OAuthProvider& known : providers) taken = taken || LowerCase(known.name) == LowerCase(provider.name);
    if (!taken) providers.push_back(provider);
  }
  return providers;
}

std::optional<OAuthProvider> FindOAuthProvider(const std::string& name) {
  for (const OAuthProvider& provider : OAuthProviders()) {
    if (LowerCase(provider.name) == LowerCase(Trim(name))) return provider;
  }
  return std::nullopt;
}

std::optional<OAuthProvider> OAuthProviderForAddress(const std::string& address) {
  std::string domain = DomainOf(address);
  if (domain.empty()) return std::nullopt;
  for (const OAuthProvider& provider : OAuthProviders()) {
    for (const std::string& own : provider.domains) {
      // The whole domain must match: "gmail.com" finds Google, while "sub.gmail.com" finds no
      // built-in provider.
      if (own == domain) return provider;
    }
  }
  return std::nullopt;
}

std::optional<OAuthProvider> OAuthProviderForMailExchanger(const std::string& host) {
  // Brought to the form of the suffixes: lower case and without the root dot. "MX.Google.com." is
  // compared as "mx.google.com".
  std::string name = LowerCase(Trim(host));
  while (!name.empty() && name.back() == '.') name.pop_back();
  for (const OAuthProvider& provider : OAuthProviders()) {
    for (const std::string& suffix : provider.mx_suffixes) {
      if (EndsWith(name, suffix)) return provider;
    }
  }
  return std::nullopt;
}

}  // namespace tw
