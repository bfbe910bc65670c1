/*
 * Checks the uuencode decoder with hand-made line lists: where it stops reading, how many bytes a
 * line may yield, and which characters it refuses.
 */
#include "mime/uudecode.h"

#include <gtest/gtest.h>

#include "mime/mime_error.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

TEST(UudecodeTest, DecodesUntilTheEndMarker) {
  // "Cat" and "Hello, world!\n" as a uuencoder writes them.
  EXPECT_EQ(Uudecode(Lines{"begin 644 cat.txt", "#0V%T", "`", "end"}), "Cat");
  EXPECT_EQ(Uudecode(Lines{"begin 644 h.txt", ".2&5L;&\\L('=O<FQD(0H`", "`", "end"}), "Hello, world!\n");
  EXPECT_EQ(Uudecode(Lines{"begin 644 x", "#0V%T", "end", "#0V%T"}), "Cat");
  EXPECT_EQ(Uudecode(Lines{"begin 644 x", "#0V%T", "", "#0V%T"}), "CatCat");  // empty lines yield nothing
  EXPECT_EQ(Uudecode(Lines{"begin 644 x"}), "");
}

TEST(UudecodeTest, AFullLineWritesAtMost45Bytes) {
  // 'M' is 77, and 77 - 32 = 45 bytes, which take 60 characters. The lowercase tail would raise if
  // it were read.
  std::string line = "M" + std::string(60, '!') + "extra";  // beyond 60 is not read
  std::string data = Uudecode(Lines{"begin 644 x", line});
  EXPECT_EQ(data.size(), 45u);
  EXPECT_EQ(Uudecode(Lines{"begin 644 x", "M!!"}).size(), 1u);  // claims 45, holds 2 characters
}

TEST(UudecodeTest, ACharacterOutsideTheAlphabetRaises) {
  // Bad in turn: a data character, one after the last needed, and the length character.
  for (const char* line : {"#0v%T", "#0V%T~", "a0V%T"}) {
    try {
      Uudecode(Lines{"begin 644 x", line});
      FAIL() << line;
    } catch (const MimeError& error) {
      EXPECT_STREQ(error.what(), "Oops...");
    }
  }
}

}  // namespace
}  // namespace tw
