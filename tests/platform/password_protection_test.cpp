/*
 * Checks how passwords are turned into stored text with a key file, and what a reader or a
 * replacement gets when the key file or the text is damaged. The first protection in a test
 * creates the key file, and the tests then overwrite, remove or restore that file and read the
 * same stored value again. A missing key file may be created, but a damaged one must stay as it
 * is, because values protected earlier depend on it. The older scrambled form is read through the
 * same call and needs no key file.
 */
#include "platform/password_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

// The variable moves the key file into a folder of the test's own, so no test sees the key of
// another or that of the user running it. It belongs to the whole process and is therefore unset
// again afterwards.
class PasswordProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
  testing::TempFolder folder_;
};

TEST_F(PasswordProtectionTest, RoundTripsWithoutClearText) {
  // The second password holds separators and quotes, the third bytes that are not valid UTF-8. Its
  // length is given as 5, for 01, ff, 80, a space and an x: passwords are treated as plain bytes.
  for (const std::string& password : std::vector<std::string>{"secret", "p@ss, word=1;\"'", std::string("\x01\xff\x80 x", 5)}) {
    std::string stored = ProtectPassword(password).value();
    EXPECT_EQ(stored.rfind(kProtectedPrefix, 0), 0u);
    EXPECT_EQ(stored.find(password), std::string::npos);
    EXPECT_EQ(UnprotectPassword(stored), password);
  }
}

TEST_F(PasswordProtectionTest, EachProtectionDiffersAndKeyIsPrivate) {
  // Equal passwords give different stored values, so comparing stored values cannot tell whether a
  // password has changed.
  EXPECT_NE(ProtectPassword("same"), ProtectPassword("same"));
  struct stat st;
  ASSERT_EQ(::stat(SecretKeyPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(SecretKeyPath().rfind(folder_.Path(), 0), 0u);
}

TEST_F(PasswordProtectionTest, EmptyStaysEmpty) {
  // No prefix is added to an empty password, so "no password" can be recognised without a key.
  EXPECT_EQ(ProtectPassword("").value(), "");
  EXPECT_EQ(UnprotectPassword(""), "");
}

TEST_F(PasswordProtectionTest, UnreadableValuesGiveEmpty) {
  std::string stored = ProtectPassword("secret").value();
  std::string tampered = stored;
  char& middle = tampered[tampered.size() / 2];
  // Choosing between two letters guarantees a real change whatever stood there, and both belong to
  // the base64 alphabet.
  middle = middle == 'A' ? 'B' : 'A';
  EXPECT_EQ(UnprotectPassword(tampered), "");
  EXPECT_EQ(UnprotectPassword(std::string(kProtectedPrefix) + "!!notbase64"), "");
  // Text that has neither the prefix nor the form of a scrambled list gives an empty password, not
  // the text itself.
  EXPECT_EQ(UnprotectPassword("plain text password"), "");
  // Another user's key cannot read it.
  RemoveFile(SecretKeyPath());
  EXPECT_EQ(UnprotectPassword(stored), "");
}

// A protected value that cannot be read says why, naming the key file,
// instead of passing for no password at all.
TEST_F(PasswordProtectionTest, AValueThatCannotBeReadSaysWhyAndNamesTheKeyFile) {
  const std::string stored = ProtectPassword("secret").value();
  std::string good_key;
  ASSERT_TRUE(ReadWholeFile(SecretKeyPath(), good_key));
  struct Case {
    const char* what;
    std::optional<std::string> key;  // the key file's contents; nothing: no key file
    std::string problem;
  };
  const std::string key_file = "the key file " + SecretKeyPath();
  // The first three cases can be told from the file alone. The 32 bytes of 'k' have the right
  // length, so that key is found wrong only when it is tried on the value.
  for (const Case& c : std::vector<Case>{
           {"missing", std::nullopt, key_file + " is missing"},
           {"short", std::string("short"), key_file + " is damaged (5 bytes instead of 32)"},
           {"with a line end", good_key + "\n", key_file + " is damaged (33 bytes instead of 32)"},
           {"another key", std::string(32, 'k'),
            key_file + " does not read this value (the value or the key file is damaged)"},
       }) {
    SCOPED_TRACE(c.what);
    // Without this the "missing" case would still find the key that protected `stored`.
    RemoveFile(SecretKeyPath());
    if (c.key) ASSERT_TRUE(WriteFileAtomically(SecretKeyPath(), *c.key));
    StoredPassword read = ReadStoredPassword(stored);
    EXPECT_EQ(read.password, "");
    EXPECT_EQ(read.problem, c.problem);
  }
  // With the original bytes back the same value reads again, so the failed reads have changed
  // nothing that matters.
  ASSERT_TRUE(WriteFileAtomically(SecretKeyPath(), good_key));
  EXPECT_EQ(ReadStoredPassword(stored).password, "secret");
  EXPECT_EQ(ReadStoredPassword(stored).problem, "");
  std::string tampered = stored;
  tampered.back() = tampered.back() == 'A' ? 'B' : 'A';
  EXPECT_EQ(ReadStoredPassword(tampered).problem,
            key_file + " does not read this value (the value or the key file is damaged)");
  // Values that were never protected read as no password, as before.
  EXPECT_EQ(ReadStoredPassword("plain text password").problem, "");
  EXPECT_EQ(ReadStoredPassword("").problem, "");
}

// A new key in place of the damaged one would make every value protected earlier unreadable for
// good, while a damaged file can still be mended by hand.
TEST_F(PasswordProtectionTest, ADamagedKeyFileIsNeverReplaced) {
  const std::string stored = ProtectPassword("secret").value();
  std::string good_key;
  ASSERT_TRUE(ReadWholeFile(SecretKeyPath(), good_key));
  ASSERT_TRUE(WriteFileAtomically(SecretKeyPath(), good_key + "\n"));  // an editor added a line end
  std::string problem;
  EXPECT_FALSE(ProtectPassword("new", &problem));
  EXPECT_EQ(problem, "the key file " + SecretKeyPath() + " is damaged (33 bytes instead of 32)");
  std::string key_now;
  ASSERT_TRUE(ReadWholeFile(SecretKeyPath(), key_now));
  EXPECT_EQ(key_now, good_key + "\n");
  // Mended, it reads what it protected.
  ASSERT_TRUE(WriteFileAtomically(SecretKeyPath(), good_key));
  EXPECT_EQ(UnprotectPassword(stored), "secret");
}

// An empty new password can mean that the user cleared it or that the old one could not be shown.
// ReplacePassword decides by whether the stored value can be read; a result without a value means
// that the stored one is to be kept.
TEST_F(PasswordProtectionTest, AnEmptyPasswordNeverReplacesOneThatCannotBeRead) {
  const std::string stored = ProtectPassword("secret").value();
  // The scrambled form does not depend on the key file, so it stays readable beside the damaged
  // one.
  const std::string readable_elsewhere = ScramblePassword("old");
  ASSERT_TRUE(WriteFileAtomically(SecretKeyPath(), "short"));
  struct Case {
    std::string stored, password;
    std::optional<std::string> value;
    bool problem;
  };
  for (const Case& c : std::vector<Case>{
           {stored, "", std::nullopt, false},       // shown empty because it could not be read: kept
           {readable_elsewhere, "", "", false},     // cleared on purpose
           {"", "", "", false},
           {stored, "new", std::nullopt, true},     // cannot be protected with this key file
       }) {
    SCOPED_TRACE(c.stored + " <- " + c.password);
    // A stored value that cannot be read is kept without a problem when the new password is empty,
    // but a real new password that cannot be protected has to be reported.
    PasswordReplacement replacement = ReplacePassword(c.stored, c.password);
    EXPECT_EQ(replacement.value, c.value);
    EXPECT_EQ(!replacement.problem.empty(), c.problem);
  }
  // A missing key file is treated differently from a damaged one: there is nothing left to
  // preserve, so protecting works again.
  RemoveFile(SecretKeyPath());
  PasswordReplacement fresh = ReplacePassword(stored, "new");  // no key file: a new one is made
  ASSERT_TRUE(fresh.value);
  EXPECT_EQ(UnprotectPassword(*fresh.value), "new");
}

TEST_F(PasswordProtectionTest, ReadsTheScrambledForm) {
  const int k = kScrambleOffset;
  // Each item is a character's code less the offset, in decimal, with commas between. One bad or
  // empty item spoils the whole value: a valid first item followed by "x" gives "", not "a".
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
