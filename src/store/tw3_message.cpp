#include "store/tw3_message.h"

#include "platform/clock.h"

namespace tw {

void tw3m_Init(cTW3Message& message) {
  message = cTW3Message{};
  message.ContentType = kDefaultContentType;
  message.DateTime = NowAsOleDate();
}

void tw3m_Dispose(cTW3Message& message) {
  // swap with empty vectors so the memory goes back, not only the size
  std::vector<std::string>().swap(message.Body);
  std::vector<std::string>().swap(message.Headers);
  std::vector<std::string>().swap(message.Attachments);
  std::vector<std::string>().swap(message.HtmlAlternative);
}

void SplitFromValue(const std::string& from, std::string& name, std::string& address) {
  size_t angle = from.find('<');
  if (angle == std::string::npos) {
    name = from;
    address = from;
    return;
  }
  // The name keeps the historic rule: one character before "<" is dropped,
  // normally the blank, so a name written right against "<" loses a letter.
  name = angle >= 1 ? from.substr(0, angle - 1) : std::string();
  address = from.substr(angle + 1);
  if (!address.empty() && address.back() == '>') address.pop_back();
}

void DeriveFromParts(cTW3Message& message) { SplitFromValue(message.From, message.FromName, message.FromAddress); }

}  // namespace tw
