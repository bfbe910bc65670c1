// The pieces that the readable one-line descriptions of incoming and outgoing
// rules share: the condition ("If the SUBJECT contains invoice then "), the
// name of a mailbox file and single quoting. Pure functions.
#pragma once

#include <string>

namespace tw {

// "If the ", the field's word, " ", the comparison's word, " ", the criteria
// unchanged, " then ". A number out of range contributes no word.
// `account_word` names field 5, the only field whose wording differs.
std::string DescribeRuleCondition(int criteria_field, int criteria_type, const std::string& criteria,
                                  const std::string& account_word);

// In front of the description of a rule that was disabled when its mailbox
// was deleted, so the rules window shows why it no longer acts.
inline constexpr const char* kDisabledRulePrefix = "(Disabled: its mailbox was deleted) ";

// A mailbox file's display name: its file name without folders, cut at the
// last "." ("Work.FLD/Invoices.twm" gives "Invoices").
std::string MailboxNameOf(const std::string& mailbox_path);

// The text in single quotes, any single quote inside doubled.
std::string SingleQuoted(const std::string& text);

}  // namespace tw
