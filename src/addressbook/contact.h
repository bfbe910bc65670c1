// The contact record and its stored form. A contact group is an INI file with
// one section per contact, named by the contact's full name, holding the 24
// keys below. Other programs' keys and sections in the same file are left in
// place by every write (the INI service rewrites only what it is given).
#pragma once

#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace tw {

struct cContact {
  std::string FullName;  // the section name
  std::string NickName;
  std::string Email;
  std::string SecondaryEmail;
  std::string HomePage;
  bool ShowOnContactPane = true;
  std::string HomeAddress;
  std::string HomeStateOrProvince;
  std::string HomeCountry;
  std::string HomePhone;
  std::string HomeFax;
  std::string HomeMobile;
  std::string WorkCompany;
  std::string WorkAddress;
  std::string WorkStateOrProvince;  // state and country of the place of work
  std::string WorkPhone;
  std::string WorkFax;
  std::string workPager;
  std::string BirthDate;    // free text
  std::string Anniversary;  // free text
  std::string ICQNumber;    // free text
  int Gender = 0;           // 0 unspecified, 1 male, 2 female
  std::string UseAccount;
  std::string UseSignature;
  std::string Notes;  // lines separated by CR LF, normally ending with one

  bool operator==(const cContact&) const = default;
};

inline constexpr int kGenderUnspecified = 0;
inline constexpr int kGenderMale = 1;
inline constexpr int kGenderFemale = 2;

// The 24 keys in the order WriteContact writes them.
const std::vector<std::string>& ContactKeys();

// Every text empty, ShowOnContactPane true, Gender 0.
void InitContact(cContact& contact);

// Notes on one line: every line break (CR LF, and a lone CR or LF, which a
// text box on this platform gives) becomes "#13#10"; decoding turns every
// "#13#10" back into CR LF.
std::string EncodeNotes(const std::string& notes);
std::string DecodeNotes(const std::string& stored);

// Reads the section `full_name` of `file` into `contact` (initialised first):
// "Email" and "HomePage" always, the rest only when `brief` is false. A
// missing file or section reads as the defaults.
void ReadContact(const IniFile& file, const std::string& full_name, bool brief, cContact& contact);

// The same from a section already read (ReadAllSections), for reading a
// whole group at once.
void ContactFromSection(const IniSectionValues& section, bool brief, cContact& contact);

// The 24 values of the contact's section in key order, Notes encoded.
std::vector<IniValue> ContactValues(const cContact& contact);
// Writes the 24 keys into the section named by the full name, in one
// replacement of the file. False when the file could not be written.
bool WriteContact(IniFile& file, const cContact& contact);

}  // namespace tw
