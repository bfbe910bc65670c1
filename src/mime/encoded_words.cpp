#include "mime/encoded_words.h"

#include "mime/base64_streams.h"
#include "mime/quoted_printable.h"

namespace tw {
namespace {

std::string DecodeWordText(char letter, std::string_view encoded) {
  if (letter == 'Q' || letter == 'q') return DecodeQuotedPrintable(encoded, true);
  if (letter == 'B' || letter == 'b') return DecodeBase64(std::string(encoded));
  return std::string();
}

}  // namespace

// Each decoded word is decoded again from the start of the text, so a word
// whose decoded form holds another encoded word is decoded as well. Nothing
// before the word just replaced can start a word except its last "=", so the
// search resumes there instead of at the beginning: the result is the same as
// restarting, in linear time. A decoded word is never longer than the word
// it replaces, so it is written back into the buffer in place, just before
// the rest of the text.
std::string DecodeEncodedWords(std::string_view text) {
  std::string buffer(text);
  std::string done;
  size_t position = 0;
  while (true) {
    size_t start = buffer.find("=?", position);
    if (start == std::string::npos) break;
    size_t question = buffer.find('?', start + 2);
    if (question == std::string::npos) break;
    char letter = question + 1 < buffer.size() ? buffer[question + 1] : '\0';
    size_t encoded_start = std::min(question + 3, buffer.size());
    size_t end = buffer.find("?=", encoded_start);
    if (end == std::string::npos) break;

    done.append(buffer, position, start - position);
    std::string decoded =
        DecodeWordText(letter, std::string_view(buffer).substr(encoded_start, end - encoded_start));
    size_t tail = end + 2;
    position = tail - decoded.size();
    buffer.replace(position, decoded.size(), decoded);
    if (!done.empty() && done.back() == '=') {
      buffer[--position] = '=';
      done.pop_back();
    }
  }
  done.append(buffer, position, std::string::npos);
  return done;
}

}  // namespace tw
