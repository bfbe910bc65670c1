/*
 * Checks two small parsers, one recognising dotted numeric addresses and one picking a number out
 * of a server's reply.
 */
#include "mime/server_text.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(IsDottedAddressTest, AcceptsOnlyFourNumbersUpTo255) {
  for (const char* host : {"192.168.0.1", "0.0.0.0", "255.255.255.255"}) EXPECT_TRUE(IsDottedAddress(host)) << host;
  for (const char* host :
       {"192.168.0.256", "192.168.0", "192.168.0.1.5", "mail.example.com", "1..2.3", "1.2.3.", "", "1.2.3.-4"})
    EXPECT_FALSE(IsDottedAddress(host)) << host;
}

// Words count from 1 and runs of blanks separate only once; a missing or non-numeric word gives
// the third argument.
TEST(NthWordAsIntegerTest, ReadsReplyWords) {
  EXPECT_EQ(NthWordAsInteger("2 320", 1, -1), 2);
  EXPECT_EQ(NthWordAsInteger("  1   4711  octets", 2, -1), 4711);
  EXPECT_EQ(NthWordAsInteger("2 320", 3, -1), -1);
  EXPECT_EQ(NthWordAsInteger("many messages", 1, -1), -1);
  EXPECT_EQ(NthWordAsInteger("", 1, 7), 7);
}

}  // namespace
}  // namespace tw
