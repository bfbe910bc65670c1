// The message record the composition window stores: built from what the user
// wrote and from the sending account's settings (From from the account's name
// and address, its reply address, the X-Mailer-Version line and the
// account's Organization), and stored in Unsent by "Send Later" (or in
// Unfinished to finish later). The window and the command-line tool's
// `compose` both build messages here, so a message looks the same whichever
// wrote it. Reads the accounts file at each call; user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "app/program_version.h"
#include "store/data_main.h"
#include "store/tw3_message.h"

namespace tw {

inline constexpr const char* kMailerVersionHeader = "X-Mailer-Version: v" TIDEWING_VERSION;
inline constexpr const char* kComposeOwnerTag = "MsgCompWindow";

// What the composition window holds: the four header fields as typed, the
// account's section name, the body lines and the attachment paths.
struct ComposedFields {
  std::string to;
  std::string cc;
  std::string bcc;
  std::string subject;
  std::string account;
  std::vector<std::string> body;
  std::vector<std::string> attachments;
};

// The account row to select for `name`: the section of that name (letter case
// ignored), else the default account's, else the first account; "" when
// there are no accounts. The result is spelled as the accounts file spells it.
std::string SelectAccountByName(const std::string& name);

// The sender as an address-list entry: "name <email>", the name in double
// quotes when it holds a character with a meaning in an address list.
std::string SenderEntry(const std::string& name, const std::string& email);

// A fresh record dated now, read, with the fields, the account's sender
// values and the extra header lines.
cTW3Message BuildComposedMessage(const ComposedFields& fields);

}  // namespace tw
