/*
 * Exports mailboxes to mbox files and Maildirs and checks what was written in two ways: by
 * importing it again and comparing the records, and by letting Python's mailbox module read it.
 * Each test first fills its mailboxes by importing the generated five-message corpus, so a change
 * in the importer can fail these tests as well. Counts add up over the calls made on one importer
 * or exporter, so totals such as 10 and 20 are sums over several runs.
 */
#include "mailfiles/mail_export.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "mailfiles/mail_import.h"
#include "mail_fixture.h"

namespace tw {
namespace {

using testing::MailFixture;
using testing::ReadTestFile;
using testing::WriteTestFile;

class MailExportTest : public MailFixture {
 protected:
  // What Python's mailbox module reads: "count id id ...", ids sorted.
  std::string PythonReads(const std::string& kind, const std::string& path) {
    // The shell gets the script and the path in single quotes, so the script uses double quotes
    // only and path must hold no single quote. A message without a Message-ID is listed as "None"
    // through str(). With 2>&1 a Python error lands in the returned text, where the failed
    // comparison shows it.
    std::string command = "python3 -c 'import mailbox,sys; m=mailbox." + kind +
                          "(sys.argv[1]" + (kind == "Maildir" ? ", factory=None" : "") +
                          "); ids=sorted(str(x.get(\"Message-ID\")) for x in m); print(len(ids), \" \".join(ids))' '" +
                          path + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    // Nothing is skipped when Python can't be run: this text, or the shell's own message, is
    // returned and fails the comparison.
    if (!pipe) return "no python3";
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
    return output;
  }
};

TEST_F(MailExportTest, RoundTripThroughMaildirKeepsSubjectsBodiesAttachmentsAndFlags) {
  WriteTestFile(home_.File("corpus.mbox"), testing::CorpusMbox());
  MailImporter importer(data_, attachments_);
  importer.ImportMbox(home_.File("corpus.mbox"), Mailbox("First"));
  ASSERT_EQ(importer.Counts().transferred, 5);

  MailExporter exporter(data_);
  exporter.ExportToMaildir(Mailbox("First"), home_.File("out.maildir"));
  EXPECT_EQ(exporter.Counts().transferred, 5);
  // The text after << is evaluated only when the check fails, so warnings[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(exporter.Counts().warnings.empty()) << exporter.Counts().warnings[0];

  MailImporter again(data_, attachments_);
  again.ImportMaildir(home_.File("out.maildir"), Mailbox("Second"));
  EXPECT_EQ(again.Counts().transferred, 5);
  EXPECT_EQ(again.Counts().failed, 0);

  std::vector<cTW3Message> first = Records("First");
  std::vector<cTW3Message> second = Records("Second");
  ASSERT_EQ(second.size(), first.size());
  // Records are paired by subject, which is unique in the corpus, so the test does not depend on
  // the order in which the Maildir files are read back.
  for (const cTW3Message& original : first) {
    SCOPED_TRACE(original.Subject);
    const cTW3Message* copy = BySubject(second, original.Subject);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Body, original.Body);
    // A message kept in both forms goes out, and comes back, in both.
    EXPECT_EQ(copy->HtmlAlternative, original.HtmlAlternative);
    // Pins the actual value once; two empty lists would also pass the comparison above.
    if (original.Subject == "Alternative")
      EXPECT_EQ(original.HtmlAlternative, std::vector<std::string>{"<p>HTML version</p>"});
    EXPECT_EQ(copy->IsRead, original.IsRead);
    // For the message that came without a Message-ID this compares whatever the first import
    // stored.
    EXPECT_EQ(copy->MessageID, original.MessageID);
    EXPECT_EQ(copy->DateTime, original.DateTime);
    EXPECT_EQ(copy->IsHTML, original.IsHTML);
    ASSERT_EQ(copy->Attachments.size(), original.Attachments.size());
    for (size_t i = 0; i < copy->Attachments.size(); ++i) {
      // Both imports write into the same attachments folder, so the second must choose a new path
      // while the bytes stay equal.
      EXPECT_NE(copy->Attachments[i], original.Attachments[i]);
      EXPECT_EQ(ReadTestFile(copy->Attachments[i]), ReadTestFile(original.Attachments[i]));
    }
  }
}

TEST_F(MailExportTest, PythonReadsTheExportedMboxAndMaildir) {
  WriteTestFile(home_.File("corpus.mbox"), testing::CorpusMbox());
  MailImporter importer(data_, attachments_);
  importer.ImportMbox(home_.File("corpus.mbox"), Mailbox("Box"));
  MailExporter exporter(data_);
  exporter.ExportToMbox(Mailbox("Box"), home_.File("out.mbox"));
  exporter.ExportToMaildir(Mailbox("Box"), home_.File("out.maildir"));
  // Five messages in each of the two formats.
  EXPECT_EQ(exporter.Counts().transferred, 10);
  // Python sorts the ids as strings: "<8bit" comes before "<a", and "None" comes last because 'N'
  // sorts after '<'. The None also shows that the export does not make up an id for the message
  // that had none.
  const std::string expected = "5 <8bit@example.org> <alt@example.org> <att@example.org> <plain@example.org> None\n";
  EXPECT_EQ(PythonReads("mbox", home_.File("out.mbox")), expected);
  EXPECT_EQ(PythonReads("Maildir", home_.File("out.maildir")), expected);

  // The "From " lines inside bodies are quoted in the file and come back.
  std::string text = ReadTestFile(home_.File("out.mbox"));
  // The stored body has "From the start of a line" and ">From quoted twice"; the export puts one
  // more '>' before each.
  EXPECT_NE(text.find("\n>From the start of a line\n>>From quoted twice\n"), std::string::npos);
}

TEST_F(MailExportTest, NeverOverwritesAnExistingMbox) {
  WriteTestFile(home_.File("corpus.mbox"), testing::CorpusMbox());
  MailImporter importer(data_, attachments_);
  importer.ImportMbox(home_.File("corpus.mbox"), Mailbox("Box"));
  WriteTestFile(home_.File("taken.mbox"), "precious");
  MailExporter exporter(data_);
  exporter.ExportToMbox(Mailbox("Box"), home_.File("taken.mbox"));
  // The refusal counts as one failure for the whole mailbox, not one for each of its five
  // messages.
  EXPECT_EQ(exporter.Counts().failed, 1);
  EXPECT_EQ(ReadTestFile(home_.File("taken.mbox")), "precious");
}

TEST_F(MailExportTest, FolderTreesRoundTrip) {
  WriteTestFile(home_.File("corpus.mbox"), testing::CorpusMbox());
  MailImporter importer(data_, attachments_);
  // Nothing has created Tree.FLD or Work.FLD before; the import makes the folders it needs. The
  // same corpus goes into both mailboxes in full, as duplicates are judged within one mailbox.
  importer.ImportMbox(home_.File("corpus.mbox"), mail_ + "Tree.FLD/Inbox.twm");
  importer.ImportMbox(home_.File("corpus.mbox"), mail_ + "Tree.FLD/Work.FLD/Lists.twm");
  MailExporter exporter(data_);
  exporter.ExportTreeToMbox(mail_ + "Tree.FLD/", home_.File("mboxes"));
  exporter.ExportTreeToMaildir(mail_ + "Tree.FLD/", home_.File("maildirs"));
  // Two mailboxes of five messages, each exported in two formats.
  EXPECT_EQ(exporter.Counts().transferred, 20);
  // The subfolder Work.FLD becomes Work.sbd in the mbox tree, and the dotted name .Work.Lists in
  // the Maildir tree.
  EXPECT_TRUE(FileExists(home_.File("mboxes/Work.sbd/Lists")));
  EXPECT_TRUE(DirectoryExists(home_.File("maildirs/.Work.Lists/cur")));

  MailImporter back(data_, attachments_);
  back.ImportMboxTree(home_.File("mboxes"), mail_ + "FromMbox.FLD/");
  back.ImportMaildirTree(home_.File("maildirs"), mail_ + "FromMaildir.FLD/");
  EXPECT_EQ(back.Counts().transferred, 20);
  EXPECT_EQ(Records("FromMaildir.FLD/Work.FLD/Lists").size(), 5u);
  EXPECT_EQ(Records("FromMbox.FLD/Inbox").size(), 5u);
}

}  // namespace
}  // namespace tw
