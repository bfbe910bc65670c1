// Reading autoconfig files: the POP3 and SMTP servers of a real-looking file,
// the placeholders, the choice among several servers, and files that are
// damaged or hostile, which give no server rather than a wrong one.
#include "transport/autoconfig_file.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace tw {
namespace {

// Feeds autoconfig XML to ReadAutoconfig together with a mail address and checks which servers
// come back. Whole files come from the fixtures folder through this function, and small documents
// with a single server from OneServer, so that a case can vary one detail. The tests keep two
// results apart: whether the file as a whole could be read, and whether a POP3 or SMTP server was
// found in it. A readable file may give neither.
std::string Fixture(const std::string& name) {
  return testing::ReadTestFile(std::string(TIDEWING_SOURCE_DIR) + "/tests/fixtures/discovery/https/" + name);
}

// The inner text goes in as it stands, so a case can leave out fields, repeat them or pass escaped
// markup. Element and type are given separately, which lets a test combine them wrongly.
std::string OneServer(const std::string& type, const std::string& inner, const char* kind = "incomingServer") {
  return "<clientConfig version=\"1.1\"><emailProvider id=\"x\"><" + std::string(kind) + " type=\"" + type + "\">" +
         inner + "</" + kind + "></emailProvider></clientConfig>";
}

TEST(AutoconfigFileTest, ReadsThePop3AndSmtpServersOfAPublishedFile) {
  AutoconfigSettings settings =
      ReadAutoconfig(Fixture("autoconfig.auto.example.test/mail/config-v1.1.xml"), "Ann.Lee@auto.example.test");
  ASSERT_TRUE(settings.read) << settings.error;
  ASSERT_TRUE(settings.pop3 && settings.smtp);
  // The secured POP3 server wins over the clear-text one listed first; IMAP is not for us.
  EXPECT_EQ(settings.pop3->server.host, "pop.auto.example.test");
  EXPECT_EQ(settings.pop3->server.port, 995);
  EXPECT_EQ(settings.pop3->server.security, "tls");
  // POP3 gets the part before the @ and SMTP the whole address, each with its capital letters
  // kept.
  EXPECT_EQ(settings.pop3->user_name, "Ann.Lee");
  EXPECT_FALSE(settings.pop3->oauth_only);
  EXPECT_EQ(settings.smtp->server.host, "smtp.auto.example.test");
  EXPECT_EQ(settings.smtp->server.port, 587);
  EXPECT_EQ(settings.smtp->server.security, "starttls");
  EXPECT_EQ(settings.smtp->user_name, "Ann.Lee@auto.example.test");
}

TEST(AutoconfigFileTest, FillsTheDomainPlaceholderInHostNames) {
  AutoconfigSettings settings = ReadAutoconfig(
      Fixture("wellknown.example.test/.well-known/autoconfig/mail/config-v1.1.xml"), "bo@WellKnown.example.test");
  ASSERT_TRUE(settings.pop3 && settings.smtp) << settings.error;
  // The address has the domain as "WellKnown.example.test"; the host name gets it in small
  // letters.
  EXPECT_EQ(settings.pop3->server.host, "pop.wellknown.example.test");
  EXPECT_EQ(settings.smtp->server.host, "smtp.wellknown.example.test");
  EXPECT_EQ(settings.smtp->server.security, "tls");
}

TEST(AutoconfigFileTest, AServerThatCannotBeUsedIsLeftOut) {
  // Also the control at the end of the test and the base of the last case, which adds two sign-in
  // ways to it and nothing else.
  const std::string good = "<hostname>pop.example.test</hostname><port>995</port><socketType>SSL</socketType>";
  const struct {
    const char* name;
    std::string inner;
  } cases[] = {
      {"no host name", "<port>995</port><socketType>SSL</socketType>"},
      {"host name with a blank", "<hostname>pop example.test</hostname><port>995</port><socketType>SSL</socketType>"},
      {"host name with markup", "<hostname>&lt;b&gt;.test</hostname><port>995</port><socketType>SSL</socketType>"},
      {"host name from an unknown placeholder",
       "<hostname>%EMAILHOST%</hostname><port>995</port><socketType>SSL</socketType>"},
      {"no port", "<hostname>pop.example.test</hostname><socketType>SSL</socketType>"},
      {"port not a number", "<hostname>pop.example.test</hostname><port>pop3s</port><socketType>SSL</socketType>"},
      {"port out of range", "<hostname>pop.example.test</hostname><port>99999</port><socketType>SSL</socketType>"},
      {"port zero", "<hostname>pop.example.test</hostname><port>0</port><socketType>SSL</socketType>"},
      {"negative port", "<hostname>pop.example.test</hostname><port>-1</port><socketType>SSL</socketType>"},
      {"unknown socket type", "<hostname>pop.example.test</hostname><port>995</port><socketType>QUIC</socketType>"},
      {"no socket type", "<hostname>pop.example.test</hostname><port>995</port>"},
      {"only unknown sign-in ways", good + "<authentication>GSSAPI</authentication><authentication>NTLM</authentication>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AutoconfigSettings settings = ReadAutoconfig(OneServer("pop3", c.inner), "a@example.test");
    // An unusable server is left out without making the file unreadable, so a caller has to look
    // at pop3 itself and not only at read.
    EXPECT_TRUE(settings.read);
    EXPECT_FALSE(settings.pop3.has_value());
  }
  // The same server with its fields right is taken, so the cases above test what they say.
  EXPECT_TRUE(ReadAutoconfig(OneServer("pop3", good), "a@example.test").pop3.has_value());
}

TEST(AutoconfigFileTest, ServersOfTheWrongKindOrPlaceAreNotTaken) {
  const std::string server = "<hostname>mail.example.test</hostname><port>995</port><socketType>SSL</socketType>";
  EXPECT_FALSE(ReadAutoconfig(OneServer("imap", server), "a@example.test").pop3);
  // The element has to fit the type: pop3 in an outgoingServer and smtp in an incomingServer both
  // give no SMTP server, while the type's capital letters do not matter.
  EXPECT_FALSE(ReadAutoconfig(OneServer("pop3", server, "outgoingServer"), "a@example.test").smtp);
  EXPECT_FALSE(ReadAutoconfig(OneServer("smtp", server), "a@example.test").smtp);
  EXPECT_TRUE(ReadAutoconfig(OneServer("POP3", server), "a@example.test").pop3);
}

TEST(AutoconfigFileTest, OAuthOnlyAndMissingUserNameAreSaid) {
  AutoconfigSettings settings = ReadAutoconfig(
      OneServer("pop3",
                "<hostname>pop.example.test</hostname><port>995</port><socketType>SSL</socketType>"
                "<authentication>OAuth2</authentication>"),
      "a@example.test");
  ASSERT_TRUE(settings.pop3);
  // A server that offers OAuth2 alone is kept and marked, unlike one with only unknown ways, which
  // is dropped.
  EXPECT_TRUE(settings.pop3->oauth_only);
  EXPECT_EQ(settings.pop3->user_name, "");
}

TEST(AutoconfigFileTest, DamagedOrHostileFilesGiveNoServer) {
  const struct {
    const char* name;
    std::string text;
    const char* error_part;
  } cases[] = {
      {"external entity", Fixture("autoconfig.hostile.example.test/mail/config-v1.1.xml"), "document type"},
      {"not XML", "<html><body>Not found</body>", "not closed"},
      {"another document", "<html><body/></html>", "not an autoconfig file"},
      {"no provider", "<clientConfig version=\"1.1\"/>", "not an autoconfig file"},
      {"larger than the limit", "<clientConfig>" + std::string(kMaxAutoconfigBytes, ' ') + "</clientConfig>",
       "larger than expected"},
  };
  // The oversized document holds the limit's worth of blanks plus 29 bytes of tags, so it is just
  // over. Each case looks for a part of the error text, which shows that the file was refused for
  // the expected reason.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AutoconfigSettings settings = ReadAutoconfig(c.text, "a@example.test");
    EXPECT_FALSE(settings.read);
    EXPECT_FALSE(settings.pop3 || settings.smtp);
    EXPECT_NE(settings.error.find(c.error_part), std::string::npos) << settings.error;
  }
}

}  // namespace
}  // namespace tw
