/*
 * Supplies the wording shared by both kinds of rule: words for the field and comparison numbers,
 * the condition built from them, mailbox names and quoting.
 */
#include "rules/rule_description.h"

#include "app/error_report.h"
#include "platform/file_system.h"
#include "rules/criteria_field.h"
#include "rules/matches_criteria.h"

namespace tw {
namespace {

std::string FieldWord(int criteria_field, const std::string& account_word) {
  switch (criteria_field) {
    case kFieldAuthor: return "AUTHOR";
    case kFieldSubject: return "SUBJECT";
    case kFieldRecipient: return "RECIPIENT";
    case kFieldSender: return "\"SENDER\" FIELD";
    case kFieldCC: return "CC FIELD";
    // Passed in by the caller, since incoming rules speak of receiving and outgoing rules of
    // sending.
    case kFieldAccount: return account_word;
    case kFieldBody: return "BODY";
    default: return "";
  }
}

std::string TypeWord(int criteria_type) {
  switch (criteria_type) {
    case kCriteriaIs: return "is";
    case kCriteriaIsNot: return "is not";
    case kCriteriaContains: return "contains";
    case kCriteriaDoesNotContain: return "does not contain";
    default: return "";
  }
}

}  // namespace

std::string DescribeRuleCondition(int criteria_field, int criteria_type, const std::string& criteria,
                                  const std::string& account_word) {
  // The spaces are fixed, so a missing word leaves two in a row: field 9, comparison 2 and "x"
  // give "If the  contains x then ".
  return "If the " + FieldWord(criteria_field, account_word) + " " + TypeWord(criteria_type) + " " + criteria +
         " then ";
}

std::string MailboxNameOf(const std::string& mailbox_path) {
  // Folders go first, so a dot in a folder name cannot cut the result: "Work.FLD/Boss" gives
  // "Boss".
  std::string name = FileNameOf(mailbox_path);
  size_t dot = name.find_last_of('.');
  // Only the last extension is dropped: "a.b.twm" gives "a.b".
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Error reports quote the same way, so both share one routine.
std::string SingleQuoted(const std::string& text) { return QuoteForReport(text); }

}  // namespace tw
