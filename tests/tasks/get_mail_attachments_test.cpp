#include "tasks/get_mail_attachments.h"

#include <gtest/gtest.h>

#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

TPimMsg MessageAttaching(const std::string& name) {
  TPimMsg message;
  message.RawMail = SplitIntoLines(
      "Subject: file\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: text/plain\r\n\r\nsee\r\n"
      "--b\r\nContent-Type: application/pdf; name=\"" + name + "\"\r\n"
      "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n%PDF\r\n--b--\r\n");
  message.ParseRawMail();
  return message;
}

// A saver goes on numbering a name from where it left it, and still never
// takes a name that is already there (a file saved before it started).
TEST(GetMailAttachmentsTest, RepeatedNamesGetTheNextFreeNumberAndNeverATakenOne) {
  testing::TempFolder folder;
  std::string attachments = folder.Path() + "/";
  testing::WriteTestFile(attachments + "report (2).pdf", "older");
  AttachmentSaver saver(attachments);
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    cTW3Message record;
    saver.SaveAttachments(MessageAttaching("report.pdf"), record);
    ASSERT_EQ(record.Attachments.size(), 1u);
    names.push_back(FileNameOf(record.Attachments[0]));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"report.pdf", "report (1).pdf", "report (3).pdf", "report (4).pdf"}));
  EXPECT_EQ(testing::ReadTestFile(attachments + "report (2).pdf"), "older");
  EXPECT_EQ(UniqueAttachmentPath(attachments, "report.pdf"), attachments + "report (5).pdf");
}

}  // namespace
}  // namespace tw
