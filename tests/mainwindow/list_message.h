// A message record for the message list's tests: a known sender and
// recipients, with the subject, date and flags a test cares about.
#pragma once

#include <string>

#include "store/tw3_message.h"

namespace tw::testing {

inline cTW3Message ListMessage(const std::string& subject, double date, bool read = true, bool html = false) {
  cTW3Message message;
  tw3m_Init(message);
  message.Subject = subject;
  message.From = "Ann Smith <ann@example.org>";
  DeriveFromParts(message);
  message.SendTo = "bob@example.org, carol@example.org";
  message.DateTime = date;
  message.IsRead = read;
  message.IsHTML = html;
  return message;
}

}  // namespace tw::testing
