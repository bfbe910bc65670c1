// tidewing-cli templates: the message templates of the home folder, in file
// order, with every value they start a new message with. It only reads.
#include <ostream>

#include "app/locations.h"
#include "cli/cli_command.h"
#include "compose/message_templates.h"

namespace tw::cli {
namespace {

// ToValidUtf8 wraps the text values because nlohmann::json by default throws when it serialises a
// string that is not valid UTF-8, so one badly encoded template would cost the whole listing.
nlohmann::json TemplateJson(const MessageTemplate& message_template) {
  return {{"name", ToValidUtf8(message_template.name)},
          {"Subject", ToValidUtf8(message_template.subject)},
          {"To", ToValidUtf8(message_template.to)},
          {"CC", ToValidUtf8(message_template.cc)},
          {"BCC", ToValidUtf8(message_template.bcc)},
          {"Signature", ToValidUtf8(message_template.signature)},
          {"Account", ToValidUtf8(message_template.account)},
          {"TextFile", ToValidUtf8(message_template.text_file)},
          {"FocusedItem", message_template.focused_item}};
}

int TemplatesCommand(CliContext& context) {
  if (!context.args.empty()) throw CliError{"usage: templates", 2};
  // This comes before TemplateNames and ReadTemplate, which are given no folder and so depend on
  // the locations set here.
  SetAppLocations(LocationsForHome(context.home));
  nlohmann::json templates = nlohmann::json::array();
  for (const std::string& name : TemplateNames()) {
    std::optional<MessageTemplate> message_template = ReadTemplate(name);
    // A listed name that yields no template is left out of both output forms, and the command
    // still returns 0.
    if (!message_template) continue;
    if (context.json)
      templates.push_back(TemplateJson(*message_template));
    else
      *context.out << message_template->name
                   << (message_template->subject.empty() ? "" : ": " + message_template->subject) << "\n";
  }
  // Printed once after the loop, so the output is one JSON document. Starting from array() makes a
  // home without templates give [] and not null.
  if (context.json) PrintJson(*context.out, {{"templates", templates}});
  return 0;
}

const CliCommandRegistration kTemplates("templates", "templates",
                                        "the message templates with the values a new message starts with",
                                        TemplatesCommand);

}  // namespace
}  // namespace tw::cli
