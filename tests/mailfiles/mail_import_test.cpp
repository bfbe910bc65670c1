/*
 * Imports mbox files, Maildirs and whole folder trees into mailboxes, then reads the stored
 * records and attachment files back through the fixture. Each test writes its source into the
 * temporary folder, runs a MailImporter on it and checks the counts of transferred, skipped and
 * failed messages before it looks at the records. Besides the plain path, the tests cover a
 * repeated import, damaged input, a file that disappears during the run, and attachment names that
 * collide.
 */
#include "mailfiles/mail_import.h"

#include <gtest/gtest.h>

#include "mailfiles/source_message.h"
#include "mail_fixture.h"

namespace tw {
namespace {

using testing::MailFixture;
using testing::ReadTestFile;
using testing::WriteTestFile;

class MailImportTest : public MailFixture {};

TEST_F(MailImportTest, StoresEachMessageAsGetMailDoesAndASecondImportAddsNothing) {
  WriteTestFile(home_.File("corpus.mbox"), testing::CorpusMbox());
  MailImporter first(data_, attachments_);
  first.ImportMbox(home_.File("corpus.mbox"), Mailbox("Imported"));
  EXPECT_EQ(first.Counts().transferred, 5);
  // Unlike an EXPECT on an empty warning list, a failed count does not prove that there is a
  // warning, hence the test before warnings[0].
  EXPECT_EQ(first.Counts().failed, 0) << (first.Counts().warnings.empty() ? "" : first.Counts().warnings[0]);

  std::vector<cTW3Message> records = Records("Imported");
  ASSERT_EQ(records.size(), 5u);
  const cTW3Message* plain = BySubject(records, "Plain");
  ASSERT_NE(plain, nullptr);
  // Comes from the "Status: RO" header; the attachment message below is read through its
  // X-Mozilla-Status header instead.
  EXPECT_TRUE(plain->IsRead);
  EXPECT_EQ(plain->FromName, "Alice");
  EXPECT_EQ(plain->FromAddress, "alice@example.org");
  EXPECT_EQ(plain->Account, "");
  // Unquoting takes off exactly one '>': ">From the start" loses its only one and ">>From quoted"
  // keeps one. The empty line before the next separator belongs to the mbox format and is not part
  // of the body.
  EXPECT_EQ(plain->Body, (std::vector<std::string>{"Hello Bob,", "", "From the start of a line",
                                                    ">From quoted twice", "From mid-paragraph"}));
  const cTW3Message* attachment = BySubject(records, "Attachment");
  ASSERT_NE(attachment, nullptr);
  EXPECT_TRUE(attachment->IsRead);
  ASSERT_EQ(attachment->Attachments.size(), 1u);
  EXPECT_EQ(attachment->Attachments[0], attachments_ + "data.bin");
  EXPECT_EQ(ReadTestFile(attachment->Attachments[0]), testing::BinaryAttachmentBytes());
  // This message carries neither of the two status headers, so it arrives unread.
  EXPECT_FALSE(BySubject(records, "Eight bit")->IsRead);

  // Again, from the same file: everything is already there, and no second
  // copy of an attachment is written.
  MailImporter second(data_, attachments_);
  second.ImportMbox(home_.File("corpus.mbox"), Mailbox("Imported"));
  EXPECT_EQ(second.Counts().transferred, 0);
  // All five are recognised, the one without a Message-ID included, so recognition can't rest on
  // that header alone.
  EXPECT_EQ(second.Counts().skipped, 5);
  EXPECT_EQ(Records("Imported").size(), 5u);
  EXPECT_FALSE(FileExists(attachments_ + "data (1).bin"));
}

// Each damaged input: a warning naming the message, the good messages
// imported, nothing of the damaged one stored.
TEST_F(MailImportTest, DamagedInputs) {
  // Ends with an empty line so that another separator can follow it directly; without that the
  // next "From " line would count as body text.
  const std::string good = "From a Sat Jan  3 01:05:34 1996\nSubject: good\nMessage-ID: <g@x>\n\nfine\n\n";
  struct Case {
    const char* name;
    std::string mbox;
    int imported;
    int failed;
    const char* warning;
  };
  // The truncated case is known by its last line having no line end. In the budget case the
  // message has its subject plus 70000 empty lines, 70001 in all, since the last empty line
  // belongs to the separator; with two bytes counted for each line end that is 20 + 2 * 70001 =
  // 140022 bytes. The binary strings contain NUL bytes, so their lengths (7 and 16) are given
  // explicitly and must follow any change to the text.
  const std::vector<Case> cases = {
      {"truncated mbox", good + "From b Sat Jan  3 01:05:34 1996\nSubject: cut\n\nhalf a li", 1, 1, "cut short"},
      {"message without headers", good + "From b Sat Jan  3 01:05:34 1996\njust text, no header\n\n", 1, 1,
       "no header lines"},
      {"binary message", good + "From b Sat Jan  3 01:05:34 1996\n" + std::string("\x01\x02\xff\x00\x03\n\n", 7), 1, 1,
       "no header lines"},
      {"message over the line budget, then a good one",
       "From b Sat Jan  3 01:05:34 1996\nSubject: empty lines\n" + std::string(70000, '\n') + "\n" + good, 1, 1,
       "message 1 (line 1): The message was not read: its 70001 lines in 140022 bytes would take too much memory; not "
       "imported"},
      {"binary file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0, 1, "is not an mbox file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The address difference is the index of the case, which works only while c is a reference
    // into the vector. Each case needs a mailbox of its own: in a shared one the good message
    // would be skipped as already present from the second case on.
    std::string mailbox = Mailbox(std::string("Damaged ") + std::to_string(&c - cases.data()));
    WriteTestFile(home_.File("damaged"), c.mbox);
    MailImporter importer(data_, attachments_);
    importer.ImportMbox(home_.File("damaged"), mailbox);
    EXPECT_EQ(importer.Counts().transferred, c.imported);
    EXPECT_EQ(importer.Counts().failed, c.failed);
    // Stops here on a wrong number, as the next line reads warnings[0]. The one warning must stem
    // from the damaged part, so the good message may not cause any.
    ASSERT_EQ(importer.Counts().warnings.size(), 1u);
    EXPECT_NE(importer.Counts().warnings[0].find(c.warning), std::string::npos) << importer.Counts().warnings[0];
    // Records adds the folder and ".twm" itself, so both are taken off: "Damaged 0.twm" has 13
    // characters and the first 9 are kept.
    std::vector<cTW3Message> records = Records(FileNameOf(mailbox).substr(0, FileNameOf(mailbox).size() - 4));
    ASSERT_EQ(records.size(), static_cast<size_t>(c.imported));
    if (c.imported) EXPECT_EQ(records[0].Subject, "good");
  }
}

// A source whose second file disappears between listing and reading, as
// when another program moves it out of the Maildir.
TEST_F(MailImportTest, MaildirFileVanishingWhileRead) {
  std::string maildir = home_.File("Maildir");
  for (const char* sub : {"/cur", "/new", "/tmp"}) CreateDirectories(maildir + sub);
  // The S after ":2," is the Maildir flag for a message that has been seen.
  WriteTestFile(maildir + "/cur/1.a:2,S", "Subject: first\nMessage-ID: <1@x>\n\none\n");
  WriteTestFile(maildir + "/cur/2.b:2,S", "Subject: vanishes\nMessage-ID: <2@x>\n\ntwo\n");
  WriteTestFile(maildir + "/new/3.c", "Subject: third\nMessage-ID: <3@x>\n\nthree\n");
  int calls = 0;
  // The progress callback is the way into the running import. It returns true so that the run goes
  // on to the remaining files.
  MailImporter importer(data_, attachments_, [&](const TransferProgress&) {
    // Only the first call removes the file: by then it has been listed but not yet read, which is
    // the moment this test is about.
    if (++calls == 1) RemoveFile(maildir + "/cur/2.b:2,S");
    return true;
  });
  importer.ImportMaildir(maildir, Mailbox("From Maildir"));
  EXPECT_EQ(importer.Counts().transferred, 2);
  // The vanished file costs one failure and one warning with its path, and the file after it is
  // still imported.
  EXPECT_EQ(importer.Counts().failed, 1);
  ASSERT_EQ(importer.Counts().warnings.size(), 1u);
  EXPECT_NE(importer.Counts().warnings[0].find("cur/2.b:2,S"), std::string::npos);
  std::vector<cTW3Message> records = Records("From Maildir");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(BySubject(records, "first")->IsRead);
  // Files in new/ have no flags yet, so the message is unread.
  EXPECT_FALSE(BySubject(records, "third")->IsRead);
}

// Attachment names are chosen before the files are written (the journal
// names them first): two of one name in one message, and a name a file
// already has, still get a file each, and the journal is gone at the end.
TEST_F(MailImportTest, AttachmentsOfOneNameEachGetAFileOfTheirOwn) {
  WriteTestFile(attachments_ + "a.txt", "there before");
  // Builds one attachment part, beginning with its "--b" line. The caller adds the closing "--b--"
  // after the last part.
  auto part = [](const char* text) {
    return "--b\nContent-Type: text/plain; name=\"a.txt\"\nContent-Disposition: attachment; "
           "filename=\"a.txt\"\n\n" + std::string(text) + "\n";
  };
  std::string header = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                       "Content-Type: text/plain\n\nbody\n";
  WriteTestFile(home_.File("same.mbox"), "From a Sat Jan  3 01:05:34 1996\nSubject: two\nMessage-ID: <2@x>\n" +
                                             header + part("first") + part("second") + "--b--\n\n" +
                                             "From a Sat Jan  3 01:05:34 1996\nSubject: one\nMessage-ID: <1@x>\n" +
                                             header + part("third") + "--b--\n");
  MailImporter importer(data_, attachments_);
  importer.ImportMbox(home_.File("same.mbox"), Mailbox("Same"));
  ASSERT_EQ(importer.Counts().transferred, 2);
  std::vector<cTW3Message> records = Records("Same");
  // The numbering passes over a.txt, which is on disk, and also over a name just given to another
  // part of the same message. Without the latter both parts would get "a (1).txt" and one would
  // overwrite the other.
  EXPECT_EQ(BySubject(records, "two")->Attachments,
            (std::vector<std::string>{attachments_ + "a (1).txt", attachments_ + "a (2).txt"}));
  // The third attachment belongs to another message but goes to the same folder, so the numbering
  // continues.
  EXPECT_EQ(BySubject(records, "one")->Attachments, std::vector<std::string>{attachments_ + "a (3).txt"});
  EXPECT_EQ(ReadTestFile(attachments_ + "a.txt"), "there before");
  EXPECT_EQ(ReadTestFile(attachments_ + "a (2).txt"), "second");
  // The file that was there before plus three attachments; anything left over in this folder would
  // make it five.
  EXPECT_EQ(ListDirectory(attachments_).size(), 4u);
}

TEST_F(MailImportTest, TreesBecomeFoldersAndMailboxes) {
  std::string mboxes = home_.File("Thunderbird");
  CreateDirectories(mboxes + "/Work.sbd");
  WriteTestFile(mboxes + "/Inbox", "From a Sat Jan  3 01:05:34 1996\nSubject: in\n\nx\n");
  // The index file beside the mailbox must be passed over silently: were it read as an mbox, the
  // failed count below would not be 0.
  WriteTestFile(mboxes + "/Inbox.msf", "// index, not mail");
  WriteTestFile(mboxes + "/Work.sbd/Lists", "From a Sat Jan  3 01:05:34 1996\nSubject: list\n\nx\n");
  MailImporter from_mbox(data_, attachments_);
  from_mbox.ImportMboxTree(mboxes, mail_ + "Old.FLD/");
  EXPECT_EQ(from_mbox.Counts().transferred, 2);
  EXPECT_EQ(from_mbox.Counts().failed, 0);
  EXPECT_TRUE(FileExists(mail_ + "Old.FLD/Inbox.twm"));
  // Thunderbird keeps the mailboxes below "Work" in Work.sbd; that folder becomes Work.FLD here.
  EXPECT_TRUE(FileExists(mail_ + "Old.FLD/Work.FLD/Lists.twm"));

  std::string maildir = home_.File("Maildir");
  // Each Maildir here has just one of cur and new, so the import must cope with the other one
  // missing.
  for (const char* sub : {"/cur", "/.Work.Lists/cur", "/.Sent/new"}) CreateDirectories(maildir + sub);
  WriteTestFile(maildir + "/cur/1:2,S", "Subject: top\n\nx\n");
  WriteTestFile(maildir + "/.Work.Lists/cur/2:2,", "Subject: nested\n\nx\n");
  WriteTestFile(maildir + "/.Sent/new/3", "Subject: sent\n\nx\n");
  MailImporter from_maildir(data_, attachments_);
  from_maildir.ImportMaildirTree(maildir, mail_ + "Mdir.FLD/");
  EXPECT_EQ(from_maildir.Counts().transferred, 3);
  // Mail at the top of a Maildir tree has no folder name of its own and goes to Inbox. The dots in
  // ".Work.Lists" separate levels, which gives Work.FLD/Lists.
  EXPECT_TRUE(FileExists(mail_ + "Mdir.FLD/Inbox.twm"));
  EXPECT_TRUE(FileExists(mail_ + "Mdir.FLD/Sent.twm"));
  EXPECT_TRUE(FileExists(mail_ + "Mdir.FLD/Work.FLD/Lists.twm"));
}

}  // namespace
}  // namespace tw
