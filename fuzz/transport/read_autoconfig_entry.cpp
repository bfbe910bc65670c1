/*
 * Checks two rules on each result: a refusal carries an error text, and it offers no POP3 or SMTP
 * server. A breach throws std::logic_error, which is not caught here.
 */
#include "read_autoconfig_entry.h"

#include <stdexcept>
#include <string_view>

#include "transport/autoconfig_file.h"

namespace tw {

bool FuzzReadAutoconfig(const uint8_t* data, size_t size) {
  AutoconfigSettings settings =
      ReadAutoconfig(std::string_view(reinterpret_cast<const char*>(data), size), "first.last@example.test");
  if (!settings.read && settings.error.empty()) throw std::logic_error("a refusal without a reason");
  if (!settings.read && (settings.pop3 || settings.smtp)) throw std::logic_error("a server from a refused file");
  return settings.read;
}

}  // namespace tw
