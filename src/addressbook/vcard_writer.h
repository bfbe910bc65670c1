// Writing contacts as vCard 3.0 (RFC 2426), the version other address books
// read most widely: several common clients still do not import 4.0. The two
// fields 3.0 lacks are written as X-ANNIVERSARY and X-GENDER, which
// vcard_reader.h reads back. The mapping is the reader's, in reverse; the
// home address goes whole into ADR's street component so that an export read
// back gives the same contact. Lines end in CR LF and are folded at 75 octets
// without splitting a UTF-8 character.
#pragma once

#include <string>
#include <vector>

#include "addressbook/contact.h"

namespace tw {

std::string WriteVCard(const cContact& contact);
std::string WriteVCards(const std::vector<cContact>& contacts);

// Escapes a text value ("\\", ",", ";" and line breaks as "\n").
std::string EscapeVCardText(const std::string& text);
// Folds one unfolded line (without its line end) into lines of at most 75
// octets, each continuation starting with a blank, joined with CR LF.
std::string FoldVCardLine(const std::string& line);

}  // namespace tw
