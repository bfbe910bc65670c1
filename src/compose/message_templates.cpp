/*
 * Stores message templates as sections of a settings file and turns one into the start of a
 * composition window. Reading, writing and deleting each open the file afresh, so a change is seen
 * by the next call. LaunchTemplate chains the steps: ReadTemplate fetches the values, the text
 * file supplies the body, TemplateInputs maps both to ComposeInputs, and ComposeMessage decides
 * the rest. A failure in the first two steps is reported and ends the launch.
 */
#include "compose/message_templates.h"

#include "app/error_report.h"
#include "app/locations.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

IniFile TemplatesFile() { return IniFile(AppLocations().templates_file); }

// The settings reader trims values and takes one pair of surrounding quotes
// off, so a value with blanks at either end, or one that is itself quoted,
// is written inside quotes to read back as it was typed.
std::string StoredValue(const std::string& value) {
  // Trim changes the value exactly when there is a blank at either end. A subject typed with a
  // trailing blank, such as "Re: ", is therefore stored with quotes around it.
  bool blank_at_end = !value.empty() && (Trim(value) != value);
  // The reader takes off one pair only, so "Hi" typed with its quotes is stored as ""Hi"" and
  // reads back as "Hi". A lone quote character is not a pair, hence the minimum size of 2.
  bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  return blank_at_end || quoted ? "\"" + value + "\"" : value;
}

// The lines of the template's text file, or why they cannot be read.
bool LoadTextFile(const std::string& path, std::vector<std::string>& lines, std::string& why) {
  std::string contents;
  // Tested before reading, so that the user is told plainly that the path is a folder.
  if (DirectoryExists(path)) {
    why = path + ": it is a folder";
    return false;
  }
  if (!ReadWholeFile(path, contents)) {
    why = path + ": " + LastSystemError();
    return false;
  }
  lines = SplitIntoLines(contents);
  return true;
}

void ReportLaunchFailure(const std::string& why, const std::string& name) {
  ReportError(ErrorWhile(why, "luanching the template " + QuoteForReport(name)));
}

}  // namespace

std::vector<std::string> TemplateNames() { return TemplatesFile().ReadSections(); }

std::optional<MessageTemplate> ReadTemplate(const std::string& name) {
  for (const IniSectionValues& section : TemplatesFile().ReadAllSections()) {
    // The first matching section wins, and the result carries the name as the file spells it, not
    // as the caller did.
    if (!IniFile::NamesEqual(section.name, name)) continue;
    MessageTemplate result;
    result.name = section.name;
    result.subject = section.Value("Subject", "");
    result.to = section.Value("To", "");
    result.cc = section.Value("CC", "");
    result.bcc = section.Value("BCC", "");
    result.signature = section.Value("Signature", "");
    result.account = section.Value("Account", "");
    result.text_file = section.Value("TextFile", "");
    int focused_item = 0;
    // A value that does not parse as a number leaves the default 0, the body.
    if (ParseDecimalInteger(section.Value("FocusedItem", ""), focused_item)) result.focused_item = focused_item;
    return result;
  }
  return std::nullopt;
}

std::string TemplateNameProblem(const std::string& typed_name) {
  std::string name = Trim(typed_name);
  if (name.empty()) return "A template needs a description.";
  // The file ends a section's name at the first ']' and a line at a line
  // break: such a name would be read back as another one.
  if (name.find_first_of("]\r\n") != std::string::npos) return "A template description cannot contain \"]\".";
  return "";
}

bool WriteTemplate(const MessageTemplate& message_template) {
  std::string problem = TemplateNameProblem(message_template.name);
  if (!problem.empty()) {
    ReportError(problem);
    return false;
  }
  // TemplateNameProblem judged the trimmed name, so the same trimmed form must name the section.
  const std::string name = Trim(message_template.name);
  // All eight keys are written even when empty; otherwise a field the user cleared would keep its
  // old value in an existing section.
  std::vector<IniValue> values = {
      {name, "Subject", StoredValue(message_template.subject)},
      {name, "To", StoredValue(message_template.to)},
      {name, "CC", StoredValue(message_template.cc)},
      {name, "BCC", StoredValue(message_template.bcc)},
      {name, "Signature", StoredValue(message_template.signature)},
      {name, "Account", StoredValue(message_template.account)},
      {name, "TextFile", StoredValue(message_template.text_file)},
      {name, "FocusedItem", std::to_string(message_template.focused_item)},
  };
  IniFile file = TemplatesFile();
  if (!file.WriteValues(values)) {
    ReportError(ErrorWhile(LastSystemError(), "saving the template " + QuoteForReport(name) + " to " + file.Path()));
    return false;
  }
  return true;
}

bool DeleteTemplate(const std::string& name) {
  IniFile file = TemplatesFile();
  if (!file.EraseSection(name)) {
    ReportError(ErrorWhile(LastSystemError(), "deleting the template " + QuoteForReport(name)));
    return false;
  }
  return true;
}

std::string FocusControlForItem(int focused_item) {
  // The range is checked before the cast: 4 gives the BCC field, while 5 or -1 gives "" and so the
  // default focus. The stored numbers are the positions in FocusField, so reordering that enum
  // would change the meaning of saved templates.
  if (focused_item < 0 || focused_item > static_cast<int>(FocusField::kBCC)) return "";
  return FocusControlName(static_cast<FocusField>(focused_item));
}

ComposeInputs TemplateInputs(const MessageTemplate& message_template,
                             std::optional<std::vector<std::string>> body_lines) {
  ComposeInputs inputs;
  inputs.mode = ComposeMode::kNew;
  inputs.to = message_template.to;
  inputs.account = message_template.account;
  inputs.signature = message_template.signature;
  inputs.subject = message_template.subject;
  inputs.cc = message_template.cc;
  inputs.bcc = message_template.bcc;
  inputs.focus_control = FocusControlForItem(message_template.focused_item);
  // An absent value means the template names no text file, which stays distinct from a file that
  // gave an empty list of lines.
  inputs.body_lines = std::move(body_lines);
  return inputs;
}

std::optional<CompositionStart> LaunchTemplate(TDataMain& data, const std::string& name) {
  std::optional<MessageTemplate> message_template = ReadTemplate(name);
  if (!message_template) {
    ReportLaunchFailure("There is no such template", name);
    return std::nullopt;
  }
  std::optional<std::vector<std::string>> body_lines;
  if (!message_template->text_file.empty()) {
    std::vector<std::string> lines;
    std::string why;
    // Loaded before ComposeMessage is called, so an unreadable text file stops the launch instead
    // of opening a window without the template's text.
    if (!LoadTextFile(message_template->text_file, lines, why)) {
      ReportLaunchFailure(why, name);
      return std::nullopt;
    }
    body_lines = std::move(lines);
  }
  return ComposeMessage(data, TemplateInputs(*message_template, std::move(body_lines)));
}

}  // namespace tw
