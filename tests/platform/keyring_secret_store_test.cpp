// The desktop keyring store against a real GNOME Keyring on a private bus
// (tests/peers/with-keyring): each purpose's item is written, found by the
// Secret Service's own client, read back and erased; items of two accounts
// and of two home folders stay apart; every byte of a secret comes back.
#include "platform/keyring/keyring_secret_store.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/test_keyring.h"

namespace tw {
namespace {

class KeyringSecretStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TW_REQUIRE_KEYRING();
    testing::EnsureCoreApplication();
  }

  KeyringSecretStore store_;
};

TEST_F(KeyringSecretStoreTest, EachPurposeIsWrittenFoundReadAndErased) {
  ASSERT_TRUE(store_.Answers());
  for (SecretPurpose purpose :
       {SecretPurpose::kPop3Password, SecretPurpose::kSmtpPassword, SecretPurpose::kOAuthRefreshToken}) {
    SecretName name{"/home/alice/.config/tidewing", "Work", purpose};
    SCOPED_TRACE(SecretItemService(name));
    EXPECT_EQ(store_.Read(name).outcome, SecretOutcome::kNotThere);
    ASSERT_EQ(store_.Write(name, "first"), SecretOutcome::kDone);
    ASSERT_EQ(store_.Write(name, "second"), SecretOutcome::kDone);  // replaced, not added
    EXPECT_EQ(testing::SecretToolLookup(name), "second");
    SecretRead read = store_.Read(name);
    EXPECT_EQ(read.outcome, SecretOutcome::kDone);
    EXPECT_EQ(read.secret, "second");
    EXPECT_EQ(store_.Erase(name), SecretOutcome::kDone);
    EXPECT_EQ(store_.Read(name).outcome, SecretOutcome::kNotThere);
    EXPECT_EQ(testing::SecretToolLookup(name), std::nullopt);
  }
}

TEST_F(KeyringSecretStoreTest, AccountsPurposesAndHomeFoldersKeepTheirOwnItems) {
  const SecretName names[] = {
      {"/home/alice/.config/tidewing", "Work", SecretPurpose::kPop3Password},
      {"/home/alice/.config/tidewing", "Home", SecretPurpose::kPop3Password},
      {"/home/alice/.config/tidewing", "Work", SecretPurpose::kSmtpPassword},
      {"/srv/other-home", "Work", SecretPurpose::kPop3Password},
  };
  for (size_t i = 0; i < std::size(names); ++i)
    ASSERT_EQ(store_.Write(names[i], "secret " + std::to_string(i)), SecretOutcome::kDone);
  ASSERT_EQ(store_.Erase(names[0]), SecretOutcome::kDone);
  EXPECT_EQ(store_.Read(names[0]).outcome, SecretOutcome::kNotThere);
  for (size_t i = 1; i < std::size(names); ++i) {
    EXPECT_EQ(store_.Read(names[i]).secret, "secret " + std::to_string(i));
    store_.Erase(names[i]);
  }
}

TEST_F(KeyringSecretStoreTest, EveryByteOfASecretComesBack) {
  SecretName name{"/home/alice/.config/tidewing", "Caf\xc3\xa9", SecretPurpose::kPop3Password};
  const std::string secrets[] = {"p\xc3\xa4ss w\xc3\xb6rd", std::string("caf\xe9\x01\x00z", 7), " lead and trail ",
                                 "p\xc3\xa4ss w\xc3\xb6rd"};
  for (const std::string& secret : secrets) {
    ASSERT_EQ(store_.Write(name, secret), SecretOutcome::kDone);
    EXPECT_EQ(store_.Read(name).secret, secret);
  }
  // Text in UTF-8 is kept as text, as a keyring browser shows it.
  EXPECT_EQ(testing::SecretToolLookup(name), secrets[0]);
  store_.Erase(name);
}

TEST_F(KeyringSecretStoreTest, AKeyringThatDoesNotAnswerCountsAsNoneForTheRestOfTheRun) {
  KeyringSecretStore store(std::chrono::milliseconds(500));
  SecretName name{"/home/alice/.config/tidewing", "Work", SecretPurpose::kPop3Password};
  {
    testing::StoppedKeyring stopped;
    ASSERT_TRUE(stopped.Stopped());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(store.Write(name, "secret"), SecretOutcome::kNoKeyring);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  }
  // Not asked again, even though the keyring answers once more.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(store.Read(name).outcome, SecretOutcome::kNoKeyring);
  EXPECT_FALSE(store.Answers());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace tw
