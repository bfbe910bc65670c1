/*
 * Checks how a composition's starting state is built from settings, accounts, signatures and a
 * source message. The fixture stores the source in a real mailbox and passes on only its path and
 * key, so replies and forwards have to read it back through the store. Settings are written to the
 * options file before each composition. Other tests start from a mail-to link, a template, a
 * stored message that is edited again, or the address book, and compare the resulting fields, body
 * lines, caret and focus.
 */
#include "compose/compose_message.h"

#include <gtest/gtest.h>

#include "addressbook/mail_composer.h"
#include "app/options.h"
#include "app/startup_request.h"
#include "compose/contact_composer.h"
#include "compose/edit_stored_message.h"
#include "compose/signatures.h"
#include "store/store_fixture.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

struct Setting {
  std::string section, key, value;
};

class ComposeMessageTest : public testing::StoreFixture {
 protected:
  // Home is written before Work, which makes it the first account and so the fallback when no
  // other is known. The base set-up runs first because the mail root is used right after it.
  void SetUp() override {
    StoreFixture::SetUp();
    inbox_ = mail_root_ + "Inbox.twm";
    IniFile accounts(AppLocations().accounts_file);
    accounts.WriteString("Home", "Email", "me@home.example.org");
    accounts.WriteString("Work", "Email", "me@work.example.org");
    CreateDirectories(AppLocations().signatures_folder);
  }

  // Settings of one case on top of the defaults.
  void UseSettings(const std::vector<Setting>& settings) {
    // Erasing the four sections keeps one case's settings out of the next. It also drops a default
    // signature set by AddSignature, so cases that want one name it in DefaultSig, and signatures
    // are added before this call.
    IniFile options = OptionsFile();
    for (const char* section : {"Message", "Replying", "Signatures", "Accounts"}) options.EraseSection(section);
    for (const Setting& s : settings) options.WriteString(s.section, s.key, s.value);
  }

  // From has to be set before DeriveFromParts, which works on it. The account is Work although the
  // recipient is Home's address, so a test can tell which of the two decides. The empty middle
  // body line shows how quoting treats blank lines.
  static cTW3Message Source(const std::string& from, const std::string& reply_to, const std::string& subject) {
    cTW3Message message;
    tw3m_Init(message);
    message.From = from;
    DeriveFromParts(message);
    message.ReplyTo = reply_to;
    message.Subject = subject;
    message.SendTo = "me@home.example.org";
    message.Account = "Work";
    message.Body = {"first line", "", "last line"};
    return message;
  }

  // Stores the source in Inbox and returns the inputs pointing at it.
  ComposeInputs Replying(const cTW3Message& source, ComposeMode mode = ComposeMode::kReply) {
    // The mailbox is released again before composing, and the inputs carry no message, just the
    // path and the key that AddMessage handed back.
    TQDB* inbox = nullptr;
    EXPECT_TRUE(data_.OpenMailbox(inbox_, "test", inbox));
    std::string key;
    EXPECT_TRUE(data_.AddMessage(*inbox, source, "", key));
    data_.ReleaseMailbox(inbox);
    ComposeInputs inputs;
    inputs.mode = mode;
    inputs.source_mailbox = inbox_;
    inputs.source_key = key;
    return inputs;
  }

  std::string inbox_;
};

TEST_F(ComposeMessageTest, BuildingCases) {
  ASSERT_TRUE(AddSignature("Short", {"-- ", "Me"}));  // becomes the default
  const std::vector<Setting> quoting_off = {{"Message", "QuoteReplies", "0"}, {"Signatures", "DefaultSig", ""}};
  const std::vector<Setting> with_signature = {{"Signatures", "DefaultSig", "Short"}};

  // The bodies follow one layout when quoting: two empty lines to type in, the signature with an
  // empty line after it, the introduction, then the quoted lines. SigPositionBottom moves the
  // signature and its empty line behind the quote. With quoting off only the empty lines and the
  // signature remain, and without a signature the body is empty.
  struct Case {
    const char* name;
    std::vector<Setting> settings;
    std::string from, reply_to, subject;
    ComposeMode mode;
    std::string expected_to, expected_subject;
    Lines expected_body;
    FocusField expected_focus;
  } const cases[] = {
      {"reply-to wins", quoting_off, "Bob Smith <bob@example.org>", "list@example.org", "Hello",
       ComposeMode::kReply, "list@example.org", "Re:Hello", {}, FocusField::kBody},
      {"bare address without display name", quoting_off, "Bob Smith <bob@example.org>", "", "Hello",
       ComposeMode::kReply, "bob@example.org", "Re:Hello", {}, FocusField::kBody},
      {"prefix kept with blank", quoting_off, "bob@example.org", "", "Re: Hello", ComposeMode::kReply,
       "bob@example.org", "Re: Hello", {}, FocusField::kBody},
      {"prefix kept in lower case", quoting_off, "bob@example.org", "", "re:hello", ComposeMode::kReply,
       "bob@example.org", "re:hello", {}, FocusField::kBody},
      {"quoting on, empty format, signature above", with_signature, "Bob Smith <bob@example.org>", "", "Hello",
       ComposeMode::kReply, "bob@example.org", "Re:Hello",
       {"", "", "-- ", "Me", "", "Original message from: Bob Smith", ">first line", ">", ">last line"},
       FocusField::kBody},
      {"signature at the bottom", {{"Message", "SigPositionBottom", "1"}, {"Signatures", "DefaultSig", "Short"}},
       "Bob Smith <bob@example.org>", "",
       "Hello", ComposeMode::kReply, "bob@example.org", "Re:Hello",
       {"", "", "Original message from: Bob Smith", ">first line", ">", ">last line", "-- ", "Me", ""},
       FocusField::kBody},
      {"$NL at the end gives an empty second line",
       {{"Replying", "ReplyFormat", "$FROM wrote:$NL"}, {"Message", "MsgQuoteChar", "\"| \""},
        {"Signatures", "DefaultSig", ""}},
       "Bob Smith <bob@example.org>", "", "Hello", ComposeMode::kReply, "bob@example.org", "Re:Hello",
       {"", "", "Bob Smith wrote:", "", "| first line", "| ", "| last line"}, FocusField::kBody},
      {"a display name holding tokens is not searched again",
       {{"Replying", "ReplyFormat", "On $FROM:"}, {"Signatures", "DefaultSig", ""}},
       "$DATE $FROM$NL <odd@example.org>", "", "Hello", ComposeMode::kReply, "odd@example.org", "Re:Hello",
       {"", "", "On $DATE $FROM$NL:", ">first line", ">", ">last line"}, FocusField::kBody},
      {"forward: no recipient, focus in To, own prefix",
       {{"Message", "QuoteForwards", "0"}, {"Signatures", "DefaultSig", "Short"}},
       "Bob Smith <bob@example.org>", "list@example.org", "Hello", ComposeMode::kForward, "", "FW:Hello",
       {"", "", "-- ", "Me", ""}, FocusField::kTo},
  };
  // Two of the format cases need care. MsgQuoteChar is stored inside double quotes, which do not
  // reach the body while the blank after the bar does, so an empty line becomes "| ". Tokens are
  // replaced in one pass: a sender named "$DATE $FROM$NL" must appear literally, where a second
  // search would replace parts of the name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseSettings(c.settings);
    CompositionStart start = ComposeMessage(data_, Replying(Source(c.from, c.reply_to, c.subject), c.mode));
    // Reply-To goes before From, and an address taken from From loses its display name. A forward
    // ignores both and leaves the field empty.
    EXPECT_EQ(start.to, c.expected_to);
    // A new prefix is joined without a blank, giving "Re:Hello". A subject that already starts
    // with one, in whatever letter case, stays as it is.
    EXPECT_EQ(start.subject, c.expected_subject);
    EXPECT_EQ(start.body, c.expected_body);
    EXPECT_EQ(start.focus, c.expected_focus);
    EXPECT_EQ(start.caret_line, 0);
    // Taken from the source message's Account; the first account in the file would have been Home.
    EXPECT_EQ(start.account, "Work");
    EXPECT_FALSE(start.source_unreadable);
  }
  // The error list gathers over the whole loop, so one look covers all cases.
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(ComposeMessageTest, ForwardCarriesEveryAttachment) {
  UseSettings({});
  cTW3Message source = Source("bob@example.org", "", "Files");
  // The flag counts, not just the list: EditingAStoredMessage below stores a list without it and
  // gets no attachments back.
  source.HasAttachments = true;
  source.Attachments = {"/att/a.pdf", "/att/b.png"};
  ComposeInputs inputs = Replying(source, ComposeMode::kForward);
  // The extra file is put after those of the source. The test creates none of the three, so
  // composing is expected to carry the paths along without looking for the files.
  inputs.attach_file = "/home/me/c.txt";
  CompositionStart start = ComposeMessage(data_, inputs);
  EXPECT_EQ(start.attachments, (Lines{"/att/a.pdf", "/att/b.png", "/home/me/c.txt"}));
  EXPECT_EQ(start.to, "");
  EXPECT_EQ(start.focus, FocusField::kTo);
  // No setting asks for it, so forwards are quoted by default.
  EXPECT_TRUE(start.quoting);
}

TEST_F(ComposeMessageTest, CallersOfANewMessage) {
  // The account is written in lower case on purpose; the composition must return the spelling of
  // the accounts file, "Work".
  UseSettings({{"Message", "DefSubject", "Weekly"}, {"Message", "DefBCC", "archive@example.org"},
               {"Accounts", "DefaultAccount", "work"}});
  CompositionStart blank = ComposeMessage(data_, {});
  EXPECT_EQ(blank.subject, "Weekly");
  EXPECT_EQ(blank.bcc, "archive@example.org");
  EXPECT_EQ(blank.account, "Work");
  EXPECT_EQ(blank.focus, FocusField::kTo);
  // UseSettings left no default signature and no date line, so nothing is put into the body, not
  // even an empty line.
  EXPECT_TRUE(blank.body.empty());
  EXPECT_FALSE(blank.quoting);

  // A mail-to link with a recipient: the focus goes on to the subject.
  StartupRequest request;
  // The percent codes are decoded before the body is split: %3F is the question mark, %0D%0A the
  // line break and %20 a blank, which gives the two lines "Noon?" and "- Ann". The subject here
  // must win over DefSubject.
  ParseMailTo("mailto:ann@example.org?subject=Lunch&cc=bob@example.org&body=Noon%3F%0D%0A-%20Ann", request);
  request.attached_file = "/home/me/menu.pdf";
  CompositionStart mail_to = ComposeMessage(data_, InputsFromStartupRequest(request));
  EXPECT_EQ(mail_to.to, "ann@example.org");
  EXPECT_EQ(mail_to.cc, "bob@example.org");
  EXPECT_EQ(mail_to.bcc, "archive@example.org");  // no bcc field: the default one
  EXPECT_EQ(mail_to.subject, "Lunch");
  EXPECT_EQ(mail_to.body, (Lines{"Noon?", "- Ann"}));
  EXPECT_EQ(mail_to.attachments, Lines{"/home/me/menu.pdf"});
  EXPECT_EQ(mail_to.focus, FocusField::kSubject);

  // A template naming a field that does not exist falls back to the default,
  // and one naming a field gets it.
  ComposeInputs from_template;
  from_template.to = "team@example.org";
  from_template.bcc = "boss@example.org";
  from_template.body_lines = Lines{"Agenda:"};
  // This name is not known, so the focus falls to the subject, as it does for other new messages
  // that already have a recipient. "RichEdit" further down is the name that leads to the body.
  from_template.focus_control = "memBody";
  CompositionStart unknown_focus = ComposeMessage(data_, from_template);
  EXPECT_EQ(unknown_focus.focus, FocusField::kSubject);
  // A bcc from the template replaces DefBCC; the two are not joined.
  EXPECT_EQ(unknown_focus.bcc, "boss@example.org");
  EXPECT_EQ(unknown_focus.body, Lines{"Agenda:"});
  from_template.focus_control = "RichEdit";
  EXPECT_EQ(ComposeMessage(data_, from_template).focus, FocusField::kBody);
}

TEST_F(ComposeMessageTest, SignatureChoiceAndDateLine) {
  ASSERT_TRUE(AddSignature("Default", {"default sig"}));
  ASSERT_TRUE(AddSignature("WorkSig", {"work sig"}));
  // A signature named by the account goes before the general default, which is set to another one
  // below.
  IniFile(AppLocations().accounts_file).WriteString("Work", "SignatureToUse", "WorkSig");
  UseSettings({{"Signatures", "DefaultSig", "Default"}, {"Message", "InsertDateTime", "1"}});

  ComposeInputs inputs;
  inputs.account = "Work";
  CompositionStart start = ComposeMessage(data_, inputs);
  EXPECT_EQ(start.signature, "WorkSig");
  ASSERT_EQ(start.body.size(), 5u);
  EXPECT_FALSE(start.body[0].empty());  // the date and time
  EXPECT_EQ(Lines(start.body.begin() + 1, start.body.end()), (Lines{"", "", "work sig", ""}));
  // The caret skips the date line and lands on the first of the two empty lines under it.
  EXPECT_EQ(start.caret_line, 1);

  inputs.account = "Home";  // no signature of its own: the default one
  inputs.signature = "";
  EXPECT_EQ(ComposeMessage(data_, inputs).signature, "Default");
  inputs.signature = "Gone";  // a named signature whose file is missing adds nothing
  CompositionStart missing = ComposeMessage(data_, inputs);
  EXPECT_FALSE(missing.signature_inserted);
  // The date line is all that is left: without a signature the empty lines around it are not added
  // either.
  EXPECT_EQ(missing.body.size(), 1u);
}

TEST_F(ComposeMessageTest, AnUnreadableSourceGivesAnEmptyReply) {
  UseSettings({{"Signatures", "DefaultSig", ""}});
  ComposeInputs inputs;
  inputs.mode = ComposeMode::kReply;
  inputs.source_mailbox = inbox_;
  // This test stores nothing in Inbox, so the key cannot be found. The reply still gets its prefix
  // and introduction, but with an empty sender and no quoted lines.
  inputs.source_key = "TW35Msg_404";
  CompositionStart start = ComposeMessage(data_, inputs);
  EXPECT_TRUE(start.source_unreadable);
  EXPECT_EQ(start.to, "");
  EXPECT_EQ(start.subject, "Re:");
  EXPECT_EQ(start.body, (Lines{"", "", "Original message from: "}));
  EXPECT_EQ(start.account, "Home");  // no account known: the first
}

TEST_F(ComposeMessageTest, ReplyAllListLeavesOutTheOwnRecipients) {
  cTW3Message source = Source("Bob <bob@example.org>", "", "x");
  source.CC = "cc@example.org";
  EXPECT_EQ(ReplyAllList(source), "bob@example.org,cc@example.org");
  source.ReplyTo = "list@example.org";
  source.BCC = "b@example.org";
  EXPECT_EQ(ReplyAllList(source), "bob@example.org,list@example.org,cc@example.org,b@example.org");
}

TEST_F(ComposeMessageTest, EditingAStoredMessage) {
  cTW3Message stored = Source("me@work.example.org", "", "Draft");
  stored.SendTo = "ann@example.org";
  stored.CC = "cc@example.org";
  stored.Account = "work";
  stored.Attachments = {"/att/kept-only-when-flagged.pdf"};
  // Used just to store the message and learn its key; the reply inputs themselves play no part.
  ComposeInputs at = Replying(stored);

  // The last argument chooses between a new message and editing in place. With false the result
  // has no tie to the stored one and the focus is on the subject; with true it keeps mailbox and
  // key, so that a save can find the message, and starts in the body.
  std::optional<CompositionStart> as_new = EditStoredMessage(data_, inbox_, at.source_key, false);
  ASSERT_TRUE(as_new);
  EXPECT_EQ(as_new->to, "ann@example.org");
  EXPECT_EQ(as_new->cc, "cc@example.org");
  EXPECT_EQ(as_new->account, "Work");
  EXPECT_EQ(as_new->body, stored.Body);
  EXPECT_TRUE(as_new->attachments.empty());  // HasAttachments is not set
  EXPECT_EQ(as_new->focus, FocusField::kSubject);
  EXPECT_FALSE(as_new->save_info.stored);

  std::optional<CompositionStart> in_place = EditStoredMessage(data_, inbox_, at.source_key, true);
  ASSERT_TRUE(in_place);
  EXPECT_EQ(in_place->save_info, (cSaveInfo{true, inbox_, at.source_key}));
  EXPECT_EQ(in_place->focus, FocusField::kBody);

  // A key that is not in the mailbox gives an empty optional, unlike a reply, which opens anyway
  // and sets source_unreadable.
  EXPECT_FALSE(EditStoredMessage(data_, inbox_, "TW35Msg_404", true));
}

TEST_F(ComposeMessageTest, AddressBookSendMailOpensAComposition) {
  UseSettings({});
  std::vector<CompositionStart> opened;
  ContactComposer composer(data_, [&](const CompositionStart& start) { opened.push_back(start); });
  // The installed pointer is not owned and refers to a local object, so it is reset before the
  // composer goes out of scope.
  InstallMailComposer(&composer);
  EXPECT_TRUE(ComposeNewMessage({"ann@example.org,bob@example.org", "work", ""}));
  InstallMailComposer(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].to, "ann@example.org,bob@example.org");
  EXPECT_EQ(opened[0].account, "Work");
  EXPECT_EQ(opened[0].focus, FocusField::kSubject);
}

}  // namespace
}  // namespace tw
