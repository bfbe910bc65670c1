/*
 * Checks import and export requests before they run, and the mailbox an import will write to.
 * ImportProblem and ExportProblem return an empty string when the request can go ahead and
 * otherwise a text that says why not, of which the tests compare a part. The sources and targets
 * are laid out once in SetUp, and since the checks themselves write nothing, the cases in a table
 * don't influence each other. The last test also runs a request through RunImport.
 */
#include "mailfiles/mail_transfer_request.h"

#include <gtest/gtest.h>

#include "mail_fixture.h"

namespace tw {
namespace {

using testing::MailFixture;
using testing::WriteTestFile;

class MailTransferRequestTest : public MailFixture {
 protected:
  // The base SetUp must come first, because it creates the mail folder in which Inbox and Work.FLD
  // are made.
  void SetUp() override {
    MailFixture::SetUp();
    WriteTestFile(home_.File("Archive.mbox"), testing::CorpusMbox());
    CreateDirectories(home_.File("mboxes"));
    WriteTestFile(home_.File("mboxes/Work"), testing::CorpusMbox());
    CreateDirectories(home_.File("maildir/cur"));
    CreateDirectories(home_.File("maildir/new"));
    // An empty file is enough for the checks that need an existing mailbox.
    WriteTestFile(Mailbox("Inbox"), "");
    CreateDirectories(mail_ + "Work.FLD");
  }
  // Here outside is the path beyond the mail folder: the source of an import, the target of an
  // export. An empty one stays empty and does not become a path in the temporary folder, so the
  // cases where nothing was chosen reach the check as such.
  MailTransferRequest Request(MailFileFormat format, const std::string& outside, const std::string& mailbox) {
    return {format, outside.empty() ? "" : home_.File(outside), mailbox};
  }
};

TEST_F(MailTransferRequestTest, ImportChecksSourceAndDestinationBeforeAnythingIsTouched) {
  using enum MailFileFormat;
  struct Case {
    MailFileFormat format;
    const char* source;
    std::string destination;
    const char* problem;  // a part of the text; "" when the import can run
  };
  // A destination ending in ".twm" is a single mailbox and one ending in a slash is a folder. A
  // folder of mbox files holds several mailboxes and so fits only into a folder, while a Maildir
  // is accepted for either.
  const Case cases[] = {
      {kMbox, "Archive.mbox", Mailbox("Inbox"), ""},
      {kMbox, "Archive.mbox", mail_ + "Work.FLD/", ""},  // a new mailbox named after the file
      {kMbox, "mboxes", mail_, ""},
      {kMaildir, "maildir", Mailbox("Inbox"), ""},
      {kMaildir, "maildir", mail_, ""},
      {kMbox, "", Mailbox("Inbox"), "Choose the file or folder"},
      {kMbox, "Archive.mbox", "", "Choose the mailbox or folder"},
      {kMbox, "missing.mbox", Mailbox("Inbox"), "There is no file or folder"},
      {kMbox, "mboxes", Mailbox("Inbox"), "goes into a folder of the tree"},
      {kMaildir, "mboxes", Mailbox("Inbox"), "is not a Maildir"},
      {kMaildir, "Archive.mbox", mail_, "is not a Maildir"},
  };
  for (const Case& c : cases) {
    std::string problem = ImportProblem(Request(c.format, c.source, c.destination));
    if (*c.problem == '\0')
      EXPECT_EQ(problem, "") << c.source << " into " << c.destination;
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.source << ": " << problem;
  }
}

TEST_F(MailTransferRequestTest, ExportRefusesToOverwriteAnythingAndNeedsSomethingToExport) {
  using enum MailFileFormat;
  WriteTestFile(home_.File("taken.mbox"), "keep me");
  struct Case {
    MailFileFormat format;
    std::string source;
    const char* target;
    const char* problem;
  };
  // An existing file blocks both formats. An existing folder blocks a single mbox file, but a
  // Maildir that is already there may be added to. The last three cases lack a source or a target.
  const Case cases[] = {
      {kMbox, Mailbox("Inbox"), "out.mbox", ""},
      {kMaildir, Mailbox("Inbox"), "out-maildir", ""},
      {kMbox, mail_, "out-tree", ""},
      {kMaildir, mail_ + "Work.FLD/", "maildir", ""},  // an existing Maildir takes more messages
      {kMbox, Mailbox("Inbox"), "taken.mbox", "already exists"},
      {kMaildir, Mailbox("Inbox"), "taken.mbox", "already exists"},
      {kMbox, Mailbox("Inbox"), "mboxes", "is a folder"},
      {kMbox, Mailbox("Never"), "out.mbox", "nothing to export"},
      {kMbox, mail_ + "Gone.FLD/", "out", "nothing to export"},
      {kMbox, Mailbox("Inbox"), "", "Choose where"},
  };
  for (const Case& c : cases) {
    // The target goes second and the source third, the reverse of the import test, because Request
    // takes the outside path first.
    std::string problem = ExportProblem(Request(c.format, c.target, c.source));
    if (*c.problem == '\0')
      EXPECT_EQ(problem, "") << c.source << " to " << c.target;
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.target << ": " << problem;
  }
  EXPECT_EQ(testing::ReadTestFile(home_.File("taken.mbox")), "keep me");
}

TEST_F(MailTransferRequestTest, AnMboxFileImportedIntoAFolderBecomesAMailboxNamedAfterIt) {
  struct Case {
    const char* file;
    const char* mailbox;
  };
  // The ending ".mbox" is dropped from the name, but a file called just ".mbox" would then have no
  // name left and gets "Imported" put in front. Only Archive.mbox exists here, so the name is
  // worked out without needing the file.
  const Case cases[] = {{"Archive.mbox", "Archive"}, {"Sent", "Sent"}, {".mbox", "Imported.mbox"}};
  for (const Case& c : cases) {
    MailTransferRequest request{MailFileFormat::kMbox, home_.File(c.file), mail_ + "Work.FLD/"};
    EXPECT_EQ(ImportTargetMailbox(request), mail_ + "Work.FLD/" + c.mailbox + ".twm") << c.file;
  }
  // A folder of mbox files yields several mailboxes, so there is no single target to name.
  EXPECT_EQ(ImportTargetMailbox({MailFileFormat::kMbox, home_.File("mboxes"), mail_}), "");

  MailImporter importer(data_, attachments_);
  RunImport(importer, {MailFileFormat::kMbox, home_.File("Archive.mbox"), mail_ + "Work.FLD/"});
  EXPECT_EQ(importer.Counts().transferred, 5);
  // The run must end up in the same mailbox that ImportTargetMailbox announced.
  EXPECT_EQ(Records("Work.FLD/Archive").size(), 5u);
}

}  // namespace
}  // namespace tw
