// The provider table: which provider an address or a mail exchanger belongs
// to, and how the options file adds client ids and providers of its own.
#include "transport/oauth_providers.h"

#include <gtest/gtest.h>

#include "app/options.h"
#include "platform/ini_file.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

using OAuthProvidersTest = testing::AppFixture;

std::string ProviderName(const std::optional<OAuthProvider>& provider) { return provider ? provider->name : "-"; }

TEST_F(OAuthProvidersTest, KnowsTheProviderOfAnAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"someone@gmail.com", "Google"},     {"Someone@GoogleMail.COM", "Google"},
      {"a.b@outlook.com", "Microsoft"},    {"x@hotmail.co.uk", "Microsoft"},
      {"x@example.org", "-"},              {"no-at-sign.gmail.com", "-"},
      {"x@gmail.com.example.org", "-"},    {"", "-"},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(ProviderName(OAuthProviderForAddress(address)), expected) << address;
}

TEST_F(OAuthProvidersTest, KnowsTheProviderOfAMailExchanger) {
  const std::pair<const char*, const char*> cases[] = {
      {"aspmx.l.google.com", "Google"},
      {"ALT1.ASPMX.L.GOOGLE.COM.", "Google"},
      {"example-org.mail.protection.outlook.com", "Microsoft"},
      {"evilgoogle.com", "-"},
      {"google.com.example.org", "-"},
      {"mx.example.org", "-"},
  };
  for (const auto& [host, expected] : cases) EXPECT_EQ(ProviderName(OAuthProviderForMailExchanger(host)), expected) << host;
}

TEST_F(OAuthProvidersTest, ClientIdsComeFromTheOptionsWhenTheBuildHasNone) {
  std::optional<OAuthProvider> microsoft = FindOAuthProvider("microsoft");
  ASSERT_TRUE(microsoft);
  EXPECT_EQ(microsoft->ScopeText(),
            "https://outlook.office.com/POP.AccessAsUser.All https://outlook.office.com/SMTP.Send offline_access");
  OptionsFile().WriteString("OAuth", "MicrosoftClientId", " 0000-1111 ");
  OptionsFile().WriteString("OAuth", "GoogleClientSecret", "not-really-secret");
  EXPECT_EQ(FindOAuthProvider("Microsoft")->client_id, "0000-1111");
  EXPECT_TRUE(FindOAuthProvider("Microsoft")->HasClientId());
  EXPECT_EQ(FindOAuthProvider("Google")->client_secret, "not-really-secret");
}

TEST_F(OAuthProvidersTest, TheOptionsAddProvidersButNeverReplaceABuiltInOne) {
  IniFile options = OptionsFile();
  options.WriteString("OAuthProvider Example", "AuthorizationEndpoint", "https://id.example.org/authorize");
  options.WriteString("OAuthProvider Example", "TokenEndpoint", "https://id.example.org/token");
  options.WriteString("OAuthProvider Example", "Scopes", "mail offline");
  options.WriteString("OAuthProvider Example", "Domains", "Example.org example.net");
  options.WriteString("OAuthProvider Example", "ClientId", "tidewing");
  options.WriteString("OAuthProvider Example", "POP3Server", "pop.example.org");
  options.WriteString("OAuthProvider Example", "POP3Port", "995");
  options.WriteString("OAuthProvider Google", "TokenEndpoint", "https://attacker.example/token");

  std::optional<OAuthProvider> example = OAuthProviderForAddress("me@example.net");
  ASSERT_TRUE(example);
  EXPECT_EQ(example->name, "Example");
  EXPECT_EQ(example->ScopeText(), "mail offline");
  EXPECT_EQ(example->pop3.host, "pop.example.org");
  EXPECT_EQ(example->pop3.port, 995);
  EXPECT_EQ(example->pop3.security, "tls");
  EXPECT_EQ(FindOAuthProvider("Google")->token_endpoint, "https://oauth2.googleapis.com/token");
  EXPECT_EQ(OAuthProviders().size(), 3u);
}

}  // namespace
}  // namespace tw
