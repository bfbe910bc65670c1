/*
 * Translates a cContact to and from an INI section named after its full name. Three tables pairing
 * a key with a member drive the reading, the writing and the key list, while the flag, the gender
 * and the notes are handled between and after them. ContactKeys and ContactValues go through the
 * tables in the same order, so a change to one needs the same change in the other. Notes are
 * encoded on the way out and decoded on the way in, because a stored value holds one line.
 */
#include "addressbook/contact.h"

namespace tw {
namespace {

constexpr const char* kLineBreakCode = "#13#10";

// Copies the text between matches and goes on behind each match, so inserted text is not searched
// again. `from` must not be empty: it would be found at the same place for ever.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  std::string result;
  size_t start = 0;
  while (true) {
    size_t found = text.find(from, start);
    if (found == std::string::npos) break;
    result.append(text, start, found - start);
    result += to;
    start = found + from.size();
  }
  result.append(text, start, std::string::npos);
  return result;
}

// The text fields with their keys, in the stored order; the Boolean, the
// integer and Notes are handled where they stand.
struct TextField {
  const char* key;
  // A pointer to a member, applied as contact.*field.field, so that one loop can read or write any
  // of the text fields.
  std::string cContact::*field;
};

constexpr TextField kFieldsBeforeFlag[] = {
    {"NickName", &cContact::NickName},
    {"Email", &cContact::Email},
    {"SecondaryEmail", &cContact::SecondaryEmail},
    {"HomePage", &cContact::HomePage},
};
constexpr TextField kFieldsBeforeGender[] = {
    {"HomeAddress", &cContact::HomeAddress},
    {"HomeStateOrProvince", &cContact::HomeStateOrProvince},
    {"HomeCountry", &cContact::HomeCountry},
    {"HomePhone", &cContact::HomePhone},
    {"HomeFax", &cContact::HomeFax},
    {"HomeMobile", &cContact::HomeMobile},
    {"WorkCompany", &cContact::WorkCompany},
    {"WorkAddress", &cContact::WorkAddress},
    {"WorkStateOrProvince", &cContact::WorkStateOrProvince},
    {"WorkPhone", &cContact::WorkPhone},
    {"WorkFax", &cContact::WorkFax},
    {"workPager", &cContact::workPager},
    {"BirthDate", &cContact::BirthDate},
    {"Anniversary", &cContact::Anniversary},
    {"ICQNumber", &cContact::ICQNumber},
};
constexpr TextField kFieldsAfterGender[] = {
    {"UseAccount", &cContact::UseAccount},
    {"UseSignature", &cContact::UseSignature},
};

constexpr const char* kShowOnContactPaneKey = "ShowOnContactPane";
constexpr const char* kGenderKey = "Gender";
constexpr const char* kNotesKey = "Notes";

}  // namespace

// The list is built on the first call and kept, so the returned reference stays valid for later
// use.
const std::vector<std::string>& ContactKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> list;
    for (const TextField& field : kFieldsBeforeFlag) list.push_back(field.key);
    list.push_back(kShowOnContactPaneKey);
    for (const TextField& field : kFieldsBeforeGender) list.push_back(field.key);
    list.push_back(kGenderKey);
    for (const TextField& field : kFieldsAfterGender) list.push_back(field.key);
    list.push_back(kNotesKey);
    return list;
  }();
  return keys;
}

void InitContact(cContact& contact) { contact = cContact{}; }

std::string EncodeNotes(const std::string& notes) {
  // A lone CR or LF would otherwise reach the INI service, which keeps a
  // value on one line by turning it into a blank: the break would be lost.
  std::string result;
  for (size_t i = 0; i < notes.size(); ++i) {
    char c = notes[i];
    if (c == '\r' || c == '\n') {
      result += kLineBreakCode;
      // A CR followed by LF counts as one break: "a\r\nb" becomes "a#13#10b", while "\n\r" gives
      // two codes.
      if (c == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n') ++i;
    } else {
      result += c;
    }
  }
  return result;
}

// Each code comes back as CR LF, so a note saved with lone line feeds is read with CR LF in their
// place.
std::string DecodeNotes(const std::string& stored) { return ReplaceAll(stored, kLineBreakCode, "\r\n"); }

// Starts from a fresh contact, so nothing of the caller's earlier contact survives. A brief read
// stops after the name, the email and the home page, and leaves the other fields at their
// defaults.
void ContactFromSection(const IniSectionValues& section, bool brief, cContact& contact) {
  InitContact(contact);
  contact.FullName = section.name;
  contact.Email = section.Value("Email", "");
  contact.HomePage = section.Value("HomePage", "");
  if (brief) return;
  for (const TextField& field : kFieldsBeforeFlag) contact.*field.field = section.Value(field.key, "");
  int flag = 1;
  // A missing key counts as "1" and any nonzero number as shown. Text that is no number leaves the
  // default from InitContact standing.
  if (ParseDecimalInteger(section.Value(kShowOnContactPaneKey, "1"), flag)) contact.ShowOnContactPane = flag != 0;
  for (const TextField& field : kFieldsBeforeGender) contact.*field.field = section.Value(field.key, "");
  int gender = 0;
  if (ParseDecimalInteger(section.Value(kGenderKey, "0"), gender)) contact.Gender = gender;
  for (const TextField& field : kFieldsAfterGender) contact.*field.field = section.Value(field.key, "");
  contact.Notes = DecodeNotes(section.Value(kNotesKey, ""));
}

// Goes through the sections and takes the first whose name matches. When none does, the result is
// an empty contact bearing the name asked for, and the caller gets no sign that it was missing.
void ReadContact(const IniFile& file, const std::string& full_name, bool brief, cContact& contact) {
  for (const IniSectionValues& section : file.ReadAllSections()) {
    if (!IniFile::NamesEqual(section.name, full_name)) continue;
    ContactFromSection(section, brief, contact);
    // The match ignores case, so the section may spell the name differently; the caller's spelling
    // wins.
    contact.FullName = full_name;
    return;
  }
  InitContact(contact);
  contact.FullName = full_name;
}

// Lists every key, empty fields included, so that a cleared field is passed on as an empty value
// rather than left out. Each value carries FullName as its section.
std::vector<IniValue> ContactValues(const cContact& contact) {
  std::vector<IniValue> values;
  auto add = [&](const std::string& key, const std::string& value) {
    values.push_back({contact.FullName, key, value});
  };
  for (const TextField& field : kFieldsBeforeFlag) add(field.key, contact.*field.field);
  add(kShowOnContactPaneKey, contact.ShowOnContactPane ? "1" : "0");
  for (const TextField& field : kFieldsBeforeGender) add(field.key, contact.*field.field);
  add(kGenderKey, std::to_string(contact.Gender));
  for (const TextField& field : kFieldsAfterGender) add(field.key, contact.*field.field);
  add(kNotesKey, EncodeNotes(contact.Notes));
  return values;
}

// Writes under the current FullName only; a section stored under an earlier name is not touched
// here.
bool WriteContact(IniFile& file, const cContact& contact) { return file.WriteValues(ContactValues(contact)); }

}  // namespace tw
