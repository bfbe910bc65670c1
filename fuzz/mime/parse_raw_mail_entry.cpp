#include "parse_raw_mail_entry.h"

#include <string_view>

#include "mime/mime_error.h"
#include "mime/pim_msg.h"
#include "mime/text_helpers.h"
#include "mime/text_to_html.h"

namespace tw {

void FuzzParseRawMail(const uint8_t* data, size_t size) {
  TPimMsg message;
  message.RawMail = SplitIntoLines(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    message.ParseRawMail();
  } catch (const MimeError&) {
    return;  // a bad uuencoded character: the reader's documented refusal
  }
  TextToHtml(message.Text);
}

}  // namespace tw
