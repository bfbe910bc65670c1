/*
 * Takes message templates through their INI file, one section for each template, and checks the
 * CompositionStart that launching one yields. WriteTemplate, ReadTemplate, TemplateNames and
 * DeleteTemplate work on the templates file, while LaunchTemplate also brings in a signature and
 * an optional text file. SetUp therefore writes two accounts and creates the signatures folder
 * before a test runs. Failures are read from errors_, where they arrive as finished sentences.
 */
#include "compose/message_templates.h"

#include <gtest/gtest.h>

#include "app/options.h"
#include "compose/signatures.h"
#include "store/store_fixture.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

class MessageTemplatesTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    IniFile accounts(AppLocations().accounts_file);
    accounts.WriteString("Home", "Email", "me@home.example.org");
    accounts.WriteString("Work", "Email", "me@work.example.org");
    CreateDirectories(AppLocations().signatures_folder);
  }
  std::string FileText() { return testing::ReadTestFile(AppLocations().templates_file); }
  void WriteFile(const std::string& text) { testing::WriteTestFile(AppLocations().templates_file, text); }

  // Fills what a template section holds except the text file, which a test sets itself when it
  // needs one.
  static MessageTemplate Weekly() {
    MessageTemplate weekly;
    weekly.name = "Weekly report";
    weekly.subject = "Report";
    weekly.to = "boss@work.example.org";
    weekly.cc = "team@work.example.org";
    weekly.bcc = "me@home.example.org";
    weekly.signature = "Work";
    weekly.account = "Work";
    weekly.focused_item = 0;
    return weekly;
  }
};

TEST_F(MessageTemplatesTest, WritesEveryKeyInOrderAndReadsItBack) {
  MessageTemplate weekly = Weekly();
  weekly.text_file = home_.File("report.txt");
  ASSERT_TRUE(WriteTemplate(weekly));
  // Pins the exact bytes: CRLF line ends, no blanks around the equals sign, a fixed key order and
  // no blank line after the last key.
  EXPECT_EQ(FileText(), "[Weekly report]\r\nSubject=Report\r\nTo=boss@work.example.org\r\n"
                        "CC=team@work.example.org\r\nBCC=me@home.example.org\r\nSignature=Work\r\nAccount=Work\r\n"
                        "TextFile=" + home_.File("report.txt") + "\r\nFocusedItem=0\r\n");
  // Section names match in any letter case, and the result carries the name as the file spells it,
  // not as it was asked for.
  std::optional<MessageTemplate> read = ReadTemplate("weekly REPORT");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, "Weekly report");
  EXPECT_EQ(read->to, weekly.to);
  EXPECT_EQ(read->text_file, weekly.text_file);
  EXPECT_FALSE(ReadTemplate("Monthly"));
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(MessageTemplatesTest, MissingKeysReadEmptyAndFocusedItemZero) {
  // "two" is not a number, so the second section's focused item falls back to 0, just like the
  // missing key in the first.
  WriteFile("[Bare]\r\nTo=a@example.org\r\n\r\n[Odd focus]\r\nFocusedItem=two\r\n");
  std::optional<MessageTemplate> bare = ReadTemplate("Bare");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->to, "a@example.org");
  EXPECT_EQ(bare->subject, "");
  EXPECT_EQ(bare->text_file, "");
  EXPECT_EQ(bare->focused_item, 0);
  EXPECT_EQ(ReadTemplate("Odd focus")->focused_item, 0);
}

TEST_F(MessageTemplatesTest, AddingUnderAnExistingNameReplacesThatTemplate) {
  ASSERT_TRUE(WriteTemplate(Weekly()));
  MessageTemplate other;
  other.name = "Other";
  ASSERT_TRUE(WriteTemplate(other));
  // To and signature stay unset here although Weekly() filled them. Reading them back empty shows
  // that the whole section is replaced and not merged key by key.
  MessageTemplate replacement;
  replacement.name = " weekly report ";  // the file takes it for the same section
  replacement.subject = "New report";
  replacement.focused_item = 2;
  ASSERT_TRUE(WriteTemplate(replacement));
  // The replaced section keeps both its first spelling and its place ahead of Other.
  EXPECT_EQ(TemplateNames(), (Lines{"Weekly report", "Other"}));
  std::optional<MessageTemplate> read = ReadTemplate("Weekly report");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->subject, "New report");
  EXPECT_EQ(read->to, "");
  EXPECT_EQ(read->signature, "");
  EXPECT_EQ(read->focused_item, 2);
}

TEST_F(MessageTemplatesTest, ValuesReadBackAsTyped) {
  MessageTemplate typed;
  typed.name = "Typed";
  // Outer blanks and enclosing quotes are what INI readers tend to strip, so these two values show
  // that writing protects them.
  typed.subject = "  padded  ";
  typed.to = "\"Ann Lee\"";
  // CR and LF each turn into one blank, which is why the value reads back with two blanks before
  // "Injected".
  typed.cc = "line\r\nInjected=1";
  ASSERT_TRUE(WriteTemplate(typed));
  std::optional<MessageTemplate> read = ReadTemplate("Typed");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->subject, "  padded  ");
  EXPECT_EQ(read->to, "\"Ann Lee\"");
  // A line break cannot add a key of its own.
  EXPECT_EQ(read->cc, "line  Injected=1");
  EXPECT_FALSE(IniFile(AppLocations().templates_file).ValueExists("Typed", "Injected"));
}

TEST_F(MessageTemplatesTest, RefusedNamesWriteNothing) {
  // A blank name leaves nothing to find the section by, "]" would end the section line early, and
  // a line feed would split it. Each name reports one error, four in all.
  for (const char* name : {"", "   ", "a]b", "a\n[b"}) {
    MessageTemplate refused;
    refused.name = name;
    EXPECT_FALSE(WriteTemplate(refused)) << name;
  }
  EXPECT_EQ(errors_.errors.size(), 4u);
  EXPECT_TRUE(TemplateNames().empty());
}

TEST_F(MessageTemplatesTest, DeleteErasesOnlyThatSection) {
  ASSERT_TRUE(WriteTemplate(Weekly()));
  MessageTemplate other;
  other.name = "Other";
  ASSERT_TRUE(WriteTemplate(other));
  ASSERT_TRUE(DeleteTemplate("WEEKLY report"));
  EXPECT_EQ(TemplateNames(), (Lines{"Other"}));
  // Deleting a name that has no section counts as success.
  EXPECT_TRUE(DeleteTemplate("Not there"));
}

TEST_F(MessageTemplatesTest, FocusedItemNamesTheCompositionField) {
  // Items 0 to 4 stand for body, Subject, To, CC and BCC. Numbers outside that range, here 5 and
  // -1, fall back to the default focus.
  struct Case {
    int item;
    FocusField expected;  // with a To given, the default is the Subject
  } const cases[] = {
      {0, FocusField::kBody}, {1, FocusField::kSubject}, {2, FocusField::kTo},     {3, FocusField::kCC},
      {4, FocusField::kBCC},  {5, FocusField::kSubject}, {-1, FocusField::kSubject},
  };
  for (const Case& c : cases) {
    MessageTemplate focused = Weekly();
    focused.focused_item = c.item;
    // Each pass overwrites the same section, so the launch below sees only the current item.
    ASSERT_TRUE(WriteTemplate(focused));
    std::optional<CompositionStart> start = LaunchTemplate(data_, "Weekly report");
    ASSERT_TRUE(start) << c.item;
    EXPECT_EQ(start->focus, c.expected) << c.item;
  }
}

TEST_F(MessageTemplatesTest, LaunchFillsTheNewMessageFromTheTemplate) {
  ASSERT_TRUE(AddSignature("Work", {"Ann Lee", "Corvane Ltd"}));
  std::string text_file = home_.File("report.txt");
  // One line ends in CRLF and the other in a bare LF; both must come out as plain lines in the
  // body.
  testing::WriteTestFile(text_file, "Done this week:\r\n- templates\n");
  MessageTemplate weekly = Weekly();
  weekly.text_file = text_file;
  ASSERT_TRUE(WriteTemplate(weekly));

  std::optional<CompositionStart> start = LaunchTemplate(data_, "Weekly report");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->to, "boss@work.example.org");
  EXPECT_EQ(start->cc, "team@work.example.org");
  EXPECT_EQ(start->bcc, "me@home.example.org");
  EXPECT_EQ(start->subject, "Report");
  EXPECT_EQ(start->account, "Work");
  EXPECT_EQ(start->signature, "Work");
  EXPECT_FALSE(start->quoting);
  EXPECT_TRUE(start->attachments.empty());
  // Two empty lines for typing come first, then the two lines of the text file, then the signature
  // and one closing empty line.
  EXPECT_EQ(start->body, (Lines{"", "", "Done this week:", "- templates", "Ann Lee", "Corvane Ltd", ""}));
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(MessageTemplatesTest, WithoutATextFileTheBodyHoldsOnlyWhatComposingAdds) {
  ASSERT_TRUE(AddSignature("Work", {"Ann Lee"}));
  struct Case {
    const char* signature;
    Lines body;
  } const cases[] = {
      {"Work", {"", "", "Ann Lee", ""}},
      {"", {"", "", "Ann Lee", ""}},  // the default signature, the first one added
  };
  for (const Case& c : cases) {
    MessageTemplate bare;
    bare.name = "Bare";
    bare.signature = c.signature;
    ASSERT_TRUE(WriteTemplate(bare));
    std::optional<CompositionStart> start = LaunchTemplate(data_, "Bare");
    ASSERT_TRUE(start) << c.signature;
    EXPECT_EQ(start->body, c.body) << c.signature;
  }
  // The last pass left Bare without a signature of its own. With no default either there is
  // nothing to add, and even the leading empty lines are gone.
  SetDefaultSignature("");
  std::optional<CompositionStart> start = LaunchTemplate(data_, "Bare");
  ASSERT_TRUE(start);
  EXPECT_TRUE(start->body.empty());
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(MessageTemplatesTest, AnUnreadableTextFileReportsTheErrorAndOpensNothing) {
  std::string deleted = home_.File("deleted.txt");
  testing::WriteTestFile(deleted, "gone soon");
  // Writing and then removing the file gives a path that surely does not exist inside a folder
  // that does.
  ASSERT_TRUE(RemoveFile(deleted));
  const struct Case {
    std::string text_file;
    std::string why;
  } cases[] = {
      {deleted, deleted + ": No such file or directory"},
      {home_.Path(), home_.Path() + ": it is a folder"},
  };
  for (const Case& c : cases) {
    // Cleared in each pass, so the comparison below also proves that one launch reports exactly
    // one error.
    errors_.errors.clear();
    MessageTemplate weekly = Weekly();
    weekly.text_file = c.text_file;
    ASSERT_TRUE(WriteTemplate(weekly));
    EXPECT_FALSE(LaunchTemplate(data_, "Weekly report")) << c.text_file;
    // The message is compared letter by letter, spelling included, so a change to the text in the
    // program has to be made here too.
    EXPECT_EQ(errors_.errors,
              (Lines{"'" + c.why + "' has occured while luanching the template 'Weekly report'"}));
  }
  errors_.errors.clear();
  // An unknown template name is reported in the same sentence, with its own reason in the quotes.
  EXPECT_FALSE(LaunchTemplate(data_, "Missing"));
  EXPECT_EQ(errors_.errors, (Lines{"'There is no such template' has occured while luanching the template 'Missing'"}));
}

}  // namespace
}  // namespace tw
