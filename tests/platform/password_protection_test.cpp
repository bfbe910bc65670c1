#include "platform/password_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

class PasswordProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
  testing::TempFolder folder_;
};

TEST_F(PasswordProtectionTest, RoundTripsWithoutClearText) {
  for (const std::string& password : std::vector<std::string>{"secret", "p@ss, word=1;\"'", std::string("\x01\xff\x80 x", 5)}) {
    std::string stored = ProtectPassword(password);
    EXPECT_EQ(stored.rfind(kProtectedPrefix, 0), 0u);
    EXPECT_EQ(stored.find(password), std::string::npos);
    EXPECT_EQ(UnprotectPassword(stored), password);
  }
}

TEST_F(PasswordProtectionTest, EachProtectionDiffersAndKeyIsPrivate) {
  EXPECT_NE(ProtectPassword("same"), ProtectPassword("same"));
  struct stat st;
  ASSERT_EQ(::stat(SecretKeyPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(SecretKeyPath().rfind(folder_.Path(), 0), 0u);
}

TEST_F(PasswordProtectionTest, EmptyStaysEmpty) {
  EXPECT_EQ(ProtectPassword(""), "");
  EXPECT_EQ(UnprotectPassword(""), "");
}

TEST_F(PasswordProtectionTest, UnreadableValuesGiveEmpty) {
  std::string stored = ProtectPassword("secret");
  std::string tampered = stored;
  char& middle = tampered[tampered.size() / 2];
  middle = middle == 'A' ? 'B' : 'A';
  EXPECT_EQ(UnprotectPassword(tampered), "");
  EXPECT_EQ(UnprotectPassword(std::string(kProtectedPrefix) + "!!notbase64"), "");
  EXPECT_EQ(UnprotectPassword("plain text password"), "");
  // Another user's key cannot read it.
  RemoveFile(SecretKeyPath());
  EXPECT_EQ(UnprotectPassword(stored), "");
}

TEST_F(PasswordProtectionTest, ReadsTheScrambledForm) {
  const int k = kScrambleOffset;
  struct Case {
    std::string scrambled;
    std::string expected;
  } cases[] = {
      {std::to_string('a' - k) + "," + std::to_string('b' - k), "ab"},
      // Characters whose code is below the offset give negative items.
      {std::to_string(' ' - k) + "," + std::to_string('0' - k), " 0"},
      {"", ""},
      {std::to_string('a' - k) + ",x", ""},
      {std::to_string('a' - k) + ",", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UnprotectPassword(c.scrambled), c.expected) << c.scrambled;
  EXPECT_EQ(UnscramblePassword(ScramblePassword("Hello, World!")), "Hello, World!");
}

}  // namespace
}  // namespace tw
