/*
 * Exercises signatures, whose lines are kept in one file each while an INI index maps the
 * signature's name to its file name. The name of the default signature is a separate setting that
 * adding, renaming and deleting have to keep in step with the index. The tests therefore look at
 * all three places: the index text, the signatures folder and GetDefaultSignature. SetUp creates
 * the folder, because saving into a missing one fails.
 */
#include "compose/signatures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/options.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

class SignaturesTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    CreateDirectories(Folder());
  }
  // Ends in a slash, so tests can append a file name directly.
  std::string Folder() { return WithTrailingSlash(AppLocations().signatures_folder); }
  std::string IndexText() { return testing::ReadTestFile(AppLocations().signatures_file); }
  void WriteIndex(const std::string& text) { testing::WriteTestFile(AppLocations().signatures_file, text); }
};

TEST_F(SignaturesTest, AddedSignatureIsStoredInItsOwnFileAndLoadsBack) {
  ASSERT_TRUE(AddSignature("Work", {"Ann Lee", "", "Corvane Ltd"}));
  std::string file_name = SignatureFileName("Work");
  EXPECT_TRUE(file_name.starts_with("Signature") && file_name.ends_with(".sig")) << file_name;
  // "Signature" has 9 characters and ".sig" has 4, so taking 13 off the length leaves the digits:
  // Signature42.sig has 15 characters and gives "42".
  std::string number = file_name.substr(9, file_name.size() - 13);
  EXPECT_TRUE(!number.empty() && number.size() <= 4 && number.find_first_not_of("0123456789") == std::string::npos);
  EXPECT_EQ(testing::ReadTestFile(Folder() + file_name), "Ann Lee\r\n\r\nCorvane Ltd\r\n");
  EXPECT_EQ(IndexText(), "[Work]\r\nFilename=" + file_name + "\r\n");
  // Loading finds the section in any letter case, and the empty middle line survives the round
  // trip.
  EXPECT_EQ(LoadSignature("work"), (Lines{"Ann Lee", "", "Corvane Ltd"}));
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(SignaturesTest, NewSignatureBecomesDefaultOnlyWhenFirstOrNoneIsSet) {
  struct Case {
    const char* index;  // before the add
    const char* default_before;
    const char* default_after;
  } const cases[] = {
      {"", "", "New"},                                        // the first signature
      {"", "Stale", "New"},                                   // the list was empty: a stale default gives way
      {"[Old]\r\nFileName=x.sig\r\n", "Old", "Old"},          // a second one does not
      {"[Old]\r\nFileName=x.sig\r\n", "", "New"},             // none set
  };
  for (const Case& c : cases) {
    // Replaces the whole index, so the "New" added by the pass before is gone and cannot be
    // refused as a duplicate.
    WriteIndex(c.index);
    SetDefaultSignature(c.default_before);
    ASSERT_TRUE(AddSignature("New", {"text"})) << c.index;
    EXPECT_EQ(GetDefaultSignature(), c.default_after) << c.index << " / " << c.default_before;
  }
}

TEST_F(SignaturesTest, NamesAreInFileOrderAndTrimmed) {
  ASSERT_TRUE(AddSignature("Zed", {"z"}));
  ASSERT_TRUE(AddSignature("  Alpha  ", {"a"}));
  ASSERT_TRUE(AddSignature("Mid", {"m"}));
  // The order is that of adding, not of the alphabet.
  EXPECT_EQ(SignatureNames(), (Lines{"Zed", "Alpha", "Mid"}));
  EXPECT_NE(SignatureFileName("Zed"), SignatureFileName("Alpha"));
}

TEST_F(SignaturesTest, RefusedNamesChangeNothing) {
  ASSERT_TRUE(AddSignature("Work", {"w"}));
  ASSERT_TRUE(AddSignature("Home", {"h"}));
  // Taken after both adds, so any trace of a refused call shows up as a difference at the end.
  std::string index_before = IndexText();
  size_t files_before = ListDirectory(Folder()).size();
  struct Case {
    const char* name;
    const char* error;
  } const cases[] = {
      {"Work", kSignatureExistsText},
      {"wORK", kSignatureExistsText},  // the index file would take it for the same section
      {" Work ", kSignatureExistsText},
      {"", "A signature needs a name."},
      {"   ", "A signature needs a name."},
      {"a]b", "A signature name cannot contain \"]\"."},
      {"a\nFileName=../../x", "A signature name cannot contain \"]\"."},
  };
  for (const Case& c : cases) {
    errors_.errors.clear();
    EXPECT_FALSE(AddSignature(c.name, {"x"})) << c.name;
    // Renaming has to apply the same rules as adding, so each case yields the same error twice.
    EXPECT_FALSE(RenameSignature("Home", c.name)) << c.name;
    EXPECT_EQ(errors_.errors, (Lines{c.error, c.error})) << c.name;
  }
  EXPECT_EQ(IndexText(), index_before);
  EXPECT_EQ(ListDirectory(Folder()).size(), files_before);
  EXPECT_EQ(LoadSignature("Home"), Lines{"h"});
}

TEST_F(SignaturesTest, RenameReplacesOnlyTheSectionLineAndTheDefaultFollows) {
  // The index is written by hand with a comment, an unknown key, blank lines and two spellings of
  // the file name key. Rebuilding it from its parsed values would lose some of that, so the rename
  // has to edit the one section line and leave the rest.
  std::string other_file = "; kept as written\r\n[First]\r\nFileName=Signature1.sig\r\nExtra=kept\r\n\r\n";
  WriteIndex(other_file + "[Main]\r\nFilename=Signature2.sig\r\nNote=yes\r\n\r\n[Last]\r\nFileName=Signature3.sig\r\n");
  testing::WriteTestFile(Folder() + "Signature2.sig", "main\r\n");
  SetDefaultSignature("Main");

  ASSERT_TRUE(RenameSignature("Main", "Renamed"));
  EXPECT_EQ(IndexText(),
            other_file + "[Renamed]\r\nFilename=Signature2.sig\r\nNote=yes\r\n\r\n[Last]\r\nFileName=Signature3.sig\r\n");
  EXPECT_EQ(GetDefaultSignature(), "Renamed");
  EXPECT_EQ(LoadSignature("Renamed"), Lines{"main"});
  EXPECT_EQ(LoadSignature("Main"), std::nullopt);

  // A rename that is not of the default leaves the default alone; a change of
  // letter case only is a signature keeping its own name.
  ASSERT_TRUE(RenameSignature("Last", "LAST"));
  // The renamed sections keep their places in the list.
  EXPECT_EQ(SignatureNames(), (Lines{"First", "Renamed", "LAST"}));
  EXPECT_EQ(GetDefaultSignature(), "Renamed");
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(SignaturesTest, IndexFileKeepsItsModeWhenRenamed) {
  WriteIndex("[A]\r\nFileName=Signature1.sig\r\n");
  ::chmod(AppLocations().signatures_file.c_str(), 0640);
  // Replacing the index by a newly created file would give it the default mode under the umask, so
  // the rename has to carry the mode 0640 over.
  ASSERT_TRUE(RenameSignature("A", "B"));
  struct stat st {};
  ASSERT_EQ(::stat(AppLocations().signatures_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SignaturesTest, ChangeWritesTheLinesBackToTheSameFile) {
  ASSERT_TRUE(AddSignature("Work", {"old"}));
  std::string file_name = SignatureFileName("Work");
  // Renames and replaces the text in one call. The file name stays the same, so the folder must
  // still hold exactly one file afterwards.
  ASSERT_TRUE(ChangeSignature("Work", "Office", {"new", "lines"}));
  EXPECT_EQ(SignatureNames(), Lines{"Office"});
  EXPECT_EQ(SignatureFileName("Office"), file_name);
  EXPECT_EQ(ListDirectory(Folder()), Lines{file_name});
  EXPECT_EQ(LoadSignature("Office"), (Lines{"new", "lines"}));
  // Work became the default as the first signature added, and the default follows it to its new
  // name.
  EXPECT_EQ(GetDefaultSignature(), "Office");
}

TEST_F(SignaturesTest, DeleteRemovesFileAndSectionAndClearsOnlyItsOwnDefault) {
  ASSERT_TRUE(AddSignature("Work", {"w"}));
  ASSERT_TRUE(AddSignature("Home", {"h"}));
  std::string work_file = Folder() + SignatureFileName("Work");

  // Home goes first because it is not the default: deleting it must leave Work as the default, and
  // only the second delete clears the setting.
  ASSERT_TRUE(DeleteSignature("Home"));
  EXPECT_EQ(GetDefaultSignature(), "Work");
  ASSERT_TRUE(DeleteSignature("Work"));
  EXPECT_EQ(GetDefaultSignature(), "");
  EXPECT_FALSE(FileExists(work_file));
  EXPECT_TRUE(SignatureNames().empty());
  EXPECT_TRUE(ListDirectory(Folder()).empty());
}

TEST_F(SignaturesTest, SectionWithoutUsableFileIsListedButLoadsNothing) {
  // A file outside the signatures folder that a hand-edited index names.
  testing::WriteTestFile(home_.File("outside.txt"), "secret\r\n");
  // Three ways to have no usable file: the file does not exist, the key is missing, and the name
  // leads out of the folder.
  WriteIndex("[Missing]\r\nFileName=Signature42.sig\r\n[NoKey]\r\n[Escaping]\r\nFileName=../outside.txt\r\n");
  EXPECT_EQ(SignatureNames(), (Lines{"Missing", "NoKey", "Escaping"}));
  for (const char* name : {"Missing", "NoKey", "Escaping"}) EXPECT_EQ(LoadSignature(name), std::nullopt) << name;
  EXPECT_TRUE(errors_.errors.empty());

  // Deleting drops the section without following its path, so the file outside the folder has to
  // remain.
  ASSERT_TRUE(DeleteSignature("Escaping"));
  EXPECT_TRUE(FileExists(home_.File("outside.txt")));
  // Editing such a signature writes a new file of its own.
  ASSERT_TRUE(ChangeSignature("NoKey", "NoKey", {"now stored"}));
  EXPECT_TRUE(SignatureFileName("NoKey").starts_with("Signature"));
  EXPECT_EQ(LoadSignature("NoKey"), Lines{"now stored"});
}

TEST_F(SignaturesTest, LoadAcceptsBareLineFeeds) {
  WriteIndex("[Unix]\r\nFileName=Signature7.sig\r\n");
  // The empty line between two line feeds counts as a line, and the last line needs no line end.
  testing::WriteTestFile(Folder() + "Signature7.sig", "one\ntwo\n\nfour");
  EXPECT_EQ(LoadSignature("Unix"), (Lines{"one", "two", "", "four"}));
}

TEST_F(SignaturesTest, SaveFailureIsReportedAndRecordsNothing) {
  // With the folder gone the signature file cannot be written. The add must stop there, before it
  // touches the index or the default.
  RemoveTree(WithoutTrailingSlash(Folder()));
  EXPECT_FALSE(AddSignature("Work", {"w"}));
  ASSERT_EQ(errors_.errors.size(), 1u);
  // The expected path breaks off after "Signature" because the number that follows is drawn and
  // not known here.
  EXPECT_TRUE(errors_.errors[0].find(" has occured while saving a signature to " + Folder() + "Signature") !=
              std::string::npos)
      << errors_.errors[0];
  EXPECT_TRUE(SignatureNames().empty());
  EXPECT_EQ(GetDefaultSignature(), "");
}

TEST_F(SignaturesTest, RenamingASignatureThatIsGoneIsReported) {
  WriteIndex("[Other]\r\nFileName=a.sig\r\n");
  EXPECT_FALSE(RenameSignature("Gone", "New"));
  EXPECT_EQ(errors_.errors, Lines{"'No such signature' has occured while renaming the signature 'Gone'"});
  EXPECT_EQ(SignatureNames(), Lines{"Other"});
}

}  // namespace
}  // namespace tw
