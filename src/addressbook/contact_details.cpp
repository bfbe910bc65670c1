/*
 * Builds the texts of the two detail boxes by joining the filled fields of a contact.
 */
#include "addressbook/contact_details.h"

#include <initializer_list>

namespace tw {
namespace {

std::string JoinNonEmpty(std::initializer_list<const std::string*> fields, const char* when_empty) {
  std::string text;
  for (const std::string* field : fields) {
    if (field->empty()) continue;
    // The break goes in only after earlier text: "Elm Street", "" and "France" give two lines with
    // no gap.
    if (!text.empty()) text += "\r\n";
    text += *field;
  }
  return text.empty() ? when_empty : text;
}

}  // namespace

std::string HomeInfoText(const cContact& contact) {
  return JoinNonEmpty({&contact.HomeAddress, &contact.HomeStateOrProvince, &contact.HomeCountry}, kNoHomeInfoText);
}

std::string ContactInfoText(const cContact& contact) {
  return JoinNonEmpty({&contact.HomePhone, &contact.HomeFax, &contact.HomeMobile}, kNoContactInfoText);
}

}  // namespace tw
