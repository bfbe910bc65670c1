/*
 * These tests pin down the byte layout that tw3m_SaveToStream writes and tw3m_LoadFromStream
 * reads: a four-byte length, a summary of fifteen lines, an eight-byte date, then lists of lines
 * set apart by a boundary line. The small helpers build such items by hand, so the reader is
 * checked against known bytes and not only against the writer. FullRecord and ExpectSameRecord
 * serve the round trips, where a record is saved, loaded and compared field by field. The
 * remaining tests feed the reader unusual line ends, missing or extra boundaries, truncated items
 * and values with line breaks inside.
 */
#include "store/message_stored_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <regex>

namespace tw {
namespace {

// Shifting out the low byte first gives the same bytes on any machine: 33 becomes 21 00 00 00 in
// hexadecimal.
std::string LittleEndian32(uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The date is stored as the raw bits of the double, low byte first, so it comes back exactly and
// can be compared with EXPECT_EQ.
std::string LittleEndianDouble(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  std::string out;
  for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
  return out;
}

// An item assembled by hand, the way an existing mailbox file holds it.
std::string StoredItem(const std::string& summary, double date, const std::string& list_text) {
  // The length counts the bytes of the summary alone. The date and the list text follow it
  // uncounted.
  return LittleEndian32(static_cast<uint32_t>(summary.size())) + summary + LittleEndianDouble(date) + list_text;
}

// Twelve text lines and three flag lines make up the summary. The flags stand in the order IsHTML,
// IsRead, HasAttachments, so a test can pass its own last three lines.
std::string FifteenLines(const std::string& flags = "0\r\n0\r\n0\r\n") {
  return "Subj\r\nFrom\r\nName\r\nAddr\r\nReply\r\nTo\r\nCc\r\nBcc\r\nId\r\nAcct\r\nType\r\nSender\r\n" + flags;
}

// The values are picked to break a careless reader or writer: blanks and a tab at the ends that
// must not be trimmed, an empty text among full ones, an empty attachment entry, and empty lines
// at the start and end of the body.
cTW3Message FullRecord() {
  cTW3Message m;
  m.Subject = "  Re: hello  ";
  m.From = "Jane Doe <jane@example.org>";
  m.FromName = "Jane Doe";
  m.FromAddress = "jane@example.org";
  m.ReplyTo = " reply@example.org";
  m.SendTo = "a@example.org, b@example.org ";
  m.CC = "c@example.org";
  m.BCC = "";
  m.MessageID = "<1234@example.org>";
  m.Account = "Work";
  m.ContentType = "text/html";
  m.Sender = "\tlist@example.org";
  m.DateTime = 45123.376543;
  m.IsHTML = true;
  m.IsRead = false;
  m.HasAttachments = true;
  m.Attachments = {"/home/jane/Attachments/a b.pdf", ""};
  m.Headers = {"Subject: Re: hello", "X-Folded: one", " two", ""};
  // The fifth entry begins like a boundary line. It must survive as body text, because only a line
  // equal to this item's own boundary ends a list.
  m.Body = {"", "First line  ", "", "  indented", "!Tidewing3_xMailBoundary1_2", ""};
  return m;
}

// EXPECT is used instead of ASSERT so that one failing run names every field that differs.
void ExpectSameRecord(const cTW3Message& a, const cTW3Message& b) {
  EXPECT_EQ(a.Subject, b.Subject);
  EXPECT_EQ(a.From, b.From);
  EXPECT_EQ(a.FromName, b.FromName);
  EXPECT_EQ(a.FromAddress, b.FromAddress);
  EXPECT_EQ(a.ReplyTo, b.ReplyTo);
  EXPECT_EQ(a.SendTo, b.SendTo);
  EXPECT_EQ(a.CC, b.CC);
  EXPECT_EQ(a.BCC, b.BCC);
  EXPECT_EQ(a.MessageID, b.MessageID);
  EXPECT_EQ(a.Account, b.Account);
  EXPECT_EQ(a.ContentType, b.ContentType);
  EXPECT_EQ(a.Sender, b.Sender);
  EXPECT_EQ(a.DateTime, b.DateTime);
  EXPECT_EQ(a.IsHTML, b.IsHTML);
  EXPECT_EQ(a.IsRead, b.IsRead);
  EXPECT_EQ(a.HasAttachments, b.HasAttachments);
  EXPECT_EQ(a.Attachments, b.Attachments);
  EXPECT_EQ(a.Headers, b.Headers);
  EXPECT_EQ(a.Body, b.Body);
  EXPECT_EQ(a.HtmlAlternative, b.HtmlAlternative);
}

TEST(MessageStoredFormTest, EmptyRecordIsTwelveEmptyLinesThreeZerosDateAndFourBoundaries) {
  cTW3Message empty;  // every text empty, no list entries
  empty.DateTime = 2.5;
  std::string stored = tw3m_SaveToStream(empty);

  std::string summary;
  for (int i = 0; i < 12; ++i) summary += "\r\n";
  summary += "0\r\n0\r\n0\r\n";
  ASSERT_GE(stored.size(), 4 + summary.size() + 8);
  // Twelve empty lines of 2 bytes and three "0" lines of 3 bytes give 24 + 9 = 33. The date
  // therefore starts at 4 + 33 = 37 and the list text at 37 + 8 = 45.
  EXPECT_EQ(stored.substr(0, 4), LittleEndian32(33));
  EXPECT_EQ(stored.substr(4, 33), summary);
  EXPECT_EQ(stored.substr(37, 8), LittleEndianDouble(2.5));

  std::string list_text = stored.substr(45);
  std::smatch match;
  // The \2 requires the number to appear twice within one line, as in "1_1". It does not tie the
  // four lines to each other, so the comparison by quarters below checks that they are the same.
  ASSERT_TRUE(std::regex_match(list_text, match, std::regex(R"((!Tidewing3_xMailBoundary(-?\d+)_\2\r\n){4})")))
      << list_text;
  std::string boundary_line = list_text.substr(0, list_text.size() / 4);
  EXPECT_EQ(list_text, boundary_line + boundary_line + boundary_line + boundary_line);
}

TEST(MessageStoredFormTest, WritesFieldsInOrderAndListsBetweenBoundaries) {
  cTW3Message m;
  m.Subject = "Subj";
  m.From = "From";
  m.FromName = "Name";
  m.FromAddress = "Addr";
  m.ReplyTo = "Reply";
  m.SendTo = "To";
  m.CC = "Cc";
  m.BCC = "Bcc";
  m.MessageID = "Id";
  m.Account = "Acct";
  m.ContentType = "Type";
  m.Sender = "Sender";
  m.IsRead = true;
  m.DateTime = 45000.25;
  m.Attachments = {"/a"};
  m.Headers = {"H: 1", "H: 2"};
  m.Body = {"body"};
  std::string stored = tw3m_SaveToStream(m);

  // Only IsRead is set, so the 1 has to land in the middle flag line. A swapped order of flags
  // would show here.
  std::string summary = FifteenLines("0\r\n1\r\n0\r\n");
  ASSERT_EQ(stored.substr(0, 4 + summary.size() + 8),
            LittleEndian32(static_cast<uint32_t>(summary.size())) + summary + LittleEndianDouble(45000.25));
  std::string list_text = stored.substr(4 + summary.size() + 8);
  // The boundary changes with each write, so it is taken from the first line of the list text,
  // line end included, instead of being spelled out.
  std::string b = list_text.substr(0, list_text.find("\r\n") + 2);
  EXPECT_EQ(list_text, b + "/a\r\n" + b + "H: 1\r\nH: 2\r\n" + b + "body\r\n" + b);
}

// The HTML form of a message received in both forms follows the fourth
// boundary, where readers that know three lists stop; a boundary-like line
// in it still cannot end it early.
TEST(MessageStoredFormTest, TheHtmlFormFollowsTheThreeListsAndReadsBack) {
  cTW3Message m = FullRecord();
  m.Attachments = {};
  m.Headers = {"H: 1"};
  m.Body = {"plain"};
  m.HtmlAlternative = {"<p>html</p>", "", "!Tidewing3_xMailBoundary1_2"};
  std::string stored = tw3m_SaveToStream(m);
  uint32_t summary_size = 0;
  // Rebuilds the length from its highest byte down to its lowest. The cast to unsigned char keeps
  // bytes of 0x80 and above from being sign-extended and spoiling the sum.
  for (int i = 3; i >= 0; --i) summary_size = (summary_size << 8) | static_cast<unsigned char>(stored[i]);
  std::string list_text = stored.substr(4 + summary_size + 8);
  std::string b = list_text.substr(0, list_text.find("\r\n") + 2);
  // The two boundaries in a row at the start are the empty attachment list. A fifth boundary
  // closes the HTML form, which an item without that form does not have.
  EXPECT_EQ(list_text, b + b + "H: 1\r\n" + b + "plain\r\n" + b + "<p>html</p>\r\n\r\n!Tidewing3_xMailBoundary1_2\r\n" + b);
  cTW3Message loaded;
  tw3m_LoadFromStream(stored, true, loaded);
  ExpectSameRecord(loaded, m);
}

TEST(MessageStoredFormTest, FullReadGivesBackAllNineteenFields) {
  cTW3Message original = FullRecord();
  cTW3Message loaded;
  tw3m_LoadFromStream(tw3m_SaveToStream(original), true, loaded);
  ExpectSameRecord(loaded, original);
}

TEST(MessageStoredFormTest, SummaryReadStopsAfterTheDate) {
  cTW3Message original = FullRecord();
  cTW3Message summary;
  // The record passed in is not blank. Even a summary read, which never reaches the lists, must
  // clear the old body, or text of one message could show under another.
  summary.Body = {"stale"};
  tw3m_LoadFromStream(tw3m_SaveToStream(original), false, summary);
  cTW3Message expected = original;
  expected.Attachments.clear();
  expected.Headers.clear();
  expected.Body.clear();
  ExpectSameRecord(summary, expected);
}

TEST(MessageStoredFormTest, TwoWritesUseTwoBoundariesAndReadTheSame) {
  cTW3Message original = FullRecord();
  std::string first = tw3m_SaveToStream(original);
  std::string second = tw3m_SaveToStream(original);
  // The record is the same both times, so the difference comes from the boundary alone. The reads
  // below show that it has no effect on the content.
  EXPECT_NE(first, second);
  cTW3Message a, b;
  tw3m_LoadFromStream(first, true, a);
  tw3m_LoadFromStream(second, true, b);
  ExpectSameRecord(a, original);
  ExpectSameRecord(b, original);
}

TEST(MessageStoredFormTest, BoundariesDifferFromCallToCall) {
  std::string previous = tw3m_MakeBoundary();
  for (int i = 0; i < 1000; ++i) {
    std::string next = tw3m_MakeBoundary();
    // Each boundary is compared with the one just before it, so this shows that neighbours differ,
    // not that all 1001 are distinct.
    ASSERT_NE(next, previous);
    previous = next;
  }
}

// Empty flag lines count as false and missing list text gives empty lists. The length is 15 lines
// of 2 bytes, 30 in all.
TEST(MessageStoredFormTest, FifteenEmptyLinesReadAsAnEmptyRecord) {
  std::string empty_lines;
  for (int i = 0; i < 15; ++i) empty_lines += "\r\n";
  std::string item = StoredItem(empty_lines, 1.0, "");
  ASSERT_EQ(item.substr(0, 4), LittleEndian32(30));
  cTW3Message m;
  tw3m_LoadFromStream(item, true, m);
  EXPECT_EQ(m.Subject, "");
  EXPECT_EQ(m.ContentType, "");
  EXPECT_FALSE(m.IsHTML || m.IsRead || m.HasAttachments);
  EXPECT_EQ(m.DateTime, 1.0);
  EXPECT_TRUE(m.Body.empty() && m.Headers.empty() && m.Attachments.empty());
}

// The flag is compared as a whole line, not parsed as a number: " 1" is not trimmed, and "2" and
// "11" do not count as true.
TEST(MessageStoredFormTest, OnlyTheTextOneIsTrue) {
  struct FlagCase {
    const char* line;
    bool expected;
  } cases[] = {{"1", true}, {"0", false}, {"2", false}, {"", false}, {"yes", false}, {" 1", false}, {"11", false}};
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string flag = std::string(c.line) + "\r\n";
    cTW3Message m;
    // The same line fills all three flag places, so each case checks the rule for each flag. The
    // lists are not needed, so a summary read is enough.
    tw3m_LoadFromStream(StoredItem(FifteenLines(flag + flag + flag), 0, ""), false, m);
    EXPECT_EQ(m.IsHTML, c.expected);
    EXPECT_EQ(m.IsRead, c.expected);
    EXPECT_EQ(m.HasAttachments, c.expected);
  }
}

TEST(MessageStoredFormTest, ReaderAcceptsLoneLineFeedsAndLoneReturns) {
  // The breaks are mixed: "\n", "\r" and "\r\n" each end one line. After "A" come eight empty
  // lines for fields five to twelve, then the flags 1, 0, 1. The last line has no line end and
  // still counts as the fifteenth.
  std::string summary = "S\nF\rN\r\nA\n\n\n\n\n\n\n\n\n1\n0\n1";
  // Whatever the first line of the list text says is the boundary, here simply "B". The "\n\n" in
  // the body must give an empty line, while "\r\n" must not.
  std::string lists = "B\nfile\rB\nH: x\nB\r\nline 1\n\nline 3\nB\n";
  cTW3Message m;
  tw3m_LoadFromStream(StoredItem(summary, 3.0, lists), true, m);
  EXPECT_EQ(m.Subject, "S");
  EXPECT_EQ(m.From, "F");
  EXPECT_EQ(m.FromName, "N");
  EXPECT_EQ(m.FromAddress, "A");
  EXPECT_TRUE(m.IsHTML);
  EXPECT_FALSE(m.IsRead);
  EXPECT_TRUE(m.HasAttachments);
  EXPECT_EQ(m.Attachments, std::vector<std::string>{"file"});
  EXPECT_EQ(m.Headers, std::vector<std::string>{"H: x"});
  EXPECT_EQ(m.Body, (std::vector<std::string>{"line 1", "", "line 3"}));
}

// The lists fill in the order attachments, headers, body, HTML, moving on at each boundary. Text
// that ends early leaves the later lists empty and keeps what was read so far, and lines after the
// fifth boundary are dropped. A lowercase "b" is an ordinary line when the boundary is "B".
TEST(MessageStoredFormTest, ListSectionsToleratesMissingAndExtraBoundaries) {
  struct ListCase {
    const char* name;
    std::string list_text;
    std::vector<std::string> attachments, headers, body, html = {};
  } cases[] = {
      {"no list text", "", {}, {}, {}},
      {"only the boundary", "B\r\n", {}, {}, {}},
      {"no closing boundary", "B\r\na\r\nB\r\nh\r\nB\r\nbody 1\r\nbody 2", {"a"}, {"h"}, {"body 1", "body 2"}},
      {"stops in the headers", "B\r\na\r\nB\r\nh1\r\nh2\r\n", {"a"}, {"h1", "h2"}, {}},
      {"lines after the fourth boundary", "B\r\nB\r\nB\r\nbody\r\nB\r\n<p>html</p>\r\nB\r\n", {}, {}, {"body"},
       {"<p>html</p>"}},
      {"lines after the fifth boundary", "B\r\nB\r\nB\r\nbody\r\nB\r\nhtml\r\nB\r\nignored\r\n", {}, {}, {"body"},
       {"html"}},
      {"boundary compared with case", "B\r\nb\r\nB\r\nB\r\nB\r\n", {"b"}, {}, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    cTW3Message m;
    tw3m_LoadFromStream(StoredItem(FifteenLines(), 0, c.list_text), true, m);
    EXPECT_EQ(m.Attachments, c.attachments);
    EXPECT_EQ(m.Headers, c.headers);
    EXPECT_EQ(m.Body, c.body);
    EXPECT_EQ(m.HtmlAlternative, c.html);
  }
}

TEST(MessageStoredFormTest, DamagedItemsFailToRead) {
  // The summary made by FifteenLines() is 77 bytes, so the date fills bytes 81 to 88. The cut at
  // 20 falls inside the summary, and the cut at 4 + 77 + 5 = 86 leaves the date three bytes short.
  std::string good = StoredItem(FifteenLines(), 7.0, "B\r\nB\r\nB\r\nB\r\n");
  struct DamageCase {
    const char* name;
    std::string item;
  } cases[] = {
      {"empty", ""},
      {"cut inside the length", good.substr(0, 3)},
      {"cut inside the summary", good.substr(0, 20)},
      {"cut inside the date", good.substr(0, 4 + FifteenLines().size() + 5)},
      {"length claims four gigabytes", LittleEndian32(0xFFFFFFFFu) + good.substr(4)},
      {"fourteen lines", StoredItem("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n", 0, "")},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    cTW3Message m;
    EXPECT_THROW(tw3m_LoadFromStream(c.item, true, m), StoredMessageError);
    // The damage in each case lies in the length, summary or date, which both kinds of read go
    // through, so a summary read must fail as well.
    EXPECT_THROW(tw3m_LoadFromStream(c.item, false, m), StoredMessageError);
  }
}

TEST(MessageStoredFormTest, EveryCutOfAnItemReadsOrFailsCleanly) {
  std::string item = tw3m_SaveToStream(FullRecord());
  // Only the two low bytes of the length are read, which is enough while the summary of
  // FullRecord() stays under 65536 bytes.
  size_t summary_end = 4 + (static_cast<unsigned char>(item[0]) | static_cast<unsigned char>(item[1]) << 8);
  for (size_t length = 0; length <= item.size(); ++length) {
    SCOPED_TRACE(length);
    cTW3Message m;
    // The length, summary and date must be complete. From there on a cut only shortens the lists,
    // and the reader accepts that. The loop includes length 0 and the uncut item.
    if (length < summary_end + 8) {
      EXPECT_THROW(tw3m_LoadFromStream(std::string_view(item).substr(0, length), true, m), StoredMessageError);
    } else {
      EXPECT_NO_THROW(tw3m_LoadFromStream(std::string_view(item).substr(0, length), true, m));
      EXPECT_EQ(m.Subject, FullRecord().Subject);
    }
  }
}

// In a field that takes one summary line, each break becomes one space, with "\r\n" counted as a
// single break, so "two\r\nlines" gives "two lines". In a list the break splits the entry into
// further lines, so one attachment comes back as two.
TEST(MessageStoredFormTest, LineBreaksInsideValuesCannotShiftLaterFields) {
  cTW3Message m = FullRecord();
  m.Subject = "two\r\nlines";
  m.From = "a\nb\rc";
  m.Account = "trailing\r\n";
  m.Attachments = {"/x\r\n/y"};
  m.Headers = {"X-One: 1\r\n\tcontinued"};
  m.Body = {"para 1\n\npara 2"};
  cTW3Message loaded;
  tw3m_LoadFromStream(tw3m_SaveToStream(m), true, loaded);
  EXPECT_EQ(loaded.Subject, "two lines");
  EXPECT_EQ(loaded.From, "a b c");
  // FromName comes right after From, and ContentType and Sender come after Account. A break
  // written out as it stands would push these values down a line.
  EXPECT_EQ(loaded.FromName, m.FromName);
  EXPECT_EQ(loaded.Account, "trailing ");
  EXPECT_EQ(loaded.ContentType, m.ContentType);
  EXPECT_EQ(loaded.Sender, m.Sender);
  EXPECT_TRUE(loaded.IsHTML);
  EXPECT_TRUE(loaded.HasAttachments);
  EXPECT_EQ(loaded.Attachments, (std::vector<std::string>{"/x", "/y"}));
  EXPECT_EQ(loaded.Headers, (std::vector<std::string>{"X-One: 1", "\tcontinued"}));
  EXPECT_EQ(loaded.Body, (std::vector<std::string>{"para 1", "", "para 2"}));
}

}  // namespace
}  // namespace tw
