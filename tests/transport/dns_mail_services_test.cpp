// Choosing a server from the SRV records of a mail service: priority, then
// weight; "." says the service is not offered; records that could not be
// dialled are passed over.
#include "transport/dns_mail_services.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

DnsRecord Srv(int priority, int weight, int port, const std::string& target) {
  return DnsRecord{priority, weight, port, target};
}

// Each ordering case lists its records so that position alone cannot explain the result: "heavy"
// stands second and wins by weight 50 over 5, while weight 100 at priority 20 loses to both. Only
// full equality falls back to the order of the list.
TEST(DnsMailServicesTest, ChoosesByPriorityThenWeight) {
  const struct {
    const char* name;
    std::vector<DnsRecord> records;
    std::string host;  // "" : none
    int port;
    // Independent of whether a server is found: a "." beside a usable record gives both a server
    // and a refusal, while an empty list gives neither.
    bool refused;
  } cases[] = {
      {"lowest priority first",
       {Srv(20, 100, 995, "far.example.test"), Srv(10, 0, 1995, "near.example.test")}, "near.example.test", 1995,
       false},
      {"highest weight within a priority",
       {Srv(10, 5, 2995, "light.example.test."), Srv(10, 50, 1995, "heavy.example.test."),
        Srv(20, 100, 995, "far.example.test.")},
       "heavy.example.test", 1995, false},
      {"equal records keep their order", {Srv(0, 0, 995, "a.example.test"), Srv(0, 0, 995, "b.example.test")},
       "a.example.test", 995, false},
      {"trailing dot and letter case", {Srv(0, 0, 995, "POP.Example.TEST.")}, "pop.example.test", 995, false},
      {"dot target: not offered", {Srv(0, 0, 0, ".")}, "", 0, true},
      {"empty target: not offered", {Srv(0, 0, 0, "")}, "", 0, true},
      {"dot among real targets is passed over", {Srv(0, 0, 0, "."), Srv(5, 0, 995, "pop.example.test")},
       "pop.example.test", 995, true},
      {"port zero is passed over", {Srv(0, 0, 0, "bad.example.test"), Srv(5, 0, 995, "good.example.test")},
       "good.example.test", 995, false},
      {"unusable name is passed over", {Srv(0, 0, 995, "bad name.example.test"), Srv(5, 0, 995, "ok.example.test")},
       "ok.example.test", 995, false},
      {"no records", {}, "", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so a true can only come from this call.
    bool refused = false;
    std::optional<ServerSettings> server = ServerFromServiceRecords(c.records, "tls", &refused);
    EXPECT_EQ(refused, c.refused);
    if (c.host.empty()) {
      EXPECT_FALSE(server.has_value());
      // Without a server there is nothing to dereference, and the port in the table is not
      // compared.
      continue;
    }
    // An assertion, because the lines below dereference the optional; a failure ends the test with
    // the remaining cases not run.
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(server->host, c.host);
    EXPECT_EQ(server->port, c.port);
    EXPECT_EQ(server->security, "tls");
  }
}

}  // namespace
}  // namespace tw
