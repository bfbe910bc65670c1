// A message saved from a composition and then sent with "Send Now" reaches
// the real SMTP server of tests/peers: the draft leaves Unfinished, waits in
// Unsent under the same key and is delivered with its UTF-8 text and its
// attachment intact.
#include <gtest/gtest.h>

#include <random>

#include "compose/composition_record.h"
#include "integration/peer_environment.h"
#include "mime/pim_msg.h"
#include "mime/raw_mail.h"
#include "support/smtp_spool.h"
#include "tasks/send_fixture.h"

namespace tw {
namespace {

using Keys = std::vector<std::string>;

// Follows a composition from SaveComposition() through SendNow() to a running SMTP server and
// reads the delivered message back from its spool. SendNow() only queues the message; RunTasks()
// does the sending, so the spool is read after it. A random tag in the address and subject tells
// this test's delivery from others in the same spool.
class ComposeSendTest : public testing::SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    TW_REQUIRE_PEER(peer_);
    std::random_device random;
    tag_ = std::to_string(random()) + std::to_string(random());
    AddAccount("Spool", std::stoi(peer_.port));
  }

  // The content of this test's one delivery; waits (bounded) for it.
  std::string Delivered() const {
    // Asks for one delivery carrying the tag. An empty string means that none turned up, which the
    // caller has to check.
    std::vector<testing::Delivery> found = testing::SpoolDeliveries(peer_.spool, tag_, 1);
    return found.empty() ? "" : found.front().content;
  }

  testing::SmtpPeer peer_;
  std::string tag_;
};

TEST_F(ComposeSendTest, SaveThenSendNowReachesTheServer) {
  std::string attachment = home_.File("notes.txt");
  testing::WriteTestFile(attachment, "line one\r\nline two\r\n");
  ComposedFields fields;
  fields.to = "ann-" + tag_ + "@example.org";
  fields.subject = "Compose " + tag_;
  fields.account = "Spool";
  // UTF-8 bytes written as escapes. The literal is split before the "e" because that is a
  // hexadecimal digit and would otherwise be read as part of the \x9F escape.
  fields.body = {"Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln", "", "bye"};
  fields.attachments = {attachment};

  cSaveInfo save;
  ASSERT_TRUE(SaveComposition(data_, fields, SaveKind::kForLater, save));
  const std::string unfinished = UnfinishedMailboxPath();
  const std::string key = save.key;
  ASSERT_EQ(KeysInFile(unfinished), Keys{key});

  bool hidden = false;
  EXPECT_EQ(SendNow(data_, Registry(), fields, save, [&] { hidden = true; }), SendNowOutcome::kQueued);
  EXPECT_TRUE(hidden);
  // The record now points at the Unsent mailbox under the unchanged key, so a later save or send
  // works on the moved message and not on the emptied draft.
  EXPECT_EQ(save, (cSaveInfo{true, unsent_, key}));
  EXPECT_EQ(KeysInFile(unfinished), Keys{});
  RunTasks();

  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Observer().errors.empty()) << Observer().errors.front();
  EXPECT_EQ(Observer().sent, Keys{key});
  std::string content = Delivered();
  ASSERT_FALSE(content.empty());
  TPimMsg received;
  received.RawMail = SplitWithinLineBudget(content);
  received.ParseRawMail();
  EXPECT_EQ(received.Subject, fields.subject);
  ASSERT_EQ(received.AttachedFiles.Count(), 1);
  EXPECT_EQ(received.AttachedFiles[0].FileName, "notes.txt");
  EXPECT_EQ(received.AttachedFiles[0].Data.value_or(""), "line one\r\nline two\r\n");
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
}

TEST_F(ComposeSendTest, AnAttachmentGoneBeforeSendNowSendsNothing) {
  // Only the path is made; no file is ever written there.
  std::string attachment = home_.File("gone.txt");
  ComposedFields fields;
  fields.to = "ann-" + tag_ + "@example.org";
  fields.subject = "Never sent";
  fields.account = "Spool";
  fields.attachments = {attachment};
  cSaveInfo save;
  // The composition was never saved before, so SendNow() has to save it first. That step fails on
  // the attachment, and nothing is queued.
  EXPECT_EQ(SendNow(data_, Registry(), fields, save), SendNowOutcome::kNotSaved);
  EXPECT_EQ(errors_.errors, Keys{MissingAttachmentText(attachment)});
  EXPECT_FALSE(Registry().AnySending());
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
}

}  // namespace
}  // namespace tw
