// Where every new message starts: ComposeMessage decides, from what the
// caller gives, the settings of the options file read at the moment of the
// call, the message being replied to or forwarded and the signature store,
// everything a composition window opens with: recipients, subject, account,
// body with its quote and signature, attachments, the focused field and the
// caret line. The window only shows the CompositionStart it is handed.
// User-interface thread (it reads the store).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compose/composition_record.h"
#include "store/data_main.h"

namespace tw {

struct StartupRequest;

enum class ComposeMode { kNew = 0, kReply = 1, kForward = 2 };

// The window fields that can take the keyboard focus.
enum class FocusField { kBody, kSubject, kTo, kCC, kBCC };

// What a caller hands over; an empty text means "not given".
struct ComposeInputs {
  ComposeMode mode = ComposeMode::kNew;
  bool quoted = false;  // "Reply quoted": quote whatever the settings say
  std::string to;
  std::string account;
  std::string signature;
  std::string attach_file;
  std::string subject;
  std::string cc;
  std::string bcc;
  // "RichEdit", "edtSubject", "edtTo", "edtCC" or "edtBCC"; anything else
  // gives the mode's default field.
  std::string focus_control;
  std::optional<std::vector<std::string>> body_lines;
  // The message replied to or forwarded: the main window's focused message
  // in the mailbox it shows. Unused for a new message.
  std::string source_mailbox;
  std::string source_key;
};

// Everything a fresh composition window shows.
struct CompositionStart {
  std::string to, cc, bcc, subject;
  std::string account;  // the section to select ("" when there are no accounts)
  std::vector<std::string> body;
  std::vector<std::string> attachments;  // full paths, in order
  FocusField focus = FocusField::kTo;
  int caret_line = 0;  // the caret goes to the start of this body line
  // How the body was made, for the window's status and for tests.
  bool quoting = false;
  std::string signature;            // the signature name chosen ("" for none)
  bool signature_inserted = false;  // its lines are in the body
  bool source_unreadable = false;   // a reply or forward went on with an empty source
  // Set when a stored message is edited in place: saves replace it.
  cSaveInfo save_info;
};

// The decision for one call. `data` reads the source message of a reply or
// forward; a source that cannot be read gives an empty one (empty
// recipients, the subject only the prefix, an empty quote).
CompositionStart ComposeMessage(TDataMain& data, const ComposeInputs& inputs);

// The same from a source record already in hand (nullptr: none or unreadable).
CompositionStart ComposeFromSource(const ComposeInputs& inputs, const cTW3Message* source);

// "Reply all": the source's FromAddress, then its ReplyTo, CC and BCC, each
// after a "," when not empty. Its own To recipients are not included.
std::string ReplyAllList(const cTW3Message& source);

// The inputs of a mail-to link or the command line: a new message with To,
// CC, BCC, Subject, the body's lines and the file to attach.
ComposeInputs InputsFromStartupRequest(const StartupRequest& request);

// "RichEdit", "edtSubject", ... for a field; the reverse gives nothing for a
// name that is not a field.
const char* FocusControlName(FocusField field);
std::optional<FocusField> FocusFieldNamed(const std::string& name);

}  // namespace tw
