// The two read-only detail boxes under the address book window's contact
// list: the home address and the ways to reach the contact, one field per
// line, empty fields left out.
#pragma once

#include <string>

#include "addressbook/contact.h"

namespace tw {

inline constexpr const char* kNoHomeInfoText = "(No Home Info avaliable)";
inline constexpr const char* kNoContactInfoText = "(No Contacting Info avaliable)";

// HomeAddress, HomeStateOrProvince, HomeCountry joined with CR LF, or
// kNoHomeInfoText when all are empty.
std::string HomeInfoText(const cContact& contact);
// HomePhone, HomeFax, HomeMobile joined with CR LF, or kNoContactInfoText.
std::string ContactInfoText(const cContact& contact);

}  // namespace tw
