/*
 * Runs whole mail messages through TPimMsg::ParseRawMail and checks the header fields, body texts
 * and attachments it leaves on the object. The message goes in as lines in RawMail, and one call
 * to ParseRawMail fills everything else. Most tests take their lines from a fixture file through
 * Parsed; the others fill RawMail themselves, to vary the shape in a table, to look at the object
 * after an exception, or to set a flag first. Plain text ends up in Text, HTML in HtmlText, and
 * files in AttachedFiles.
 */
#include "mime/pim_msg.h"

#include <gtest/gtest.h>

#include "message_fixture.h"
#include "mime/mime_error.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// An exception from ParseRawMail leaves no message to look at, so a test of a failing parse has to
// build its own TPimMsg.
TPimMsg Parsed(const std::string& fixture) {
  TPimMsg message;
  message.RawMail = MimeFixtureLines(fixture);
  message.ParseRawMail();
  return message;
}

// Names come in attachment order, so a single comparison checks count, order and spelling. Under
// ASSERT_EQ it also protects the indexing that follows.
Lines Names(const TPimMsg& message) {
  Lines names;
  for (int i = 0; i < message.AttachedFiles.Count(); ++i) names.push_back(message.AttachedFiles[i].FileName);
  return names;
}

// ASSERT_TRUE cannot be used here, because it returns without a value and this function returns a
// string. After a failed read the test is marked failed but carries on with whatever contents
// holds.
std::string FixtureBytes(const std::string& name) {
  std::string contents;
  EXPECT_TRUE(ReadWholeFile(MimeFixturePath(name), contents));
  return contents;
}

TEST(ParseRawMailTest, MessageWithoutContentTypeIsText) {
  TPimMsg message = Parsed("no_content_type.eml");
  // The message's own type is kept in upper case and falls back to TEXT/PLAIN, while an
  // attachment's type, as in the PDF test below, is expected in lower case.
  EXPECT_EQ(message.ContentType, "TEXT/PLAIN");
  EXPECT_EQ(message.TransferEncoding, "7BIT");
  // The signature separator keeps its trailing blank, so body lines must not be trimmed.
  EXPECT_EQ(message.Text, (Lines{"Hello Bob,", "", "this message has no Content-Type header.", "-- ", "Ann"}));
  EXPECT_EQ(message.From, "Ann Example <ann@example.com>");
  EXPECT_EQ(message.Subject, "Plain note");
  EXPECT_EQ(message.Date, "Sat, 15 Apr 2000 09:05:03 +0200");
  EXPECT_EQ(message.MessageID, "<1@example.com>");
  EXPECT_EQ(message.Headers.size(), 5u);
  EXPECT_TRUE(message.RawMail.empty());
  EXPECT_EQ(message.AttachedFiles.Count(), 0);
}

TEST(ParseRawMailTest, MixedMessageGivesTextAndDecodedPdf) {
  TPimMsg message = Parsed("mixed_with_pdf.eml");
  EXPECT_EQ(message.ContentType, "MULTIPART/MIXED");
  EXPECT_EQ(message.Text, (Lines{"Here is the report.", "Regards"}));
  ASSERT_EQ(Names(message), (Lines{"report.pdf"}));
  EXPECT_EQ(message.AttachedFiles[0].ContentType, "application/pdf");
  // Data is optional, and dereferencing an empty one is undefined, so this check has to stop the
  // test before the next line.
  ASSERT_TRUE(message.AttachedFiles[0].Data.has_value());
  EXPECT_EQ(*message.AttachedFiles[0].Data, FixtureBytes("report.pdf"));
  // Once Data holds the decoded bytes, the encoded lines are expected to be gone.
  EXPECT_TRUE(message.AttachedFiles[0].EncodedLines.empty());
}

TEST(ParseRawMailTest, AlternativePartsGivePlainTextAndHtmlApart) {
  TPimMsg message = Parsed("alternative.eml");
  // C3 A9 is the UTF-8 form of é, so the text is compared after decoding, as UTF-8.
  EXPECT_EQ(message.Text, (Lines{"Caf\xC3\xA9 au lait, soft break"}));
  EXPECT_EQ(message.HtmlText, (Lines{"<p>Caf\xC3\xA9</p>", "<p>second</p>"}));
  EXPECT_EQ(message.AttachedFiles.Count(), 0);

  TPimMsg newsletter = Parsed("html_newsletter.eml");
  // front() on an empty vector is undefined, hence ASSERT for both lists before their first lines
  // are read.
  ASSERT_FALSE(newsletter.Text.empty());
  ASSERT_FALSE(newsletter.HtmlText.empty());
  EXPECT_EQ(newsletter.Text.front(), "Harbour Notes - December");
  EXPECT_EQ(newsletter.HtmlText.front(), "<!DOCTYPE html>");
}

// Each shape is a multipart body under "Content-Type: " + type; parts are
// separated by "--b1" (outer) and "--b2" (inner) lines.
TEST(ParseRawMailTest, AlternativesAreChosenNotConcatenated) {
  // An alternative yields at most one plain and one HTML body, whatever their order: of the plain
  // parts "first" and "last" only "last" remains. An empty plain part still wins over nothing, so
  // Text stays empty and is not filled from the HTML. A calendar part is neither kind, so its line
  // is added after "plain".
  struct Case {
    const char* name;
    const char* type;
    const char* body;
    Lines text;
    Lines html;
    Lines attachments;
  } cases[] = {
      {"plain then html", "multipart/alternative; boundary=b1",
       "--b1\nContent-Type: text/plain\n\nplain\n--b1\nContent-Type: text/html\n\n<p>html</p>\n--b1--\n",
       {"plain"}, {"<p>html</p>"}, {}},
      {"html then plain", "multipart/alternative; boundary=b1",
       "--b1\nContent-Type: text/html\n\n<p>html</p>\n--b1\nContent-Type: text/plain\n\nplain\n--b1--\n",
       {"plain"}, {"<p>html</p>"}, {}},
      {"the last of each kind", "multipart/alternative; boundary=b1",
       "--b1\nContent-Type: text/plain\n\nfirst\n--b1\nContent-Type: text/plain\n\nlast\n"
       "--b1\nContent-Type: text/html\n\n<p>first</p>\n--b1\nContent-Type: text/html\n\n<p>last</p>\n--b1--\n",
       {"last"}, {"<p>last</p>"}, {}},
      {"inside mixed with a file", "multipart/mixed; boundary=b1",
       "--b1\nContent-Type: multipart/alternative; boundary=b2\n\n"
       "--b2\nContent-Type: text/plain\n\nplain\n--b2\nContent-Type: text/html\n\n<p>html</p>\n--b2--\n"
       "--b1\nContent-Type: application/pdf; name=a.pdf\nContent-Transfer-Encoding: base64\n\nJVBERg==\n--b1--\n",
       {"plain"}, {"<p>html</p>"}, {"a.pdf"}},
      {"related inside", "multipart/alternative; boundary=b1",
       "--b1\nContent-Type: text/plain\n\nplain\n"
       "--b1\nContent-Type: multipart/related; boundary=b2\n\n"
       "--b2\nContent-Type: text/html\n\n<img src=cid:logo>\n"
       "--b2\nContent-Type: image/png; name=logo.png\nContent-Transfer-Encoding: base64\n\niVBORw==\n--b2--\n--b1--\n",
       {"plain"}, {"<img src=cid:logo>"}, {"logo.png"}},
      {"an empty html part", "multipart/alternative; boundary=b1",
       "--b1\nContent-Type: text/plain\n\nplain\n--b1\nContent-Type: text/html\n\n \n--b1--\n",
       {"plain"}, {}, {}},
      {"an empty plain part", "multipart/alternative; boundary=b1",
       "--b1\nContent-Type: text/plain\n\n\n--b1\nContent-Type: text/html\n\n<p>html</p>\n--b1--\n",
       {}, {"<p>html</p>"}, {}},
      {"a calendar beside them stays", "multipart/alternative; boundary=b1",
       "--b1\nContent-Type: text/plain\n\nplain\n--b1\nContent-Type: text/html\n\n<p>html</p>\n"
       "--b1\nContent-Type: text/calendar\n\nBEGIN:VCALENDAR\n--b1--\n",
       {"plain", "BEGIN:VCALENDAR"}, {"<p>html</p>"}, {}},
  };
  for (const Case& c : cases) {
    TPimMsg message;
    // The explicit std::string is needed because two C strings cannot be joined with +. The "\n\n"
    // supplies the empty line that ends the headers; without it the body would be read as header
    // lines.
    message.RawMail = SplitIntoLines(std::string("Subject: s\nContent-Type: ") + c.type + "\n\n" + c.body);
    message.ParseRawMail();
    EXPECT_EQ(message.Text, c.text) << c.name;
    EXPECT_EQ(message.HtmlText, c.html) << c.name;
    EXPECT_EQ(Names(message), c.attachments) << c.name;
  }
}

TEST(ParseRawMailTest, NestedMultipartsAreFlattenedInOrder) {
  TPimMsg message = Parsed("nested_mixed.eml");
  // Unlike alternatives, the text parts of nested mixed multiparts are all kept, joined in the
  // order they appear in the message.
  EXPECT_EQ(message.Text, (Lines{"one", "two", "three", "four"}));
}

TEST(ParseRawMailTest, AttachmentNamesStayInsideTheirFolder) {
  TPimMsg message = Parsed("illegal_names.eml");
  // The two equal names at the end show that parsing does not make names unique, so code that
  // saves the files must expect duplicates. Dots may stay, as in "....x", since a name without a
  // separator cannot leave its folder.
  EXPECT_EQ(Names(message), (Lines{"abc.txt", "Weekly news 3.html", "....x", "_cosa_", "_cosa_"}));
  EXPECT_EQ(*message.AttachedFiles[0].Data, "text kept as a file");
  EXPECT_EQ(*message.AttachedFiles[1].Data, "<p>named after the subject</p>");
  EXPECT_EQ(*message.AttachedFiles[2].Data, "escape attempt");
  EXPECT_EQ(message.AttachedFiles[4].ContentType, "application/octet-stream");
  EXPECT_TRUE(message.Text.empty());
}

TEST(ParseRawMailTest, UuencodedBlockInTextBecomesAnAttachment) {
  TPimMsg message = Parsed("uuencoded_in_text.eml");
  ASSERT_EQ(Names(message), (Lines{"hello.txt"}));
  EXPECT_EQ(*message.AttachedFiles[0].Data, "Hello, world!\n");
  // The empty line and "end" are expected to remain in the text; only the attachment's own data
  // leaves it.
  EXPECT_EQ(message.Text, (Lines{"Here is the file:", "", "end", "Bye."}));
}

TEST(ParseRawMailTest, BadUuencodedCharacterAbortsTheParse) {
  TPimMsg message;
  message.RawMail = MimeFixtureLines("bad_uuencode.eml");
  // A try block is used instead of EXPECT_THROW because the error text is checked too. FAIL
  // returns from the test, so the checks below run only after the exception.
  try {
    message.ParseRawMail();
    FAIL() << "the parse must raise";
  } catch (const MimeError& error) {
    // what() returns a C string, so STREQ is needed to compare characters and not pointers.
    EXPECT_STREQ(error.what(), "Oops...");
  }
  EXPECT_EQ(message.AttachedFiles.Count(), 0);
  EXPECT_FALSE(message.RawMail.empty());  // nothing is lost: the caller still has the message
}

TEST(ParseRawMailTest, AttachedMessageAddsItsBodyButNotItsHeaders) {
  TPimMsg message = Parsed("attached_message.eml");
  EXPECT_EQ(message.Subject, "Fwd: inner");
  EXPECT_EQ(message.From, "outer@example.com");
  // The inner message's body line follows the outer text, and its attachment joins the outer list,
  // while Subject and From keep the outer values.
  EXPECT_EQ(message.Text, (Lines{"See below.", "inner body"}));
  ASSERT_EQ(Names(message), (Lines{"inner.txt"}));
  EXPECT_EQ(*message.AttachedFiles[0].Data, "inner attachment");
}

TEST(ParseRawMailTest, ReadsTheTopLevelFields) {
  TPimMsg message = Parsed("folded_subject.eml");
  EXPECT_EQ(message.Subject, "Re: Hello, world; agenda");  // unfolded with its blank, not cut at ";"
  EXPECT_EQ(message.From, "Jos\xC3\xA9 <jose@example.com>");
  EXPECT_EQ(message.Sender, "\"Smith, J\" <js@example.com>");
  EXPECT_EQ(message.ReplyTo, "\"John\" <js@example.com>");
  EXPECT_EQ(message.SendTo, "\"Ann\" <ann@example.org>");
  // The second entry carries its address as its display name too, so each recipient has the same
  // quoted form.
  EXPECT_EQ(message.CC, "\"Bob\" <bob@example.org>, \"carl@example.org\" <carl@example.org>");
  EXPECT_EQ(message.MessageID, "<42@example.com>");
  EXPECT_EQ(message.InReplyTo, "<41@example.com>");
  EXPECT_EQ(message.ReturnPath, "<js@example.com>");
  EXPECT_EQ(message.ContentType, "TEXT/HTML");
  EXPECT_EQ(message.TransferEncoding, "8BIT");
  EXPECT_EQ(message.Text, (Lines{"<p>body</p>"}));
}

TEST(ParseRawMailTest, MissingClosingDelimiterStillDeliversTheLastPart) {
  TPimMsg message = Parsed("missing_closing_delimiter.eml");
  EXPECT_EQ(message.Text, (Lines{"first part"}));
  ASSERT_EQ(Names(message), (Lines{"tail.bin"}));
  // The end of the input closes the last part just as a delimiter would, and its data is still
  // decoded.
  EXPECT_EQ(*message.AttachedFiles[0].Data, "the last part arrives");
}

TEST(ParseRawMailTest, FirstLineNamesTheSenderUntilAFromHeader) {
  TPimMsg message;
  message.RawMail = {"From sender@example.com Sat Apr 15 09:05:03 2000", "Subject: x", "", "body"};
  // This must be set before the parse, since RawMail is otherwise emptied on success, as the first
  // test shows.
  message.ClearRawMailAfterParse = false;
  message.ParseRawMail();
  // Everything after "From " is taken, date included, and stays because no From header follows to
  // replace it.
  EXPECT_EQ(message.From, "sender@example.com Sat Apr 15 09:05:03 2000");
  EXPECT_EQ(message.RawMail.size(), 4u);
  EXPECT_EQ(message.Text, (Lines{"body"}));

  TPimMsg empty;
  empty.ParseRawMail();
  EXPECT_TRUE(empty.ContentType.empty());  // nothing to parse: nothing set
}

}  // namespace
}  // namespace tw
