/*
 * Turns the fields of a composition window into a message record, with the sender values read from
 * the account settings. BuildComposedMessage looks the account up by the name it is given and has
 * no fall-back of its own; SelectAccountByName makes that choice beforehand. SenderEntry shapes
 * only From, while To, CC and BCC are stored as typed.
 */
#include "compose/composed_message.h"

#include "mime/text_helpers.h"
#include "transport/account_store.h"

namespace tw {

// Unquoted, "Doe, John" would be read as two addresses, by the writer and by
// every recipient.
std::string SenderEntry(const std::string& name, const std::string& email) {
  if (name.empty()) return email;
  if (name.find_first_of("()<>[]:;@\\,\"") == std::string::npos) return name + " <" + email + ">";
  std::string quoted = "\"";
  for (char c : name) {
    // A bare quote would end the quoted name early, so it gets a backslash, as does a backslash
    // itself: Al "Bo" becomes "Al \"Bo\"".
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" <" + email + ">";
}

std::string SelectAccountByName(const std::string& name) {
  std::vector<std::string> accounts = ListAccounts();
  // The requested name is tried against every account before the default is, so the order of the
  // accounts cannot make the default win.
  for (const std::string& wanted : {name, GetDefaultAccount()}) {
    for (const std::string& account : accounts)
      if (!wanted.empty() && LowerCase(account) == LowerCase(wanted)) return account;
  }
  return accounts.empty() ? "" : accounts.front();
}

cTW3Message BuildComposedMessage(const ComposedFields& fields) {
  cTW3Message message;
  tw3m_Init(message);
  message.IsRead = true;
  message.IsHTML = false;
  message.HasAttachments = !fields.attachments.empty();
  message.Subject = fields.subject;
  message.SendTo = fields.to;
  message.CC = fields.cc;
  message.BCC = fields.bcc;
  message.Account = fields.account;

  AccountRecord account = ReadAccount(fields.account);
  message.FromName = account.Name;
  message.FromAddress = account.Email;
  message.ReplyTo = account.ReplyAddress;
  message.From = SenderEntry(account.Name, account.Email);

  message.Body = fields.body;
  message.Headers.push_back(kMailerVersionHeader);
  if (!account.Organization.empty()) message.Headers.push_back("Organization: " + account.Organization);
  message.Attachments = fields.attachments;
  return message;
}

}  // namespace tw
