/*
 * Turns vCard text into contact records in one pass over its logical lines. ReadVCards follows the
 * BEGIN and END nesting; for lines directly inside a card, ParseProperty splits the line and
 * Collect stores the result in a CardFields. Only at the outermost END does MakeContact fill a
 * cContact, because the name fallback and the order of e-mails depend on the whole card. Values
 * stay escaped until they have been split into components, so an escaped ";" is not mistaken for a
 * separator.
 */
#include "addressbook/vcard_reader.h"

#include <algorithm>
#include <set>

#include "addressbook/contact_names.h"
#include "mime/quoted_printable.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

struct Property {
  std::string name;             // upper case, group prefix taken off
  std::set<std::string> types;  // lower case, from TYPE= and bare parameters
  // The standard's PREF runs from 1 to 100, so 101 sorts behind any stated preference in that
  // range.
  int pref = 101;               // lower is preferred; 101 when not said
  bool quoted_printable = false;
  // Quoted-printable is already decoded here; only the backslash escapes remain.
  std::string value;  // raw, still escaped
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && LowerCase(text.substr(0, prefix.size())) == LowerCase(prefix);
}

// Splits at `separator` outside double quotes.
std::vector<std::string> SplitOutsideQuotes(const std::string& text, char separator) {
  // Starting with one part means even empty text gives one empty part, so callers may use front().
  // The quotes themselves stay in the parts.
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// A quoted parameter may hold a colon: in ADR;LABEL="a:b":;;x the value starts after the second
// one.
size_t ColonOutsideQuotes(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string::npos;
}

void AddParameter(Property& property, const std::string& parameter) {
  size_t equals = parameter.find('=');
  // Without "=" the position is npos and substr takes the whole parameter, so name then holds the
  // bare word.
  std::string name = UpperCase(Trim(parameter.substr(0, equals)));
  if (equals == std::string::npos) {
    // 2.1 writes bare types ("TEL;HOME;FAX") and bare encodings.
    if (name == "QUOTED-PRINTABLE") property.quoted_printable = true;
    else if (name == "PREF") property.pref = 1;
    else property.types.insert(LowerCase(name));
    return;
  }
  std::string value = Trim(parameter.substr(equals + 1));
  if (name == "TYPE") {
    // 4.0 writers quote the whole list: TYPE="voice,cell".
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    // With the quotes gone the commas split again: "voice,cell" gives two types, where the quoted
    // text would have stayed one.
    for (std::string type : SplitOutsideQuotes(value, ',')) {
      type = LowerCase(Trim(type));
      if (type == "pref") property.pref = 1;
      else if (!type.empty()) property.types.insert(type);
    }
  } else if (name == "PREF") {
    // atoi gives 0 for text that is not a number, which leaves the preference as it was.
    int pref = std::atoi(value.c_str());
    if (pref > 0) property.pref = pref;
  } else if (name == "ENCODING" && UpperCase(value) == "QUOTED-PRINTABLE") {
    property.quoted_printable = true;
  }
}

// Splits one logical line into name, parameters and value: item1.TEL;CELL:12 becomes TEL with type
// cell and value 12. Returns false for a line without a colon outside quotes or with an empty
// name.
bool ParseProperty(const std::string& line, Property& property) {
  size_t colon = ColonOutsideQuotes(line);
  if (colon == std::string::npos) return false;
  std::vector<std::string> head = SplitOutsideQuotes(line.substr(0, colon), ';');
  std::string name = Trim(head.front());
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(dot + 1);  // "item1.EMAIL"
  property.name = UpperCase(name);
  // Parameters come before the value because they decide whether it has to be decoded.
  for (size_t i = 1; i < head.size(); ++i) AddParameter(property, head[i]);
  property.value = line.substr(colon + 1);
  if (property.quoted_printable) property.value = DecodeQuotedPrintable(property.value, false);
  return !property.name.empty();
}

// Looks only before the colon, so a value that merely mentions the encoding does not count.
bool IsQuotedPrintableLine(const std::string& line) {
  size_t colon = ColonOutsideQuotes(line);
  return colon != std::string::npos && UpperCase(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// Physical lines joined into logical ones: a line starting with a blank or
// tab continues the one before (the blank dropped); a quoted-printable value
// ending in "=" continues on the next line.
std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> lines;
  bool soft_break = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Tested before the folding rule: after a soft break a leading blank belongs to the value and
    // must be kept.
    if (soft_break && !lines.empty()) {
      lines.back().pop_back();  // the "="
      lines.back() += line;
    } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      lines.back() += line.substr(1);
    } else {
      lines.push_back(line);
    }
    const std::string& current = lines.empty() ? line : lines.back();
    // Tests the joined line, not the last physical one, since the encoding is named only at its
    // start. This lets a value run over three or more lines.
    soft_break = !current.empty() && current.back() == '=' && IsQuotedPrintableLine(current);
  }
  return lines;
}

// Undoes backslash escapes in one pass. An unknown escape such as \x keeps its backslash, and so
// does a single backslash at the very end.
std::string Unescaped(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      result += text[i];
      continue;
    }
    char next = text[++i];
    if (next == 'n' || next == 'N') result += "\r\n";
    else if (next == ',' || next == ';' || next == '\\') result += next;
    else result += std::string("\\") + next;
  }
  return result;
}

// The components of a structured value (N, ADR, ORG, GENDER), unescaped.
std::vector<std::string> Components(const std::string& value) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < value.size(); ++i) {
    // The escape pair is copied whole so that its second character cannot split: a\;b;c gives
    // "a;b" and "c" once unescaped.
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back() += value.substr(i, 2);
      ++i;
    } else if (value[i] == ';') {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  for (std::string& part : parts) part = Unescaped(part);
  return parts;
}

// Writers may leave off trailing components, so an index past the end reads as empty.
std::string Component(const std::vector<std::string>& parts, size_t index) {
  return index < parts.size() ? parts[index] : "";
}

// A one-line field: line breaks inside a value become ", ".
std::string OneLineField(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // CR LF counts as one break and gives one ", ", not two.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      result += ", ";
    } else {
      result += text[i];
    }
  }
  return Trim(result);
}

// Empty parts bring no separator with them: "", "1 Road", "", "Town" joined with ", " gives "1
// Road, Town".
std::string JoinNonEmpty(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& raw : parts) {
    std::string part = OneLineField(raw);
    if (part.empty()) continue;
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

// The first value that is not empty wins; an empty one leaves the field open for a later property.
void SetOnce(std::string& field, const std::string& value) {
  if (field.empty()) field = OneLineField(value);
}

// What one card has given so far. An empty field, or kGenderUnspecified, also means "not seen
// yet", which Collect relies on to keep the first value.
struct CardFields {
  std::string fn, nickname, url, org, bday, anniversary, note, icq;
  std::vector<std::string> n;
  std::vector<Property> emails;
  std::vector<Property> adrs;
  std::vector<Property> tels;
  int gender = kGenderUnspecified;
};

int GenderOf(const std::string& value) {
  // Version 4.0 allows free text after the sex, as in "M;text", so only the first component is
  // compared.
  std::string first = UpperCase(Trim(Component(Components(value), 0)));
  if (first == "M" || first == "MALE") return kGenderMale;
  if (first == "F" || first == "FEMALE") return kGenderFemale;
  return kGenderUnspecified;
}

// Files one property under its card field. A repeated N, ORG, GENDER or NOTE fails its own
// condition, falls through the remaining tests and is dropped. EMAIL, ADR and TEL are kept whole
// because their types or preference are needed later.
void Collect(CardFields& card, const Property& property) {
  const std::string& name = property.name;
  if (name == "FN") SetOnce(card.fn, Unescaped(property.value));
  else if (name == "N" && card.n.empty()) card.n = Components(property.value);
  else if (name == "NICKNAME") SetOnce(card.nickname, Unescaped(SplitOutsideQuotes(property.value, ',').front()));
  else if (name == "EMAIL") card.emails.push_back(property);
  else if (name == "URL") SetOnce(card.url, Unescaped(property.value));
  else if (name == "ADR") card.adrs.push_back(property);
  else if (name == "TEL") card.tels.push_back(property);
  else if (name == "ORG" && card.org.empty()) card.org = JoinNonEmpty(Components(property.value), ", ");
  else if (name == "BDAY") SetOnce(card.bday, Unescaped(property.value));
  else if (name == "ANNIVERSARY" || name == "X-ANNIVERSARY") SetOnce(card.anniversary, Unescaped(property.value));
  else if ((name == "GENDER" || name == "X-GENDER") && card.gender == kGenderUnspecified)
    card.gender = GenderOf(property.value);
  else if (name == "NOTE" && card.note.empty()) card.note = Unescaped(property.value);
  else if (name == "X-ICQ") SetOnce(card.icq, Unescaped(property.value));
  else if (name == "IMPP" && StartsWithNoCase(property.value, "icq:")) SetOnce(card.icq, property.value.substr(4));
}

void MapAddresses(const std::vector<Property>& adrs, cContact& contact) {
  bool home_done = false, work_done = false;
  for (const Property& adr : adrs) {
    std::vector<std::string> parts = Components(adr.value);
    // post office box; extended; street; locality; region; postal code; country
    std::string address = JoinNonEmpty({Component(parts, 0), Component(parts, 1), Component(parts, 2),
                                        Component(parts, 3), Component(parts, 5)},
                                       ", ");
    // An address typed both home and work goes to the work fields.
    if (adr.types.count("work")) {
      if (work_done) continue;
      work_done = true;
      contact.WorkAddress = address;
      contact.WorkStateOrProvince = JoinNonEmpty({Component(parts, 4), Component(parts, 6)}, ", ");
    } else {
      if (home_done) continue;
      home_done = true;
      contact.HomeAddress = address;
      contact.HomeStateOrProvince = OneLineField(Component(parts, 4));
      contact.HomeCountry = OneLineField(Component(parts, 6));
    }
  }
}

// The order of the tests settles mixed types: work with cell gives HomeMobile, work with fax gives
// WorkFax, and plain work is tried only after the special devices. The result is a reference, so
// SetOnce in MapPhones writes straight into the contact.
std::string& PhoneFieldFor(const std::set<std::string>& types, cContact& contact) {
  bool work = types.count("work") > 0;
  if (types.count("cell")) return contact.HomeMobile;
  if (types.count("fax")) return work ? contact.WorkFax : contact.HomeFax;
  if (types.count("pager")) return contact.workPager;
  if (work) return contact.WorkPhone;
  return contact.HomePhone;
}

void MapPhones(const std::vector<Property>& tels, cContact& contact) {
  for (const Property& tel : tels) {
    std::string number = Unescaped(tel.value);
    if (StartsWithNoCase(number, "tel:")) number = number.substr(4);
    SetOnce(PhoneFieldFor(tel.types, contact), number);
  }
}

void MapEmails(std::vector<Property> emails, cContact& contact) {
  // A stable sort keeps card order among equals: preferences 101, 1, 101 put the second address
  // first, then the first.
  std::stable_sort(emails.begin(), emails.end(),
                   [](const Property& a, const Property& b) { return a.pref < b.pref; });
  std::vector<std::string> addresses;
  for (const Property& email : emails) {
    std::string address = OneLineField(Unescaped(email.value));
    // Empty addresses are dropped before the two slots are filled, so a blank EMAIL does not use
    // one up.
    if (!address.empty()) addresses.push_back(address);
  }
  if (addresses.size() > 0) contact.Email = addresses[0];
  if (addresses.size() > 1) contact.SecondaryEmail = addresses[1];
}

// Reorders N for display: Doe;Jane;;Dr; becomes "Dr Jane Doe".
std::string NameFromN(const std::vector<std::string>& n) {
  // family; given; additional; prefix; suffix, each possibly a "," list
  std::vector<std::string> parts = {Component(n, 3), Component(n, 1), Component(n, 2), Component(n, 0),
                                    Component(n, 4)};
  for (std::string& part : parts) std::replace(part.begin(), part.end(), ',', ' ');
  return JoinNonEmpty(parts, " ");
}

// False when nothing in the card can name a contact.
bool MakeContact(const CardFields& card, cContact& contact) {
  InitContact(contact);
  // Must come before the name is chosen, since contact.Email is the last candidate.
  MapEmails(card.emails, contact);
  for (const std::string& candidate : {card.fn, NameFromN(card.n), card.nickname, card.org, contact.Email}) {
    // A candidate that is empty after repair gives way to the next one.
    contact.FullName = RepairedContactName(candidate);
    if (!contact.FullName.empty()) break;
  }
  if (contact.FullName.empty()) return false;
  contact.NickName = card.nickname;
  contact.HomePage = card.url;
  MapAddresses(card.adrs, contact);
  MapPhones(card.tels, contact);
  contact.WorkCompany = card.org;
  contact.BirthDate = card.bday;
  contact.Anniversary = card.anniversary;
  contact.Gender = card.gender;
  contact.ICQNumber = card.icq;
  contact.Notes = card.note;
  return true;
}

// Blanks and case are ignored, so "begin : vcard" also matches.
bool IsCardLine(const std::string& line, const char* word) {
  std::string upper = UpperCase(Trim(line));
  upper.erase(std::remove(upper.begin(), upper.end(), ' '), upper.end());
  return upper == std::string(word) + ":VCARD";
}

}  // namespace

VCardReadResult ReadVCards(const std::string& text) {
  VCardReadResult result;
  CardFields card;
  int depth = 0;
  for (const std::string& line : LogicalLines(text)) {
    if (IsCardLine(line, "BEGIN")) {
      // Only an outermost BEGIN clears the fields; a nested one just raises the depth, leaving the
      // outer card's values in place.
      if (depth++ == 0) card = CardFields{};
      continue;
    }
    if (IsCardLine(line, "END")) {
      // A stray END is ignored, which keeps the depth from going below zero.
      if (depth == 0) continue;
      if (--depth > 0) continue;
      cContact contact;
      if (MakeContact(card, contact))
        result.contacts.push_back(std::move(contact));
      else
        ++result.skipped_cards;
      continue;
    }
    // Properties of a card inside the card (an old AGENT) are not this one's.
    if (depth != 1) continue;
    Property property;
    if (ParseProperty(line, property)) Collect(card, property);
  }
  return result;
}

}  // namespace tw
