// The rules files (TW35_IncomingRules.ini, TW35_OutgoingRules.ini): one INI
// section per rule. On load every section is a rule, in file order, whatever
// its name; a missing key takes its default and a value that is not a number
// takes the number's default. On save the sections are named "Rule #1",
// "Rule #2", ... in list order, with the keys in a fixed order. Single-threaded.
#pragma once

#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace tw {

// One key of a rule section: either a text member or a number member of Rule.
template <typename Rule>
struct RuleKey {
  const char* name;
  std::string Rule::*text = nullptr;
  int Rule::*number = nullptr;
  int default_number = 0;
  // False: the key is left out of a section where the number is its default.
  bool written_when_default = true;
};

// "Rule #" and the 1-based position.
std::string RuleSectionName(size_t index);

// A text as it must stand in the file to read back unchanged: the INI reader
// trims blanks and takes off one pair of surrounding double quotes, so a text
// with blanks at either end or in quotes is written inside one more pair.
std::string RuleTextForFile(const std::string& text);

// Replaces the file with exactly these values (through a temporary file, so a
// failure leaves the old file); no values removes it. A failure is reported.
bool ReplaceRuleFile(const std::string& path, const std::vector<IniValue>& values);

// The number under `key`, or `default_number` when it is missing or not a
// decimal integer that fits.
int RuleNumber(const IniSectionValues& section, const char* key, int default_number);

template <typename Rule>
Rule ReadRuleSection(const IniSectionValues& section, const std::vector<RuleKey<Rule>>& keys) {
  Rule rule;
  for (const RuleKey<Rule>& key : keys) {
    if (key.text) rule.*key.text = section.Value(key.name, "");
    if (key.number) rule.*key.number = RuleNumber(section, key.name, key.default_number);
  }
  return rule;
}

// The file is read once, whatever the number of sections.
template <typename Rule>
std::vector<Rule> LoadRuleFile(const std::string& path, const std::vector<RuleKey<Rule>>& keys) {
  std::vector<Rule> rules;
  for (const IniSectionValues& section : IniFile(path).ReadAllSections())
    rules.push_back(ReadRuleSection(section, keys));
  return rules;
}

template <typename Rule>
bool SaveRuleFile(const std::string& path, const std::vector<Rule>& rules, const std::vector<RuleKey<Rule>>& keys) {
  std::vector<IniValue> values;
  for (size_t i = 0; i < rules.size(); ++i) {
    const std::string section = RuleSectionName(i);
    for (const RuleKey<Rule>& key : keys) {
      if (key.number && !key.written_when_default && rules[i].*key.number == key.default_number) continue;
      std::string value = key.text ? RuleTextForFile(rules[i].*key.text) : std::to_string(rules[i].*key.number);
      values.push_back({section, key.name, value});
    }
  }
  return ReplaceRuleFile(path, values);
}

}  // namespace tw
