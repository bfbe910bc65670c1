#include "addressbook/vcard_writer.h"

namespace tw {
namespace {

constexpr size_t kMaxLineOctets = 75;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Splits a full name into N's family and given parts: the last word is taken
// as the family name. Readers use FN for the name; N is only there because
// 3.0 requires it.
std::string StructuredName(const std::string& full_name) {
  size_t blank = full_name.rfind(' ');
  if (blank == std::string::npos) return ";" + EscapeVCardText(full_name) + ";;;";
  return EscapeVCardText(full_name.substr(blank + 1)) + ";" + EscapeVCardText(full_name.substr(0, blank)) + ";;;";
}

void AddLine(std::string& card, const std::string& name, const std::string& value) {
  if (value.empty()) return;
  card += FoldVCardLine(name + ":" + value) + "\r\n";
}

void AddText(std::string& card, const std::string& name, const std::string& text) {
  AddLine(card, name, EscapeVCardText(text));
}

// ADR with only street, region and country filled.
std::string Address(const std::string& street, const std::string& region, const std::string& country) {
  if (street.empty() && region.empty() && country.empty()) return "";
  return ";;" + EscapeVCardText(street) + ";;" + EscapeVCardText(region) + ";;" + EscapeVCardText(country);
}

std::string OneLine(const std::string& text) {
  std::string result;
  for (char c : text)
    if (c != '\r' && c != '\n') result += c;
  return result;
}

std::string GenderText(int gender) {
  if (gender == kGenderMale) return "Male";
  if (gender == kGenderFemale) return "Female";
  return "";
}

}  // namespace

std::string EscapeVCardText(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' || c == ',' || c == ';') {
      result += '\\';
      result += c;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      result += "\\n";
    } else {
      result += c;
    }
  }
  return result;
}

std::string FoldVCardLine(const std::string& line) {
  std::string result;
  size_t start = 0;
  size_t room = kMaxLineOctets;
  while (line.size() - start > room) {
    size_t cut = start + room;
    // Back to the start of the character, so that no line holds half of one.
    while (cut > start && IsUtf8Continuation(line[cut])) --cut;
    if (cut == start) cut = start + room;  // not UTF-8 at all: cut anyway
    result += line.substr(start, cut - start) + "\r\n ";
    start = cut;
    room = kMaxLineOctets - 1;  // the leading blank counts
  }
  result += line.substr(start);
  return result;
}

std::string WriteVCard(const cContact& contact) {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  AddText(card, "FN", contact.FullName);
  AddLine(card, "N", StructuredName(contact.FullName));
  AddText(card, "NICKNAME", contact.NickName);
  AddText(card, "EMAIL;TYPE=INTERNET,PREF", contact.Email);
  AddText(card, "EMAIL;TYPE=INTERNET", contact.SecondaryEmail);
  // A URI, not text: escaping its ";" or "," would change the link for other readers.
  AddLine(card, "URL", OneLine(contact.HomePage));
  AddLine(card, "ADR;TYPE=HOME", Address(contact.HomeAddress, contact.HomeStateOrProvince, contact.HomeCountry));
  AddText(card, "TEL;TYPE=HOME,VOICE", contact.HomePhone);
  AddText(card, "TEL;TYPE=HOME,FAX", contact.HomeFax);
  AddText(card, "TEL;TYPE=CELL", contact.HomeMobile);
  AddText(card, "ORG", contact.WorkCompany);
  AddLine(card, "ADR;TYPE=WORK", Address(contact.WorkAddress, contact.WorkStateOrProvince, ""));
  AddText(card, "TEL;TYPE=WORK,VOICE", contact.WorkPhone);
  AddText(card, "TEL;TYPE=WORK,FAX", contact.WorkFax);
  AddText(card, "TEL;TYPE=PAGER", contact.workPager);
  AddText(card, "BDAY", contact.BirthDate);
  AddText(card, "X-ANNIVERSARY", contact.Anniversary);
  AddLine(card, "X-GENDER", GenderText(contact.Gender));
  AddText(card, "X-ICQ", contact.ICQNumber);
  AddText(card, "NOTE", contact.Notes);
  card += "END:VCARD\r\n";
  return card;
}

std::string WriteVCards(const std::vector<cContact>& contacts) {
  std::string text;
  for (const cContact& contact : contacts) text += WriteVCard(contact);
  return text;
}

}  // namespace tw
