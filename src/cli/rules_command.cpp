// tidewing-cli rules: the incoming and outgoing rules of a home folder, one
// described line each, and which incoming rule decides a given message (the
// question a user asks when a filter misbehaves).
#include <ostream>

#include "app/locations.h"
#include "cli/cli_command.h"
#include "mime/pim_msg.h"
#include "mime/raw_mail.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "rules/incoming_rule_description.h"
#include "rules/incoming_rule_matching.h"
#include "rules/incoming_rules.h"
#include "rules/outgoing_rule_description.h"
#include "rules/outgoing_rules.h"
#include "rules/received_message_conversion.h"

namespace tw::cli {
namespace {

constexpr const char* kMatchUsage = "usage: rules match FILE --account NAME";

std::string IncomingActionName(int action) {
  // The array position is the numeric ActionType that PrintMatch passes in, so 0 reads "Delete
  // message off server" and 5 "Forward to address". A name inserted in the middle would mislabel
  // every action after it.
  static const char* const kNames[] = {"Delete message off server", "Download it to",
                                       "Download but do not delete from server", "Do not download from server",
                                       "Play a sound", "Forward to address"};
  // The range is tested before the array is read, so -1 or 6 yields "unknown" instead of reading
  // outside the table. The bound 5 is the last index and must change together with the names.
  return action >= 0 && action <= 5 ? kNames[action] : "unknown";
}

template <typename Rule>
nlohmann::json RuleListJson(const std::vector<Rule>& rules, std::string (*describe)(const Rule&)) {
  // Starting from an explicit array makes an empty rule list come out as [] and not as null.
  nlohmann::json list = nlohmann::json::array();
  // Rules are numbered from 1, so index 0 is rule 1. PrintRuleLines and PrintMatch count the same
  // way, which lets a user look up in the list the rule that match names.
  for (size_t i = 0; i < rules.size(); ++i)
    list.push_back({{"number", i + 1}, {"description", ToValidUtf8(describe(rules[i]))}});
  return list;
}

template <typename Rule>
void PrintRuleLines(std::ostream& out, const char* kind, const std::vector<Rule>& rules,
                    std::string (*describe)(const Rule&)) {
  for (size_t i = 0; i < rules.size(); ++i) out << kind << " #" << i + 1 << ": " << describe(rules[i]) << "\n";
}

int ListRules(CliContext& context) {
  // RulesCommand has already taken the "match" form, so any word still here is a usage error and
  // ends with exit code 2.
  if (!context.args.empty()) throw CliError{"usage: rules [match FILE --account NAME]", 2};
  LoadIncomingRules();
  LoadOutgoingRules();
  if (context.json) {
    PrintJson(*context.out, {{"incoming", RuleListJson(IncomingRules(), DescribeIncomingRule)},
                             {"outgoing", RuleListJson(OutgoingRules(), DescribeOutgoingRule)}});
  } else {
    PrintRuleLines(*context.out, "incoming", IncomingRules(), DescribeIncomingRule);
    PrintRuleLines(*context.out, "outgoing", OutgoingRules(), DescribeOutgoingRule);
  }
  return 0;
}

// The message file as the get-mail task holds a retrieved message: parsed,
// then converted for the account that fetched it.
cTW3Message ReadMessageFile(const std::string& path, const std::string& account) {
  std::string contents;
  if (!ReadWholeFile(path, contents)) throw CliError{"cannot read " + path + ": " + LastSystemError(), 1};
  TPimMsg parsed;
  // The size is the byte count of the file as read, line endings included, so it is taken from the
  // unsplit contents.
  parsed.Size = static_cast<int64_t>(contents.size());
  try {
    // Splitting shares the try block with parsing, so an exception from either becomes one error
    // that names the file.
    parsed.RawMail = SplitWithinLineBudget(contents);
    parsed.ParseRawMail();
  } catch (const std::exception& error) {
    throw CliError{path + " could not be parsed: " + error.what(), 1};
  }
  return ConvertToStoredMessage(parsed, account);
}

void PrintMatch(CliContext& context, const IncomingMatch& match) {
  const cIncomingRule& result = match.result;
  // A negative rule_index means that no rule matched, and deciding_rule is then not described. The
  // action and destination come from match.result in both cases.
  std::string description = match.rule_index < 0 ? "" : DescribeIncomingRule(match.deciding_rule);
  if (context.json) {
    // The default-constructed value is JSON null, so the "rule" key is present even when nothing
    // matched; index 0 is given as 1.
    nlohmann::json rule = match.rule_index < 0 ? nlohmann::json() : nlohmann::json(match.rule_index + 1);
    PrintJson(*context.out, {{"rule", rule},
                             {"description", ToValidUtf8(description)},
                             {"action", result.ActionType},
                             {"action_name", IncomingActionName(result.ActionType)},
                             {"destination", ToValidUtf8(result.DownloadDestination)},
                             {"sound_file", ToValidUtf8(result.SoundFile)},
                             {"forward_address", ToValidUtf8(result.ForwardAddress)}});
    return;
  }
  std::ostream& out = *context.out;
  if (match.rule_index < 0)
    out << "rule: none (no rule matches; the Inbox is the default)\n";
  else
    out << "rule: incoming #" << match.rule_index + 1 << ": " << description << "\n";
  out << "action: " << result.ActionType << " (" << IncomingActionName(result.ActionType) << ")\n";
  out << "destination: " << result.DownloadDestination << "\n";
  // The text form shows the sound file and the forward address only for the action that uses them,
  // while the JSON form carries both keys every time.
  if (result.ActionType == kIncomingPlaySound) out << "sound file: " << result.SoundFile << "\n";
  if (result.ActionType == kIncomingForward) out << "forward address: " << result.ForwardAddress << "\n";
}

int MatchMessage(CliContext& context) {
  // The copy leaves out the word "match". RulesCommand has checked that it is there, so begin() +
  // 1 is within the list.
  std::vector<std::string> args(context.args.begin() + 1, context.args.end());
  std::string account;
  // Once the option and its value are taken out, exactly one argument must remain, the message
  // file; none or two both give the usage text.
  if (!TakeOption(args, "--account", account) || args.size() != 1) throw CliError{kMatchUsage, 2};
  if (AppLocations().mail_folder.empty())
    throw CliError{"no mail folder is set in " + AppLocations().options_file + " ([Locations] Mail)", 1};
  cTW3Message message = ReadMessageFile(args.front(), account);
  LoadIncomingRules();
  // The rule's own warnings go to standard error through the console prompt.
  PrintMatch(context, MatchIncomingRulesWithIndex(message));
  return 0;
}

int RulesCommand(CliContext& context) {
  // The locations are set before either branch, because MatchMessage reads the mail folder from
  // them.
  SetAppLocations(LocationsForHome(context.home));
  if (!context.args.empty() && context.args.front() == "match") return MatchMessage(context);
  return ListRules(context);
}

CliCommandRegistration registration(
    "rules", "rules [match FILE --account NAME]",
    "list the incoming and outgoing rules, one described line each; with match, tell which incoming rule "
    "decides the message in FILE when received on account NAME, its action and its full destination",
    RulesCommand);

}  // namespace
}  // namespace tw::cli
