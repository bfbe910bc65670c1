// The message template store and its launch. TW35_Templates.ini holds one
// section per template, named by the template's description, in creation
// order, with the keys Subject, To, CC, BCC, Signature, Account, TextFile and
// FocusedItem written in that order. Names match without regard to ASCII
// letter case, as the settings files match section names. Every call reads or
// writes the file at once (nothing is cached); the file is replaced
// atomically. Failures are reported through ReportError with the operation's
// wording. User-interface thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compose/compose_message.h"
#include "store/data_main.h"

namespace tw {

// The starting values of a new message. `focused_item` names the field that
// gets the focus: 0 body, 1 subject, 2 To, 3 CC, 4 BCC; anything else leaves
// the composition window's default.
struct MessageTemplate {
  std::string name;  // the "description", the section's name
  std::string subject;
  std::string to;
  std::string cc;
  std::string bcc;
  std::string signature;
  std::string account;
  std::string text_file;  // full path of the file whose lines start the body, or ""
  int focused_item = 0;
};

// Every template's name in file order.
std::vector<std::string> TemplateNames();

// The template's values (missing keys empty, FocusedItem 0), or nothing when
// there is no such section.
std::optional<MessageTemplate> ReadTemplate(const std::string& name);

// Why `name` cannot name a template ("" when it can): empty, or holding a
// character the template file cannot keep in a section name. Names are
// taken trimmed, as the file keeps them.
std::string TemplateNameProblem(const std::string& name);

// Writes all eight keys into the section named by the template's name; a
// template of that name already there gets these values. A refused name or
// a failed write is reported; false then.
bool WriteTemplate(const MessageTemplate& message_template);

// Erases the template's section. False when reported.
bool DeleteTemplate(const std::string& name);

// What ComposeMessage is given for the template: a new message, not quoted,
// with its recipients, account, signature, subject, focus and `body_lines`.
ComposeInputs TemplateInputs(const MessageTemplate& message_template,
                             std::optional<std::vector<std::string>> body_lines);

// "RichEdit", "edtSubject", ... for a FocusedItem value; "" outside 0 to 4.
std::string FocusControlForItem(int focused_item);

// Reads the template, loads its text file when it names one and decides the
// composition window's start. Any failure (no such template, a text file that
// cannot be read) is reported as "'<why>' has occured while luanching the
// template '<name>'" and gives nothing: no window is to open then.
std::optional<CompositionStart> LaunchTemplate(TDataMain& data, const std::string& name);

}  // namespace tw
