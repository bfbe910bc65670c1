// The values the message properties window shows for one stored message:
// its addressing data, its date and account, and its raw header lines.
#pragma once

#include <string>
#include <vector>

#include "store/data_main.h"

namespace tw {

struct MessageProperties {
  std::string from;
  std::string to;
  std::string subject;
  std::string date_time;  // the locale's short date and long time
  std::string account;
  std::vector<std::string> headers;  // empty for a message composed here
};

MessageProperties PropertiesOf(const cTW3Message& message);

// The properties of the message at `key`; false after a report when it
// cannot be read.
bool ReadMessageProperties(TDataMain& data, TQDB& mailbox, const std::string& key, MessageProperties& properties);

}  // namespace tw
