// Prints a contact field by field when a comparison fails, instead of bytes.
#pragma once

#include <ostream>

#include "addressbook/contact.h"

namespace tw {

inline void PrintTo(const cContact& contact, std::ostream* out) {
  std::vector<IniValue> values = ContactValues(contact);
  *out << "[" << contact.FullName << "]";
  for (const IniValue& value : values)
    if (!value.value.empty()) *out << " " << value.key << "=" << value.value << ";";
}

}  // namespace tw
