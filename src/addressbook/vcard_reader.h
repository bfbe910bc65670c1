// Reading vCard files (RFC 6350 version 4.0, RFC 2426 version 3.0, and the
// common parts of 2.1) into contact records, for moving an address book from
// another client. Lines may be folded (a line break followed by a blank or
// tab continues the line) and may end in CR LF or LF; values are UTF-8 and
// kept as bytes; "\," "\;" "\\" and "\n" are unescaped; a 2.1 value marked
// QUOTED-PRINTABLE is decoded (its character set is not converted). Group
// prefixes ("item1.EMAIL") are ignored. PHOTO, LOGO, SOUND, KEY and every
// property not listed below are skipped.
//
// Mapping of properties to the contact's fields (the writer uses the same):
//   FN             full name (else N as "Prefix Given Additional Family
//                  Suffix", else NICKNAME, ORG or the first EMAIL); repaired
//                  with RepairedContactName
//   NICKNAME       NickName (its first value)
//   EMAIL          Email and SecondaryEmail: the first two, a preferred one
//                  (PREF=1 or TYPE=pref) first
//   URL            HomePage (the first)
//   ADR (home, or no type; work)
//                  home: HomeAddress = post office box, extended address,
//                  street, locality and postal code joined with ", ";
//                  HomeStateOrProvince = region; HomeCountry = country.
//                  work: WorkAddress likewise; WorkStateOrProvince = region and
//                  country joined with ", " (the record has no work country)
//   TEL            by TYPE: cell HomeMobile; fax with work WorkFax; fax
//                  HomeFax; pager workPager; work WorkPhone; anything else
//                  (home, voice, none) HomePhone. The first of each wins;
//                  a "tel:" scheme is taken off
//   ORG            WorkCompany (its components joined with ", ")
//   BDAY           BirthDate, as written
//   ANNIVERSARY    Anniversary, as written (X-ANNIVERSARY in 3.0)
//   GENDER         Gender: "M" male, "F" female, else unspecified (X-GENDER
//                  "Male"/"Female" in 3.0)
//   NOTE           Notes, line breaks as CR LF
//   IMPP icq:, X-ICQ
//                  ICQNumber
// ShowOnContactPane, UseAccount and UseSignature keep their defaults.
#pragma once

#include <string>
#include <vector>

#include "addressbook/contact.h"

namespace tw {

struct VCardReadResult {
  std::vector<cContact> contacts;  // in file order
  // Cards left out because nothing in them could name a contact.
  int skipped_cards = 0;
};

VCardReadResult ReadVCards(const std::string& text);

}  // namespace tw
