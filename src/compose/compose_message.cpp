/*
 * Works out the starting state of a message being composed: recipients, subject, account,
 * signature, body, attachments and focus. ComposeMessage fetches the source of a reply or forward
 * and passes it to ComposeFromSource, which reads the settings, applies the defaults of the mode,
 * lets the caller's inputs override them and then builds the body. That order matters, because the
 * signature depends on the final account and the body on the chosen signature and quoting.
 */
#include "compose/compose_message.h"

#include "app/options.h"
#include "app/startup_request.h"
#include "compose/quoting.h"
#include "compose/signatures.h"
#include "mime/text_helpers.h"
#include "platform/clock.h"
#include "transport/account_store.h"

namespace tw {
namespace {

// The settings ComposeMessage reads, all at the moment of the call.
struct ComposeSettings {
  std::string quote_string;
  bool insert_signature = true;
  bool signature_at_bottom = false;
  bool quote_replies = true;
  bool quote_forwards = true;
  std::string default_subject;
  std::string default_bcc;
  bool insert_date_time = false;
  std::string reply_prefix;
  std::string forward_prefix;
  std::string reply_format;
};

ComposeSettings ReadComposeSettings() {
  IniFile options = OptionsFile();
  ComposeSettings settings;
  settings.quote_string = options.ReadString("Message", "MsgQuoteChar", kDefaultQuoteString);
  settings.insert_signature = options.ReadBool("Message", "InsertDefSig", true);
  settings.signature_at_bottom = options.ReadBool("Message", "SigPositionBottom", false);
  settings.quote_replies = options.ReadBool("Message", "QuoteReplies", true);
  settings.quote_forwards = options.ReadBool("Message", "QuoteForwards", true);
  settings.default_subject = options.ReadString("Message", "DefSubject", "");
  settings.default_bcc = options.ReadString("Message", "DefBCC", "");
  settings.insert_date_time = options.ReadBool("Message", "InsertDateTime", false);
  settings.reply_prefix = options.ReadString("Replying", "ReplyPrefix", kDefaultReplyPrefix);
  settings.forward_prefix = options.ReadString("Replying", "ForwardPrefix", kDefaultForwardPrefix);
  settings.reply_format = options.ReadString("Replying", "ReplyFormat", "");
  return settings;
}

// inputs.quoted can switch quoting on against the setting but not off, and it has no effect on a
// new message.
bool QuotingOn(const ComposeInputs& inputs, const ComposeSettings& settings) {
  switch (inputs.mode) {
    case ComposeMode::kNew: return false;
    case ComposeMode::kReply: return inputs.quoted || settings.quote_replies;
    case ComposeMode::kForward: return inputs.quoted || settings.quote_forwards;
  }
  return false;
}

std::vector<std::string> IntroductionOf(const cTW3Message& source, const std::string& reply_format) {
  IntroductionValues values;
  values.from = source.FromName.empty() ? source.From : source.FromName;
  values.date = IntroductionDate(source.DateTime);
  return IntroductionLines(reply_format, values);
}

void Append(std::vector<std::string>& body, const std::vector<std::string>& lines) {
  body.insert(body.end(), lines.begin(), lines.end());
}

// The mode's subject, account and default focus (the source may be empty).
void ApplyMode(const ComposeInputs& inputs, const ComposeSettings& settings, const cTW3Message& source,
               CompositionStart& start, std::string& account) {
  // The account goes into a separate variable and not into start, because the caller may still
  // replace it. A forward leaves start.to empty.
  switch (inputs.mode) {
    case ComposeMode::kNew:
      start.subject = settings.default_subject;
      account = GetDefaultAccount();
      start.focus = FocusField::kTo;
      break;
    case ComposeMode::kReply:
      // Reply-To wins over the sender's address, as mail replies are expected to go there.
      start.to = source.ReplyTo.empty() ? source.FromAddress : source.ReplyTo;
      start.subject = WithSubjectPrefix(source.Subject, settings.reply_prefix);
      account = source.Account;
      start.focus = FocusField::kBody;
      break;
    case ComposeMode::kForward:
      start.subject = WithSubjectPrefix(source.Subject, settings.forward_prefix);
      account = source.Account;
      start.focus = FocusField::kTo;
      start.attachments = source.Attachments;
      break;
  }
}

// The first non-empty choice wins: the signature asked for, then the one of the account, then the
// general default.
std::string ChosenSignature(const ComposeInputs& inputs, const std::string& account) {
  if (!inputs.signature.empty()) return inputs.signature;
  std::string for_account = account.empty() ? "" : AccountSignature(account);
  return for_account.empty() ? GetDefaultSignature() : for_account;
}

// Given lines, the signature before or after the quote, and the two empty
// lines in front when anything of the reply or signature went in.
std::vector<std::string> AssembleBody(const ComposeInputs& inputs, const ComposeSettings& settings,
                                      const cTW3Message& source, CompositionStart& start) {
  std::vector<std::string> body;
  if (inputs.body_lines) Append(body, *inputs.body_lines);

  std::optional<std::vector<std::string>> signature;
  if (settings.insert_signature && !start.signature.empty()) signature = LoadSignature(start.signature);
  // Dereferences signature, so both calls below test it first. The empty line it adds separates
  // the signature from what follows.
  auto put_signature = [&] {
    Append(body, *signature);
    body.emplace_back();
    start.signature_inserted = true;
  };
  if (signature && !settings.signature_at_bottom) put_signature();
  if (start.quoting) {
    Append(body, IntroductionOf(source, settings.reply_format));
    Append(body, QuoteLines(source.Body, settings.quote_string));
  }
  if (signature && settings.signature_at_bottom) put_signature();
  // The empty lines go in front of everything, given lines included. A one-line signature "Ann" on
  // top of a quote gives "", "", "Ann", "", then the introduction and the quoted lines. A body of
  // given lines alone gets none.
  if (start.quoting || start.signature_inserted) body.insert(body.begin(), 2, std::string());
  return body;
}

}  // namespace

CompositionStart ComposeFromSource(const ComposeInputs& inputs, const cTW3Message* source_or_null) {
  ComposeSettings settings = ReadComposeSettings();
  cTW3Message empty_source;
  // An empty message stands in for a missing source, so the code below needs no null checks.
  // source_unreadable tells the caller about it, except for a new message, which has no source.
  const cTW3Message& source = source_or_null ? *source_or_null : empty_source;

  CompositionStart start;
  start.source_unreadable = inputs.mode != ComposeMode::kNew && !source_or_null;
  start.quoting = QuotingOn(inputs, settings);

  std::string account;
  ApplyMode(inputs, settings, source, start, account);
  // Explicit inputs are applied after ApplyMode; placed before it, they would be overwritten.
  if (!inputs.to.empty()) start.to = inputs.to;
  if (!inputs.account.empty()) account = inputs.account;
  start.signature = ChosenSignature(inputs, account);

  // Added to the list, so a forward keeps the attachments of its source.
  if (!inputs.attach_file.empty()) start.attachments.push_back(inputs.attach_file);
  if (!inputs.subject.empty()) start.subject = inputs.subject;
  // With the recipient already given, a new message starts at the subject; replies and forwards
  // keep the focus of their mode.
  if (!inputs.to.empty() && inputs.mode == ComposeMode::kNew) start.focus = FocusField::kSubject;
  start.bcc = inputs.bcc.empty() ? settings.default_bcc : inputs.bcc;
  start.cc = inputs.cc;

  start.body = AssembleBody(inputs, settings, source, start);
  // Inserted last, so the date stands above the empty lines too. caret_line makes up for the one
  // line added in front.
  if (settings.insert_date_time) {
    double now = NowAsOleDate();
    start.body.insert(start.body.begin(), FormatShortDate(now) + " " + FormatLongTime(now));
    start.caret_line = 1;
  }
  start.account = SelectAccountByName(account);
  // An empty or unknown control name gives no value, and the focus chosen above stays.
  if (std::optional<FocusField> named = FocusFieldNamed(inputs.focus_control)) start.focus = *named;
  return start;
}

CompositionStart ComposeMessage(TDataMain& data, const ComposeInputs& inputs) {
  if (inputs.mode == ComposeMode::kNew) return ComposeFromSource(inputs, nullptr);
  cTW3Message source;
  bool read = false;
  TQDB* mailbox = nullptr;
  if (!inputs.source_mailbox.empty() && data.OpenMailbox(inputs.source_mailbox, kComposeOwnerTag, mailbox)) {
    // The message is read into a local copy, so the mailbox can be released before composing
    // starts. The release is reached only when OpenMailbox succeeded.
    read = data.FetchMessage(*mailbox, inputs.source_key, -1, true, source);
    data.ReleaseMailbox(mailbox);
  }
  // A missing mailbox name, a failed open and a failed fetch all end as nullptr, so composing goes
  // on without the source.
  return ComposeFromSource(inputs, read ? &source : nullptr);
}

// Empty fields are skipped and duplicates stay: sender "a", no Reply-To and CC "b,c" give "a,b,c".
std::string ReplyAllList(const cTW3Message& source) {
  std::string list = source.FromAddress;
  for (const std::string* more : {&source.ReplyTo, &source.CC, &source.BCC})
    if (!more->empty()) list += "," + *more;
  return list;
}

ComposeInputs InputsFromStartupRequest(const StartupRequest& request) {
  ComposeInputs inputs;
  inputs.to = request.mail_to;
  inputs.cc = request.cc;
  inputs.bcc = request.bcc;
  inputs.subject = request.subject;
  inputs.attach_file = request.attached_file;
  // An empty request body leaves body_lines unset, so AssembleBody adds nothing for it.
  if (!request.body.empty()) inputs.body_lines = SplitIntoLines(request.body);
  return inputs;
}

namespace {

// One table serves both directions, so a name written by FocusControlName is read back as the same
// field by FocusFieldNamed. The names have to stay distinct, as the first match wins.
constexpr std::pair<FocusField, const char*> kFocusNames[] = {
    {FocusField::kBody, "RichEdit"}, {FocusField::kSubject, "edtSubject"}, {FocusField::kTo, "edtTo"},
    {FocusField::kCC, "edtCC"},      {FocusField::kBCC, "edtBCC"},
};

}  // namespace

const char* FocusControlName(FocusField field) {
  for (const auto& [each, name] : kFocusNames)
    if (each == field) return name;
  return "";
}

std::optional<FocusField> FocusFieldNamed(const std::string& name) {
  for (const auto& [field, each] : kFocusNames)
    if (name == each) return field;
  return std::nullopt;
}

}  // namespace tw
