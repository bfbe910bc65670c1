// A mail folder, an attachments folder and a generated corpus for the import
// and export tests: plain, alternative, an attachment, 8-bit text and
// "From " lines inside bodies, written as an mboxrd file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/error_report.h"
#include "mime/base64_streams.h"
#include "platform/file_system.h"
#include "store/data_main.h"
#include "support/temp_folder.h"

namespace tw::testing {

// Receives the program's error texts for as long as it lives and keeps them in order. The
// destructor installs null and not the sink that was there before, so the lifetimes of two of
// these must not overlap.
class RecordingSink : public ErrorSink {
 public:
  RecordingSink() { InstallErrorSink(this); }
  ~RecordingSink() override { InstallErrorSink(nullptr); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  std::vector<std::string> errors;
};

inline std::string BinaryAttachmentBytes() {
  std::string bytes;
  // As 7 is odd, the first 256 steps give each byte value once, NUL, CR and LF among them, and
  // then the pattern repeats. Text conversion anywhere on the way would change these bytes.
  for (int i = 0; i < 700; ++i) bytes += static_cast<char>((i * 7) & 0xff);
  return bytes;
}

// Five messages; the plain one and the attachment one are read.
inline std::string CorpusMbox() {
  std::string attachment = BinaryAttachmentBytes();
  std::string base64;
  // Carriage returns are dropped so that the base64 lines end in a bare LF like the rest of the
  // file.
  for (char c : EncodeBase64(attachment))
    if (c != '\r') base64 += c;
  // "From mid-paragraph" has no empty line before it and "From here on" has no date after it, so
  // neither starts a new message. The hex escapes are each followed by a character that is not a
  // hex digit; a letter from a to f there would become part of the escape. The spaces after the
  // second word of the 8-bit text are part of the body.
  return
      "From alice@example.org Mon Jan  5 10:00:00 2015\n"
      "From: Alice <alice@example.org>\nTo: bob@example.org\nSubject: Plain\n"
      "Date: Mon, 5 Jan 2015 10:00:00 +0000\nMessage-ID: <plain@example.org>\nStatus: RO\n\n"
      "Hello Bob,\n\n>From the start of a line\n>>From quoted twice\nFrom mid-paragraph\n\n"
      "From - Mon Jan  5 10:01:00 2015\n"
      "From: Carol <carol@example.org>\nTo: bob@example.org\nSubject: Alternative\n"
      "Date: Mon, 5 Jan 2015 10:01:00 +0000\nMessage-ID: <alt@example.org>\nMIME-Version: 1.0\n"
      "Content-Type: multipart/alternative; boundary=\"alt-b\"\n\n"
      "--alt-b\nContent-Type: text/plain; charset=us-ascii\n\nPlain version\n"
      "--alt-b\nContent-Type: text/html; charset=us-ascii\n\n<p>HTML version</p>\n--alt-b--\n\n"
      "From dave@example.org Mon Jan  5 10:02:00 2015\n"
      "From: Dave <dave@example.org>\nTo: bob@example.org\nSubject: Attachment\n"
      "Date: Mon, 5 Jan 2015 10:02:00 +0000\nMessage-ID: <att@example.org>\nMIME-Version: 1.0\n"
      "X-Mozilla-Status: 0001\nContent-Type: multipart/mixed; boundary=\"mix-b\"\n\n"
      "--mix-b\nContent-Type: text/plain\n\nSee the file.\n"
      "--mix-b\nContent-Type: application/octet-stream; name=\"data.bin\"\n"
      "Content-Transfer-Encoding: base64\nContent-Disposition: attachment; filename=\"data.bin\"\n\n" +
      base64 + "\n--mix-b--\n\n"
      "From erin@example.org Mon Jan  5 10:03:00 2015\n"
      "From: Erin <erin@example.org>\nTo: bob@example.org\nSubject: Eight bit\n"
      "Date: Mon, 5 Jan 2015 10:03:00 +0000\nMessage-ID: <8bit@example.org>\nMIME-Version: 1.0\n"
      "Content-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: 8bit\n\n"
      "Caf\xe9 cr\xe8me   \nna\xefve\n\n"
      "From frank@example.org Mon Jan  5 10:04:00 2015\n"
      "From: Frank <frank@example.org>\nTo: bob@example.org\nSubject: No id\n"
      "Date: Mon, 5 Jan 2015 10:04:00 +0000\n\nFrom here on, no Message-ID.\n\n";
}

class MailFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectories(mail_);
    CreateDirectories(attachments_);
  }
  // The name may contain folders, as in "Work.FLD/Archive", but not the ".twm".
  std::string Mailbox(const std::string& name) const { return mail_ + name + ".twm"; }
  // Every record of a mailbox, in key order.
  std::vector<cTW3Message> Records(const std::string& name) {
    std::vector<cTW3Message> records;
    TQDB* mailbox = nullptr;
    // A mailbox that can't be opened gives an empty list, so a test notices it by the number of
    // records.
    if (!data_.OpenMailbox(Mailbox(name), "test", mailbox)) return records;
    for (int i = 0; i < mailbox->Count(); ++i) {
      cTW3Message record;
      // A record that can't be fetched is left out, which also shows up in the number.
      if (data_.FetchMessage(*mailbox, "", i, true, record)) records.push_back(record);
    }
    // Pairs with the successful OpenMailbox above; the records are already copied out by then.
    data_.ReleaseMailbox(mailbox);
    return records;
  }
  // Returns the first match as a pointer into records, or null. The caller must keep the vector
  // alive and unchanged while it uses the pointer, so a temporary must not be passed if the result
  // is kept.
  const cTW3Message* BySubject(const std::vector<cTW3Message>& records, const std::string& subject) {
    for (const auto& record : records)
      if (record.Subject == subject) return &record;
    return nullptr;
  }

  // The order of these members matters: mail_ and attachments_ are built from home_, so it must
  // come first. Destruction runs backwards, so data_ goes while the error sink and the folder
  // still exist.
  TempFolder home_;
  RecordingSink sink_;
  // Both paths end in a slash because names are appended to them directly.
  std::string mail_ = home_.Path() + "/mail/";
  std::string attachments_ = home_.Path() + "/attachments/";
  TDataMain data_;
};

}  // namespace tw::testing
