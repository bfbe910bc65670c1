/*
 * Checks how a free signature file name is found from injected draws, and which names count as
 * plain, meaning that they stay directly inside the folder.
 */
#include "compose/signature_file_name.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace tw {
namespace {

TEST(SignatureFileNameTest, DrawsAgainWhileTheNameIsTaken) {
  testing::TempFolder folder;
  std::string path = folder.Path() + "/";
  testing::WriteTestFile(path + "Signature5.sig", "");
  CreateDirectory(path + "Signature6.sig");  // a folder takes the name too
  std::vector<int> draws{5, 6, 10005, 7};      // out-of-range draws wrap into 0..9999
  // Counts the draws used: 5 and 6 are taken, 10005 wraps to 5 and is taken too, and 7 is free, so
  // four in all.
  size_t next = 0;
  EXPECT_EQ(NewSignatureFileName(path, [&] { return draws[next++]; }), "Signature7.sig");
  EXPECT_EQ(next, 4u);
}

TEST(SignatureFileNameTest, EndsEvenWhenTheDrawsKeepHittingTakenNames) {
  testing::TempFolder folder;
  std::string path = folder.Path() + "/";
  for (int n : {0, 1, 3}) testing::WriteTestFile(path + "Signature" + std::to_string(n) + ".sig", "");
  // Each draw gives 1, which is taken. The search must stop relying on draws and settle on 2, the
  // one gap between the existing files.
  EXPECT_EQ(NewSignatureFileName(path, [] { return 1; }), "Signature2.sig");
}

TEST(SignatureFileNameTest, OnlyPlainNamesArePlain) {
  // "..sig" begins with two dots but is an ordinary file name, unlike "..".
  for (const char* name : {"Signature1.sig", "a b.txt", "..sig"}) EXPECT_TRUE(IsPlainSignatureFileName(name)) << name;
  for (const char* name : {"", ".", "..", "../x.sig", "/etc/passwd", "sub/x.sig"})
    EXPECT_FALSE(IsPlainSignatureFileName(name)) << name;
}

}  // namespace
}  // namespace tw
